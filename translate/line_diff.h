#ifndef TORVANE_TRANSLATE_LINE_DIFF_H_
#define TORVANE_TRANSLATE_LINE_DIFF_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

// The shortest edit between two lists of lines (Myers' greedy algorithm:
// time and memory grow with the lines times the number of differences, so
// two blocks that differ in a few lines cost about one pass over them), and
// its unified-diff text as version control tools print it.

struct LineEdit {
  enum Kind : unsigned char { kKeep, kDelete, kInsert };
  Kind kind = kKeep;
  std::size_t before = 0;  // the line's place in the first list (kKeep, kDelete)
  std::size_t after = 0;   // the line's place in the second list (kKeep, kInsert)
  bool operator==(const LineEdit&) const = default;
};

// Every line of both lists once, in order: kept lines in both, deleted lines
// of the first only, inserted lines of the second only; deletions come before
// the insertions that replace them. No other edit script is shorter.
std::vector<LineEdit> DiffLines(const std::vector<std::string_view>& before,
                                const std::vector<std::string_view>& after);

// The lines of `text`, cut at CR LF or a bare LF, without their ends; a
// final line end gives no empty last line.
std::vector<std::string_view> SplitLines(std::string_view text);

// The unified diff of the two lists: "--- " + beforeName and "+++ " +
// afterName, then hunks "@@ -a,b +c,d @@" with `context` kept lines around
// each change, each line ending in LF. The empty text when nothing differs.
std::string UnifiedDiff(const std::vector<std::string_view>& before, const std::vector<std::string_view>& after,
                        std::string_view beforeName, std::string_view afterName, std::size_t context = 3);

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_LINE_DIFF_H_
