/*
 * Drives a Console by hand through printing, filling, clearing and error reports, then reads back
 * the kept lines, the counter and the events a listener heard. A new Console has a MsgLineMax of
 * 0, so tests that need several lines at once raise it first.
 */
#include "support/console.h"

#include <gtest/gtest.h>

#include "support/errors.h"

namespace torvane {
namespace {

std::vector<std::string> Texts(const Console& c) {
  std::vector<std::string> out;
  for (const auto& line : c.lines()) out.push_back(line.text);
  return out;
}

// The limit starts at 0: "one" prints because 0 > 0 is false, then "two" finds 1 > 0 and clears
// first.
TEST(ConsoleTest, BeforeTheFirstLayoutOnlyTheLatestLineShows) {
  Console c;
  c.Print("one", kWhite);
  c.Print("two", kGreen);
  EXPECT_EQ(c.MsgLineCount, 1);
  ASSERT_EQ(c.lines().size(), 1u);
  EXPECT_EQ(c.lines()[0], (ConsoleLine{"two", kGreen}));
}

TEST(ConsoleTest, FullConsoleClearsOnTheNextLine) {
  Console c;
  c.MsgLineMax = 65;
  for (int i = 1; i <= 66; ++i) c.Print(std::to_string(i), kWhite);
  EXPECT_EQ(c.MsgLineCount, 66);
  EXPECT_EQ(c.lines().front().text, "1");
  c.Print("67", kRed);
  EXPECT_EQ(c.MsgLineCount, 1);
  EXPECT_EQ(Texts(c), std::vector<std::string>{"67"});

  // A smaller window below the count: the next line starts afresh.
  for (int i = 0; i < 20; ++i) c.Print("x", kWhite);
  c.MsgLineMax = 9;
  c.Print("top", kWhite);
  EXPECT_EQ(Texts(c), std::vector<std::string>{"top"});

  c.ClearConsole();
  EXPECT_EQ(c.MsgLineCount, 0);
  EXPECT_TRUE(c.lines().empty());
}

TEST(ConsoleTest, ReportErrorPrintsTwoRedLines) {
  Console c;
  c.MsgLineMax = 10;
  c.ReportError(TorvaneError(kErrSubscriptOutOfRange));
  c.ReportError("自定义", -5);
  const std::vector<ConsoleLine> expected = {
      {"出错了：下标越界", kRed}, {"错误号：9", kRed}, {"出错了：自定义", kRed}, {"错误号：-5", kRed}};
  EXPECT_EQ(c.lines(), expected);
}

TEST(ConsoleTest, ListenerHearsEveryLineAndClearAsTheyHappen) {
  Console c;
  c.MsgLineMax = 1;
  std::vector<std::string> heard;
  c.SetListener([&](const Console& con, Console::Event e) {
    heard.push_back(e == Console::Event::kCleared ? "<clear>" : con.lines().back().text);
  });
  c.Print("a", kWhite);
  c.Print("b", kWhite);
  c.Print("c", kWhite);
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "<clear>", "c"}));
}

TEST(ErrorsTest, DetailIsShortAndOnOneLine) {
  // CR and LF each turn into a space, hence the two between a and b.
  const TorvaneError e(kErrTypeMismatch, "a\r\nb" + std::string(200, 'x'));
  EXPECT_EQ(e.description().rfind("类型不匹配（a  b", 0), 0u);
  EXPECT_LT(e.description().size(), 120u);
}

}  // namespace
}  // namespace torvane
