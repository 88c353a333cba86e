/*
 * Writes the command line's output: coloured lines and progress to standard error, results to
 * standard output. Console events and message boxes both end in WriteConsoleLine, which asks
 * StderrIsTerminal whether colour codes may go in; the progress functions ask it too and print
 * nothing elsewhere.
 */
#include "cli/cli_console.h"

#include <cstdio>

#include "support/platform.h"
#include "support/text_util.h"

namespace torvane {

namespace {

const char* AnsiColour(Colour colour) {
  switch (colour) {
    case kRed: return "\033[31m";
    case kGreen: return "\033[32m";
    case kYellow: return "\033[33m";
    default: return nullptr;  // white: the terminal's own colour
  }
}

void PrintMessageBox(const std::string& title, const std::string& text) {
  WriteConsoleLine("[" + title + "]", kRed);
  // Ends once NextLine has moved pos past the end; because of the <=, even an empty text prints a
  // line.
  std::size_t pos = 0;
  while (pos <= text.size()) WriteConsoleLine(NextLine(text, pos), kRed);
}

}  // namespace

bool StderrIsTerminal() {
  // Asked once, at the first call, and kept for the rest of the run.
  static const bool tty = platform::StandardErrorIsColourTerminal();
  return tty;
}

void WriteConsoleLine(std::string_view text, Colour colour) {
  const char* ansi = StderrIsTerminal() ? AnsiColour(colour) : nullptr;
  std::string line;
  if (ansi) line += ansi;
  line += text;
  if (ansi) line += "\033[0m";
  line += '\n';
  platform::WriteStandardError(line);
}

void AttachToStderr(Console& console) {
  console.SetListener([](const Console& c, Console::Event event) {
    if (event == Console::Event::kLinePrinted && !c.lines().empty()) {
      WriteConsoleLine(c.lines().back().text, c.lines().back().colour);
    }
  });
}

MessageBoxSink MessageBoxIn(Language language) {
  // The language is captured by value, so the sink does not depend on the caller's variable.
  return [language](const Message& title, const Message& text) {
    PrintMessageBox(Render(language, title), Render(language, text));
  };
}

void WriteStdout(std::string_view bytes) { platform::WriteStandardOutput(bytes); }

void Progress(std::size_t done, std::size_t total) {
  if (!StderrIsTerminal()) return;
  if (done == total) {
    std::fputs("\r\033[K", stderr);
  } else {
    // Shows done + 1, so 0 of 5 prints "1/5"; with no newline, the next call writes over it.
    std::fprintf(stderr, "\r%zu/%zu", done + 1, total);
  }
  std::fflush(stderr);
}

void ClearProgress() {
  if (StderrIsTerminal()) std::fputs("\r\033[K", stderr);
}

void ReportUnwrittenOutput(Language language) {
  WriteConsoleLine(Render(language, Msg(MessageId::kCliOutputIncomplete)), kRed);
}

}  // namespace torvane
