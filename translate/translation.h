#ifndef TORVANE_TRANSLATE_TRANSLATION_H_
#define TORVANE_TRANSLATE_TRANSLATION_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/decimal_text.h"
#include "support/tick_clock.h"

namespace torvane {

// Takes a full piece of a translation's output, in order, and gives back a
// string to go on writing in: an empty new one, or a spent piece whose bytes
// will be overwritten (its size kept saves filling it again).
using OutputSpill = std::function<std::string(std::string&& piece)>;

// The two options of the window's option strip, and the outside world a
// translation touches besides the console.
struct TranslateOptions {
  bool IsCrlf = false;     // "换行": MS to TXT puts each operation on a line of its own
  bool IsCodeNum = false;  // "显示数字": TXT code begins with the operation count
  // TXT to MS in the module-system form ("源码格式"), which the game's
  // compiler reads back to the same numbers: quick strings as "@text",
  // object ids always quoted; everything else as in the default form.
  bool sourceForm = false;
  TickClock clock = MonotonicTicks;
  MessageBoxSink messageBox;  // Str10to16's failure box
  // How the front end's user turns IsCodeNum on, for the hint after a block
  // that fails because it begins with its operation count.
  MessageId countSwitchHint = MessageId::kCountHintWindow;
  // For a front end that can write the output while it is made (the command
  // line writing into a file): the translation may then hand its output over
  // in pieces, and `Translation::text` holds only the rest. A translation
  // that fails may have handed over pieces already; they are to be thrown
  // away. MS to TXT with the count in front hands none over, as the count
  // is known last.
  OutputSpill spillOutput;
};

// What a translation gives its front end.
struct Translation {
  // The new text of the other editor; empty on refusal or failure, and the
  // editor then keeps its text.
  std::optional<std::string> text;
  // Where the input failed, for a front end that marks the fault: the 1-based
  // line of MS code, or the 1-based position of the offending TXT token
  // (with `faultOffset`/`faultLength` its bytes in the input). 0 when none.
  int faultLine = 0;
  // MS to TXT: the globals ("$name") and quick strings (id, text with blanks
  // as "_") the module lacks, numbered as the game's compiler would append
  // them to variables.txt and quick_strings.txt, in that order.
  std::vector<std::string> appendedGlobals;
  std::vector<std::pair<std::string, std::string>> appendedQuickStrings;
  int faultToken = 0;
  std::size_t faultOffset = 0;
  std::size_t faultLength = 0;
};

class Console;
struct SymbolTables;

// The frame both directions share: refuses with "没有加载任何MOD！" unless the
// tables are ready (a failed reload leaves none), runs `body`, and ends with
// the console's error report when anything escapes it; the result then
// carries no text, so the editor keeps its own.
Translation RunTranslation(const SymbolTables& tables, Console& console,
                           const std::function<void(Translation&)>& body);

// "开始编译，请稍候……" in green; returns the tick it was printed at.
std::uint32_t PrintCompileStart(const TranslateOptions& options, Console& console);

// `success` (MessageId::kTxtCompiled or kMsCompiled) with the lines and the
// milliseconds since `start`, in green.
void PrintCompileSuccess(std::size_t lines, MessageId success, std::uint32_t start,
                         const TranslateOptions& options, Console& console);

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_TRANSLATION_H_
