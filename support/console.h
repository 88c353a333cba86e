#ifndef TORVANE_SUPPORT_CONSOLE_H_
#define TORVANE_SUPPORT_CONSOLE_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/messages.h"

namespace torvane {

class TorvaneError;

// A console colour, 0x00BBGGRR: red in the low byte, blue in the high byte.
using Colour = std::uint32_t;
inline constexpr Colour kRed = 0x0000FF;     // refusals, errors, selection lines, the closing dashes
inline constexpr Colour kGreen = 0x00FF00;   // starts and successes
inline constexpr Colour kYellow = 0x00FFFF;  // custom operations
inline constexpr Colour kWhite = 0xFFFFFF;   // load counts; the default

struct ConsoleLine {
  std::string text;  // as drawn, in the console's language when it was printed
  Colour colour = kWhite;
  Message message = {};  // what was printed, to show it in another language
  // Two lines are the same when they are drawn the same.
  bool operator==(const ConsoleLine& other) const { return text == other.text && colour == other.colour; }
};

// The message console every part of the tool reports to: coloured one-line
// messages, as many as fit; the line after the last one that fits clears the
// console and is drawn at the top. The model keeps the lines drawn since the
// last clear, so a view can repaint them; it knows no toolkit. A listener is
// told of every line as it is printed (the window paints it at once, the
// command line writes it out), and of every clear.
class Console {
 public:
  enum class Event { kLinePrinted, kCleared };
  using Listener = std::function<void(const Console&, Event)>;

  // Draws `message` in the console's language as the next line: if
  // MsgLineCount > MsgLineMax the console is cleared first. Never fails.
  void Print(Message message, Colour colour);

  // Empties the console and sets MsgLineCount to 0.
  void ClearConsole();

  // The two red lines of an error trap: "出错了：" + description, then
  // "错误号：" + number (a negative number keeps its sign).
  void ReportError(Message description, int number);
  void ReportError(const TorvaneError& error);

  void SetListener(Listener listener) { listener_ = std::move(listener); }

  // The language lines are drawn in. A change leaves the lines already drawn
  // as they stand; each keeps its message, so a view may show it anew.
  void SetLanguage(Language language) { language_ = language; }
  Language language() const { return language_; }

  // Lines drawn since the last clear, oldest first; lines().size() == MsgLineCount.
  const std::vector<ConsoleLine>& lines() const { return lines_; }

  int MsgLineCount = 0;  // lines drawn since the last clear
  int MsgLineMax = 0;    // the largest MsgLineCount at which one more line is drawn without clearing

 private:
  std::vector<ConsoleLine> lines_;
  Listener listener_;
  Language language_ = Language::kChinese;
};

}  // namespace torvane

#endif  // TORVANE_SUPPORT_CONSOLE_H_
