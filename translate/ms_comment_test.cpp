/*
 * Runs CommentStart over single lines and compares byte offsets, covering paired quotes, stray
 * quotes and lines without a comment.
 */
#include "translate/ms_comment.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

TEST(CommentStartTest, FindsTheFirstHashOutsideQuotes) {
  constexpr std::size_t kNone = std::string_view::npos;
  const struct {
    const char* line;
    std::size_t expected;
  } cases[] = {
      {"(assign, \":x\", 1),", kNone},
      {"#请在此输入MS代码", 0},
      {"(try_begin), # open", 13},
      {"(str_store_string, s1, \"qstr_{!}Event_#{reg5}_type\"),", kNone},
      {"(str_store_string, s1, \"qstr_{!}Event_#{reg5}_type\"), # log", 54},
      {"(eq, \"a#b\", \"c#d\"),#", 19},
      {"# \"quoted\" in a comment", 0},
      {"(eq, 1, 2), # say \"hi", 12},
      // A stray quote before the "#": the first "#" of all.
      {"(eq, \"a, 1), # note", 13},
      {"(eq, \"a#b\", \"c), # note", 7},
      {"", kNone},
      {"\"", kNone},
  };
  // In the case expecting 7, the third quote stays open, so both "#" count as quoted and the
  // fallback picks the first, inside "a#b".
  for (const auto& c : cases) EXPECT_EQ(CommentStart(c.line), c.expected) << c.line;
}

}  // namespace
}  // namespace torvane
