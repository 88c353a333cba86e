#include "translate/ms_comment.h"

namespace torvane {

std::size_t CommentStart(std::string_view line) {
  const std::size_t first = line.find('#');
  if (first == std::string_view::npos) return first;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (c == '#' && !quoted) {
      return i;
    }
  }
  // Every "#" stood inside quotes. With the quotes paired they were all
  // parts of names; with one left open the pairing is a guess, so the plain
  // rule holds.
  return quoted ? first : std::string_view::npos;
}

}  // namespace torvane
