#ifndef TORVANE_TRANSLATE_TRANSLATION_H_
#define TORVANE_TRANSLATE_TRANSLATION_H_

#include <optional>
#include <string>

#include "support/decimal_text.h"
#include "support/tick_clock.h"

namespace torvane {

// The two options of the window's option strip, and the outside world a
// translation touches besides the console.
struct TranslateOptions {
  bool IsCrlf = false;     // "换行": MS to TXT puts each operation on a line of its own
  bool IsCodeNum = false;  // "显示数字": TXT code begins with the operation count
  TickClock clock = MonotonicTicks;
  MessageBoxSink messageBox;  // Str10to16's failure box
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
  int faultToken = 0;
  std::size_t faultOffset = 0;
  std::size_t faultLength = 0;
};

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_TRANSLATION_H_
