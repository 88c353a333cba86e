#ifndef TORVANE_SUPPORT_TEXT_UTIL_H_
#define TORVANE_SUPPORT_TEXT_UTIL_H_

#include <cstddef>
#include <string_view>

namespace torvane {

// Small helpers on UTF-8 text that several readers share: where characters
// begin, where lines end, what is left when the ends are trimmed. Each is
// written once here so that the readers cannot drift apart on them.

// Whether byte `c` begins a character: anything but a UTF-8 continuation
// byte, so a broken sequence counts one character per byte that starts none.
inline bool StartsChar(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// How many bytes the character led by `lead` takes, judged by the lead byte
// alone (1 for ASCII and for bytes that lead nothing).
inline std::size_t LeadWidth(char lead) {
  const unsigned char c = static_cast<unsigned char>(lead);
  return c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
}

// The number of characters of `text` (see StartsChar).
std::size_t CharCount(std::string_view text);

// The first `chars` characters of `text` (see StartsChar).
std::string_view FirstChars(std::string_view text, std::size_t chars);

// The width of the line break at byte `i` of `text`: 2 for CR LF, 1 for a
// bare LF or a bare CR, 0 where no break stands. `i` must be inside the text.
inline std::size_t BreakWidth(std::string_view text, std::size_t i) {
  if (text[i] == '\n') return 1;
  if (text[i] != '\r') return 0;
  return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
}

// The line of `text` that begins at `pos`, without its break (CR LF, or a
// bare LF or CR, as editors and files on any platform give them), and `pos`
// moved to the next line. After the last line `pos` lies beyond the text, so
// `while (pos <= text.size())` visits every line, the empty text as one.
std::string_view NextLine(std::string_view text, std::size_t& pos);

// `text` without the characters of `chars` at either end.
std::string_view TrimChars(std::string_view text, std::string_view chars);

}  // namespace torvane

#endif  // TORVANE_SUPPORT_TEXT_UTIL_H_
