#ifndef TORVANE_TRANSLATE_AGREEMENT_TEST_SUPPORT_H_
#define TORVANE_TRANSLATE_AGREEMENT_TEST_SUPPORT_H_

// Checks, shared by a test and a fuzz target, that each translator and the
// other users of its notation read an input alike: the MS colouring marks a
// line exactly when MS to TXT refuses it, and the number tooltips stop where
// TXT to MS stops and call exactly its operations opcodes. Each check gives
// the empty text when they agree and says how they differ otherwise.

#include <algorithm>
#include <string>
#include <string_view>

#include "moddata/symbol_tables.h"
#include "moddata/txt_block.h"
#include "support/console.h"
#include "translate/ms_comment.h"
#include "translate/ms_syntax.h"
#include "translate/ms_to_txt.h"
#include "translate/number_explain.h"
#include "translate/txt_to_ms.h"

namespace torvane::testing {

// The deletions of MS code written the plain way, one after the other over
// the whole text, as an oracle independent of the reader.
inline std::string PlainDeletions(std::string text) {
  auto erase = [&text](std::string_view what) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
      text.erase(at, what.size());
    }
  };
  erase("(");
  erase("),");
  erase(" ");
  erase("\t");
  return text;
}

inline TranslateOptions QuietOptions() {
  TranslateOptions o;
  o.clock = [] { return 0u; };
  o.messageBox = [](const Message&, const Message&) {};
  return o;
}

// One line of MS code (no line break in it): MS to TXT against the colouring.
inline std::string MsLineDisagreement(std::string_view line, const SymbolTables& tables) {
  Console console;
  console.MsgLineMax = 100;
  const Translation t = MsToTxt(line, tables, QuietOptions(), console);
  std::string failure;  // the red line that names the field, if any
  bool error = false;    // the run ended with the error report
  for (const ConsoleLine& l : console.lines()) {
    if (l.text.starts_with("编译失败！")) failure = l.text;
    error = error || l.text.starts_with("出错了");
  }
  const bool refused = !t.text && (t.faultLine != 0 || error);

  const TextMap& names = *tables.dicNameToCode;
  MsLineScanner scanner(&names);
  const std::vector<MsSpan>& spans = scanner.Scan(line);
  // In a "|" operation a piece that names nothing is only a warning.
  std::string code(line.substr(0, std::min(line.size(), CommentStart(line))));
  code = PlainDeletions(code);
  const std::string opField = code.substr(0, code.find(','));
  const bool sum = opField.find('|') != std::string::npos && Lookup(names, opField).empty();
  const MsSpan* first = nullptr;
  for (const MsSpan& s : spans) {
    if (!s.unknown) continue;
    const std::string text = PlainDeletions(std::string(line.substr(s.offset, s.length)));
    // The module-system reading marks the operation whole, and a mark of it
    // is a refusal.
    const bool warning = sum && !scanner.readAsSource() && (s.piece == MsPiece::kOperation || s.piece == MsPiece::kFlag) &&
                         Lookup(names, text).empty();
    if (!warning) {
      first = &s;
      break;
    }
  }
  if (refused != (first != nullptr)) {
    return refused ? "refused but nothing marked: " + std::string(line)
                   : "marked but translated: " + std::string(line);
  }
  if (first && !failure.empty()) {
    // The field the failure names is the first piece marked.
    const std::string field = failure.substr(failure.find("：") + std::string_view("：").size());
    const std::string marked =
        first->piece == MsPiece::kMissing ? std::string() : PlainDeletions(std::string(line.substr(first->offset, first->length)));
    // The dialect names a field after its deletions, the module-system
    // reading as written.
    const std::string written = first->piece == MsPiece::kMissing ? std::string() : std::string(line.substr(first->offset, first->length));
    if (field != marked && field != written) return "failure names \"" + field + "\", colouring marks \"" + marked + "\": " + std::string(line);
  }
  return {};
}

// A TXT block: TXT to MS against the tooltip of every token.
inline std::string TxtBlockDisagreement(std::string_view source, const SymbolTables& tables, bool isCodeNum) {
  Console console;
  console.MsgLineMax = 100;
  TranslateOptions options = QuietOptions();
  options.IsCodeNum = isCodeNum;
  const Translation t = TxtToMs(source, tables, options, console);
  const TxtBlockText block(source);
  if (block.text().find(' ') == std::string_view::npos) return {};  // refused before reading

  TxtTokenReader tokens(block.text());
  std::size_t opcodes = 0;
  bool stopped = false;
  while (!tokens.AtEnd()) {
    const std::string_view token = tokens.Next();
    if (token.empty()) continue;  // nothing to hover
    std::size_t offset = 0, length = 0;
    block.SourceSpan(token, offset, length);
    const auto meaning = ExplainTxtToken(source, offset, tables, isCodeNum);
    if (!meaning) continue;
    using Role = TxtTokenMeaning::Role;
    // Past 64 digits the tooltip no longer decodes an opcode; it says so.
    if (meaning->role == Role::kUndecoded) return {};
    const bool isFault = !t.text && t.faultToken == tokens.position();
    if (meaning->stops != isFault) {
      return "token " + std::to_string(tokens.position()) + " \"" + std::string(token) + "\": tooltip \"" +
             meaning->message.Render(Language::kChinese) + "\", translator " + (t.text ? "succeeded" : "stopped at " + std::to_string(t.faultToken));
    }
    stopped = stopped || meaning->stops;
    if (!stopped && meaning->role == Role::kOpcode) ++opcodes;
  }
  if (t.text) {
    const std::size_t lines = static_cast<std::size_t>(std::count(t.text->begin(), t.text->end(), '\n'));
    if (lines != opcodes) {
      return std::to_string(lines) + " operations translated, " + std::to_string(opcodes) + " opcodes in the tooltips";
    }
  }
  return {};
}

}  // namespace torvane::testing

#endif  // TORVANE_TRANSLATE_AGREEMENT_TEST_SUPPORT_H_
