#ifndef TORVANE_SUPPORT_DECIMAL_TEXT_H_
#define TORVANE_SUPPORT_DECIMAL_TEXT_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "support/messages.h"

namespace torvane {

// Arithmetic on decimal text. Operand values of the game's code are 64-bit and
// flagged opcodes have their top bits set; values travel as strings of decimal
// digits, so no value is ever cut to a machine word. Inside, these routines
// work on limbs of nine digits (base 10^9) and give the same digit strings a
// digit-by-digit method would; texts of any length work, up to the stated
// bounds. Elsewhere only opcodes, counts and small indices are read into
// integers, and only where every input of that size gives the same text.
// The quirks users' files and the translators rely on are kept:
// "007" + "5" = "012", "0" x "5" = "", Str16to10("0x1F") = "31".

// a + b. An empty argument counts as "0"; leading zeros of the longer argument
// survive. Throws TorvaneError(kErrTypeMismatch) on a character that is not a
// digit.
std::string StrAdd(std::string_view a, std::string_view b);

// x * y. Characters that are not digits count as 0; a zero product, or an
// empty factor, gives the empty text. Leading zeros vanish.
std::string StrMul(std::string_view x, std::string_view y);

// base ^ exponent with the special cases: (b!=0, 0) -> "1"; (b, 1) -> b as
// written; (0, e) -> "0"; (b, e<0) -> "". Both are read as numbers, the way a
// lenient number reader does (leading number, blanks ignored, else 0).
std::string StrPow(std::string_view base, std::string_view exponent);

// `text` padded on the left with `pad` up to `width` characters, then every
// space removed.
std::string StrPadLeft(std::string_view text, std::string_view pad, int width);

// The longest text the base conversions take. Their cost grows with the
// square of the length; a text of this length converts in a fraction of a
// second, one far longer would freeze the program, and no value of the game
// comes near it (a 64-bit value has 20 digits).
inline constexpr std::size_t kMaxConvertibleLength = 100000;

// Hexadecimal text (either letter case) to decimal text without leading zeros.
// A character that is no hexadecimal digit counts as 0, so "0x1F" gives "31";
// the empty text gives the empty text. A text longer than
// kMaxConvertibleLength throws TorvaneError(kErrOverflow).
std::string Str16to10(std::string_view hex);

// Called when Str10to16 fails, with the message box title ("出错了") and its
// text ("函数：Str10to16" CR LF "错误代号：" n CR LF "错误描述：" d). The window
// shows a modal box, the command line prints it, tests record it.
using MessageBoxSink = std::function<void(const Message& title, const Message& text)>;

// Decimal text to upper-case hexadecimal text without leading zeros ("0" for
// zero). Blanks around the number and leading zeros are allowed. On text that
// is empty or holds anything but digits (error 13), or is longer than
// kMaxConvertibleLength (error 6), it calls `onFailure` (if set) and returns
// the empty text; it never throws.
std::string Str10to16(std::string_view decimal, const MessageBoxSink& onFailure = {});

// True when `text` is one or more ASCII digits and nothing else.
bool IsAllDigits(std::string_view text);

}  // namespace torvane

#endif  // TORVANE_SUPPORT_DECIMAL_TEXT_H_
