#ifndef TORVANE_TRANSLATE_MS_COMMENT_H_
#define TORVANE_TRANSLATE_MS_COMMENT_H_

#include <cstddef>
#include <string_view>

namespace torvane {

// Where the comment of one line of MS code begins, or npos when it has
// none: at the first "#" outside double quotes, since names such as
// "qstr_{!}Event_#{reg5}_type" carry a "#" of their own. When the line's
// quotes do not pair up, the first "#" of all begins the comment, so a stray
// quote never swallows one. Quotes and "#" survive the deletions of "(",
// ")," and blanks, so the answer is the same before and after them.
std::size_t CommentStart(std::string_view line);

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_MS_COMMENT_H_
