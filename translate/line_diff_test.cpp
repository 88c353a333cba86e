#include "translate/line_diff.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace torvane {
namespace {

std::vector<std::string_view> Lines(const char* text) { return SplitLines(text); }

TEST(LineDiffTest, UnifiedHunksAsVersionControlPrintsThem) {
  struct Case {
    const char* before;
    const char* after;
    const char* unified;
  };
  const Case cases[] = {
      {"a\nb\nc\n", "a\nb\nc\n", ""},
      {"", "", ""},
      {"a\nb\nc\n", "a\nx\nc\n", "--- A\n+++ B\n@@ -1,3 +1,3 @@\n a\n-b\n+x\n c\n"},
      {"", "a\n", "--- A\n+++ B\n@@ -0,0 +1,1 @@\n+a\n"},
      {"a\n", "", "--- A\n+++ B\n@@ -1,1 +0,0 @@\n-a\n"},
      // The deletions of a run stand above its insertions, whatever path
      // the search took.
      {"a\nb\n", "c\nd\n", "--- A\n+++ B\n@@ -1,2 +1,2 @@\n-a\n-b\n+c\n+d\n"},
      // Changes more than twice the context apart are hunks of their own,
      // each with its own line numbers.
      {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n", "x\n2\n3\n4\n5\n6\n7\n8\n9\ny\n",
       "--- A\n+++ B\n@@ -1,4 +1,4 @@\n-1\n+x\n 2\n 3\n 4\n@@ -7,4 +7,4 @@\n 7\n 8\n 9\n-10\n+y\n"},
      // Within twice the context they share one.
      {"1\n2\n3\n4\n5\n6\n7\n", "x\n2\n3\n4\n5\n6\ny\n",
       "--- A\n+++ B\n@@ -1,7 +1,7 @@\n-1\n+x\n 2\n 3\n 4\n 5\n 6\n-7\n+y\n"},
      // An insertion after the first line of a file of many: CR LF ends read as LF.
      {"1\r\n2\r\n3\r\n4\r\n5\r\n", "1\r\nnew\r\n2\r\n3\r\n4\r\n5\r\n",
       "--- A\n+++ B\n@@ -1,4 +1,5 @@\n 1\n+new\n 2\n 3\n 4\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnifiedDiff(Lines(c.before), Lines(c.after), "A", "B"), c.unified) << c.before << "|" << c.after;
  }
}

// The edit script rebuilds both lists and is as short as the longest common
// subsequence allows, on random lists of a small alphabet where many paths
// tie.
TEST(LineDiffTest, EditsAreAShortestScriptThatRebuildsBothLists) {
  std::mt19937 random(7);
  const std::vector<std::string> alphabet = {"a", "b", "c", "d"};
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string_view> before, after;
    const std::size_t n = random() % 12, m = random() % 12;
    for (std::size_t i = 0; i < n; ++i) before.push_back(alphabet[random() % alphabet.size()]);
    for (std::size_t i = 0; i < m; ++i) after.push_back(alphabet[random() % alphabet.size()]);
    const std::vector<LineEdit> edits = DiffLines(before, after);
    std::vector<std::string_view> a, b;
    std::size_t changes = 0;
    for (const LineEdit& e : edits) {
      if (e.kind != LineEdit::kInsert) {
        ASSERT_EQ(e.before, a.size());
        a.push_back(before[e.before]);
      }
      if (e.kind != LineEdit::kDelete) {
        ASSERT_EQ(e.after, b.size());
        b.push_back(after[e.after]);
      }
      if (e.kind == LineEdit::kKeep) {
        EXPECT_EQ(before[e.before], after[e.after]);
      }
      if (e.kind != LineEdit::kKeep) ++changes;
    }
    EXPECT_EQ(a, before);
    EXPECT_EQ(b, after);
    std::vector<std::vector<std::size_t>> lcs(n + 1, std::vector<std::size_t>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;) {
      for (std::size_t j = m; j-- > 0;) {
        lcs[i][j] = before[i] == after[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
      }
    }
    EXPECT_EQ(changes, n + m - 2 * lcs[0][0]);
  }
}

// Two long unrelated lists end in one replacement instead of a search
// whose memory grows with the square of their length.
TEST(LineDiffTest, UnrelatedLongListsStillRebuild) {
  std::vector<std::string> store;
  for (int i = 0; i < 6000; ++i) store.push_back("line " + std::to_string(i));
  std::vector<std::string_view> before(store.begin(), store.begin() + 3000);
  std::vector<std::string_view> after(store.begin() + 3000, store.end());
  const std::vector<LineEdit> edits = DiffLines(before, after);
  ASSERT_EQ(edits.size(), 6000u);
  EXPECT_EQ(edits.front().kind, LineEdit::kDelete);
  EXPECT_EQ(edits.back().kind, LineEdit::kInsert);
  EXPECT_EQ(edits.back().after, 2999u);
}

}  // namespace
}  // namespace torvane
