/*
 * Counts and cuts UTF-8 text by characters, lines and trimmed ends, returning views into the
 * caller's text without copying.
 */
#include "support/text_util.h"

#include <algorithm>

#include "support/byte_words.h"

namespace torvane {

std::size_t CharCount(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), StartsChar));
}

std::string_view FirstChars(std::string_view text, std::size_t chars) {
  if (text.size() <= chars) return text;
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Cuts where the character after the last wanted one starts, so a character's continuation
    // bytes stay with it.
    if (StartsChar(text[i]) && seen++ == chars) return text.substr(0, i);
  }
  return text;
}

std::string_view NextLine(std::string_view text, std::size_t& pos) {
  const std::size_t brk = byte_words::FindEither(text, pos, '\n', '\r');
  const std::string_view line = text.substr(pos, brk - pos);
  // A closing break leaves one empty last line: for "a\n" `pos` goes from 0 to 2, then 3.
  pos = brk == text.size() ? text.size() + 1 : brk + BreakWidth(text, brk);
  return line;
}

std::string_view TrimChars(std::string_view text, std::string_view chars) {
  const std::size_t first = text.find_first_not_of(chars);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(chars) - first + 1);
}

}  // namespace torvane
