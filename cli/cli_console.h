#ifndef TORVANE_CLI_CLI_CONSOLE_H_
#define TORVANE_CLI_CLI_CONSOLE_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "support/console.h"
#include "support/decimal_text.h"
#include "support/messages.h"

namespace torvane {

// Standard error as the command line's console: one line per console line,
// coloured only when it is a terminal.
bool StderrIsTerminal();
void WriteConsoleLine(std::string_view text, Colour colour);

// Console lines go out as they are printed, so a long load shows its steps.
void AttachToStderr(Console& console);

// Str10to16's failure box, as the window would show it, in `language`.
MessageBoxSink MessageBoxIn(Language language);

void WriteStdout(std::string_view bytes);

// "done/total" on a terminal, cleared when done == total; nothing elsewhere.
void Progress(std::size_t done, std::size_t total);
// Clears the progress line before another line goes out.
void ClearProgress();

void ReportUnwrittenOutput(Language language);

}  // namespace torvane

#endif  // TORVANE_CLI_CLI_CONSOLE_H_
