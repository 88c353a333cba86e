/*
 * Runs MsToTxt over a small fixed set of tables and compares the returned text, the fault line and
 * the console output with exact values. Where a test loops over cases, each case gets a new
 * console while the symbol tables are shared, so a case passes only if nothing carries over from
 * the run before it. Failing input must return no text, and the console then tells a refusal
 * before the start line from a failure after it. FixedClockOptions holds the elapsed time steady,
 * which lets whole console contents be compared, success line included.
 */
#include "translate/ms_to_txt.h"

#include <gtest/gtest.h>

#include "moddata/symbol_tables.h"
#include "support/console.h"
#include "support/decimal_text.h"
#include "translate/ms_syntax.h"
#include "translate/sample_block.h"
#include "translate/test_tables.h"

namespace torvane {
namespace {

using testing::FixedClockOptions;
using testing::RoomyConsole;
using testing::SmallTables;

// Written once the input has passed the first checks. Input holding only comments still gets this
// line, whereas unready tables or an empty first line are refused without it.
const ConsoleLine kStart{"开始编译，请稍候……", kGreen};

ConsoleLine Ok(int lines) { return {"成功编译" + std::to_string(lines) + "条ms代码！用时7毫秒。", kGreen}; }

// ":var_0" is the first local here, so cases that append more code to this example see their own
// first new local numbered 1, not 0.
const std::string kExample = "(troop_get_slot, \":var_0\", \"trp_x\", slot_troop_y),";
// The block ends with a blank, which is why the cases below can append the next operation's text
// directly. It is a std::string so that it can be joined with +.
const std::string kExampleTxt(kSampleTxtBlock);

// codeNum puts the operation count and a blank in front; crlf adds CR LF after that count and
// after each operation. The trailing blank stays in front of the break, so "1 " becomes "1 \r\n"
// when both are set.
TEST(MsToTxtTest, WorkedExampleUnderEachOptionPair) {
  struct Case {
    bool crlf, codeNum;
    std::string expected;
  } cases[] = {
      {false, false, kExampleTxt},
      {false, true, "1 " + kExampleTxt},
      {true, false, kExampleTxt + "\r\n"},
      {true, true, "1 \r\n" + kExampleTxt + "\r\n"},
  };
  const SymbolTables tables = SmallTables();
  for (const Case& c : cases) {
    Console console = RoomyConsole();
    const Translation t = MsToTxt(kExample, tables, FixedClockOptions(c.crlf, c.codeNum), console);
    ASSERT_TRUE(t.text.has_value());
    EXPECT_EQ(*t.text, c.expected) << c.crlf << c.codeNum;
    EXPECT_EQ(console.lines(), (std::vector<ConsoleLine>{kStart, Ok(1)}));
  }
}

// Flags are added to the operation's number: this_or_next is 1073741824 and eq is 31, giving
// 1073741855, and neg adds 2147483648 more. Tagged operands are tag * 2^56 + id: the first local
// is 17 * 2^56 = 1224979098644774912, and quoted "trp_x" is 5 * 2^56 + 194. Unquoted trp_x gives
// the bare 194, so the quotes change the result. In 中:x the colon is the second character but not
// the second byte, so a byte test would miss the local.
TEST(MsToTxtTest, TranslatesLines) {
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  } cases[] = {
      {"flag sum, second local, hexadecimal",
       kExample + "\r\n(this_or_next|eq, \":count\", 0x10),",
       kExampleTxt + "1073741855 2 1224979098644774913 16 "},
      {"flag order does not matter", "(neg|this_or_next|eq),", "3221225503 0 "},
      {"a misspelt piece adds nothing", "(this_or_next|eqal),", "1073741824 0 "},
      {"ready-made negated form", "(neq,1,2),", "2147483679 2 1 2 "},
      {"locals by first occurrence",
       "(assign, \":var_5\", 1),\r\n(assign, \":b\", \":var_5\"),\r\n(assign, \":var_5\", \":b\"),",
       "2133 2 1224979098644774912 1 2133 2 1224979098644774913 1224979098644774912 "
       "2133 2 1224979098644774912 1224979098644774913 "},
      {"second character, not byte", "(assign, 中:x, 1),", "2133 2 1224979098644774912 1 "},
      {"hexadecimal operands", "(eq, 0x10, 0x),\r\n(eq, 0xff, 0x1F),", "31 2 16 0 31 2 255 31 "},
      {"numbers as written", "(eq, -1, 1.5),\r\n(31, 1e5, +7),", "31 2 -1 1.5 31 2 1e5 +7 "},
      {"names of every shape", "(troop_set_slot, trp_x, slot_troop_y, reg0),",
       "500 3 194 18 72057594037927936 "},
      {"comments, empty lines and tabs",
       "# head\r\n\r\n\t(try_begin), # open\r\n   #\r\n(try_end),#",
       "4 0 3 0 "},
      {"a bare LF ends a line", "(try_begin),\n(try_end),\n", "4 0 3 0 "},
      {"a bare CR ends a line", "(try_begin),\r(try_end),\r", "4 0 3 0 "},
      {"a hash inside a quoted name", "(str_store_string, s1, \"qstr_{!}Event_#{reg5}_type\"),",
       "2320 2 1 1585267068834414599 "},
      {"a comment after a quoted name with a hash",
       "(str_store_string, s1, \"qstr_{!}Event_# {reg5}_type\"), # \"log\" #2\r\n(try_end), #\"",
       "2320 2 1 1585267068834414599 3 0 "},
      {"blanks inside quotes vanish", "(troop_set_slot, \"trp _x\", 1, 2),", "500 3 360287970189639874 1 2 "},
  };
  const SymbolTables tables = SmallTables();
  for (const Case& c : cases) {
    Console console = RoomyConsole();
    const Translation t = MsToTxt(c.input, tables, FixedClockOptions(), console);
    ASSERT_TRUE(t.text.has_value()) << c.name << ": "
                                    << (console.lines().empty() ? "" : console.lines()[1].text);
    EXPECT_EQ(*t.text, c.expected) << c.name;
    // Source lines are counted from 1, so 0 is free to mean that no line failed.
    EXPECT_EQ(t.faultLine, 0) << c.name;
  }
}

// Two operations show that the break follows each one, the last included, and that the success
// line counts both.
TEST(MsToTxtTest, CrlfPutsEachOperationOnItsLine) {
  const SymbolTables tables = SmallTables();
  Console console = RoomyConsole();
  const Translation t = MsToTxt("(try_begin),\r\n(try_end),", tables, FixedClockOptions(true, false), console);
  ASSERT_TRUE(t.text.has_value());
  EXPECT_EQ(*t.text, "4 0 \r\n3 0 \r\n");
  EXPECT_EQ(console.lines(), (std::vector<ConsoleLine>{kStart, Ok(2)}));
}

// The fault line counts physical lines: empty and comment lines count, and CR LF counts once. A
// statement spread over several lines is reported where it begins, so "trp_nobody" on the third
// line gives 2.
TEST(MsToTxtTest, FailuresNameTheFieldAndTheLine) {
  // Follows a failed operand lookup only. An unknown operation ends with the line number, so its
  // expected list is one entry shorter.
  const ConsoleLine kCheck{"请仔细检查ms代码，确保代码格式正确。", kRed};
  auto op = [](std::string field) { return ConsoleLine{"编译失败！未找到操作码：" + field, kRed}; };
  auto data = [](std::string field) { return ConsoleLine{"编译失败！未找到数据：" + field, kRed}; };
  auto line = [](int n) { return ConsoleLine{"错误行号：" + std::to_string(n), kRed}; };
  struct Case {
    std::string input;
    std::vector<ConsoleLine> lines;
    int faultLine;
  } cases[] = {
      {"(assign, :count, 1),", {kStart, data(":count"), line(1), kCheck}, 1},
      // Read again as module-system source, a field is named as written.
      {"(eq, \"hello world\", 1),", {kStart, data("\"hello world\""), line(1), kCheck}, 1},
      {"(try_begin),\n(eq, slot_troop_y +, 1),", {kStart, data("slot_troop_y +"), line(2), kCheck}, 2},
      {"(try_begin),\n(eq,\n  \"trp_nobody\",\n 1),", {kStart, data("\"trp_nobody\""), line(2), kCheck}, 2},
      {"(try_begin),\n[eq, 1, 2", {kStart, op("[eq"), line(2)}, 2},
      // The second statement read with the first begins on the next line.
      {"(eq,\n 1, 2), (eq, \"trp_nobody\",\n 3),", {kStart, data("\"trp_nobody\""), line(2), kCheck}, 2},
      {"# c\r\n\r\n(try_begin),\r\n\r\n(nope),\r\n(try_end),", {kStart, op("nope"), line(5)}, 5},
      {"(try_begin),\n#\n(eq, slot_troop_z, 1),", {kStart, data("slot_troop_z"), line(3), kCheck}, 3},
      {"(try_begin),\r#\r\n(nope),", {kStart, op("nope"), line(3)}, 3},
      // A "#" before any quote begins the comment; a stray quote keeps the
      // first "#" as the comment's start, so the name is cut there.
      {"(eq, 1, 2),\r\n#(nope, \"a#b\"),\r\n(nope2),", {kStart, op("nope2"), line(3)}, 3},
      {"(str_store_string, s1, \"qstr_{!}Event_#{reg5}_type), #",
       {kStart, data("\"qstr_{!}Event_"), line(1), kCheck}, 1},
  };
  const SymbolTables tables = SmallTables();
  for (const Case& c : cases) {
    Console console = RoomyConsole();
    const Translation t = MsToTxt(c.input, tables, FixedClockOptions(), console);
    EXPECT_FALSE(t.text.has_value()) << c.input;
    // Comparing the whole list also proves that nothing is reported after the first fault, neither
    // a second failure nor a success line.
    EXPECT_EQ(console.lines(), c.lines) << c.input;
    EXPECT_EQ(t.faultLine, c.faultLine) << c.input;
  }
}

// What the dialect refuses is read again as the game's compiler reads
// module-system source; what it translates keeps its result.
TEST(MsToTxtTest, ReadsModuleSystemSourceWhereTheDialectRefuses) {
  // Constant arithmetic is worked out before writing: slot_troop_y is 18, so slot_troop_y + 1
  // gives 19, and -7 / 2 rounds down to -4 rather than towards zero. reg(1) becomes 2^56 + 1 =
  // 72057594037927937.
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  } cases[] = {
      {"bare operations with their commas", "try_begin,\n  (eq, 1, 1),\nelse_try,\ntry_end,",
       "4 0 31 2 1 1 5 0 3 0 "},
      {"a bracket without its comma", "(try_end)", "3 0 "},
      {"a blank before the comma", "(try_end) ,", "3 0 "},
      {"two statements on a line", "(try_begin),(eq,1,1),", "4 0 31 2 1 1 "},
      {"a hexadecimal operation", "(0x1F),", "31 0 "},
      {"Python's capital X and its trailing comma", "(eq, 0X10, 1,),", "31 2 16 1 "},
      {"a list", "[eq, 1, 2],", "31 2 1 2 "},
      {"constant arithmetic and reg(N)", "(eq, slot_troop_y + 1, 10000 / 100, 7 * 24, -7 / 2, reg(1)),",
       "31 5 19 100 168 -4 72057594037927937 "},
      {"a statement over lines, then the dialect again",
       "(troop_set_slot,\n   \"trp_x\",  # the troop\n   slot_troop_y, 1),\n(eq, 1, 2),",
       "500 3 360287970189639874 18 1 31 2 1 2 "},
      {"an object id lower-cased", "(troop_set_slot, \"TRP_X\", 1, 2),", "500 3 360287970189639874 1 2 "},
      {"single quotes, locals shared with the dialect's lines",
       "(assign, \":a\", 1),\n(assign, ':b', \":a\", ),\n(assign, ':b', 1),", "2133 2 1224979098644774912 1 2133 2 1224979098644774913 1224979098644774912 2133 2 1224979098644774913 1 "},
      {"a quick string by the id its text gives",
       "(str_store_string, s1, \"@Hello there\"),", "2320 2 1 1585267068834414595 "},
      // The dialect's deletions would make reg41 and reg20 of these.
      {"a call the deletions run together", "(eq,reg(4), 1),\n(eq,reg(2),0),",
       "31 2 72057594037927940 1 31 2 72057594037927938 0 "},
      // 010 is 8 in Python 2, but the dialect copies it as written.
      {"what the dialect translates stays", "(eq, 010, 1),", "31 2 010 1 "},
  };
  // Not const, unlike the tables in the tests above, because the cases need a few extra names.
  SymbolTables tables = SmallTables();
  // "@Hello there" becomes the id qstr_Hello_there, registered here with number 3, hence 22 * 2^56
  // + 3 in the expected text. Without these entries the string would be numbered as appended and
  // its yellow line would break the count of two console lines.
  AddIfAbsent(tables.quickStringTexts, "qstr_Hello_there", "Hello_there");
  AddIfAbsent(*tables.dicNameToCode, "\"qstr_Hello_there\"", MakeCodeString(kTagQuickString, 3));
  // What the deletions would make of "reg(4), 1" and "reg(2),0", known as
  // the vocabulary knows them.
  AddIfAbsent(*tables.dicNameToCode, "reg41", "72057594037927977");
  // With these names known, a reading that runs the call together finds a valid register and
  // succeeds with the wrong operands. The expected 2^56 + 4 followed by 1 rules that out.
  AddIfAbsent(*tables.dicNameToCode, "reg20", "72057594037927956");
  for (const Case& c : cases) {
    Console console = RoomyConsole();
    const Translation t = MsToTxt(c.input, tables, FixedClockOptions(), console);
    ASSERT_TRUE(t.text.has_value()) << c.name << ": " << (console.lines().size() > 1 ? console.lines()[1].text : "");
    EXPECT_EQ(*t.text, c.expected) << c.name;
    EXPECT_EQ(console.lines().size(), 2u) << c.name;  // the start and the success, nothing appended
  }
}

// A global or quick string the module lacks gets the number the compiler
// would append it with: the same one each time it occurs, the next for the
// next new one, and one yellow line each.
// Nesting far deeper than any source is refused with the line it begins
// on, by the translator and the colouring alike, without recursing into it:
// a statement's brackets, a field's parentheses, the calls of reg(N).
TEST(MsToTxtTest, NestingTooDeepIsRefusedWithoutRecursing) {
  // Large enough that one stack frame per level would be likely to exhaust the stack, so a
  // recursive reader crashes here instead of merely running slowly.
  constexpr std::size_t kDeep = 100000;
  // An empty `close` leaves the nesting open, which covers unclosed brackets and also chains of
  // minus signs, which have nothing to close.
  auto nested = [](std::string_view open, std::string_view inner, std::string_view close) {
    std::string text;
    for (std::size_t k = 0; k < kDeep; ++k) text += open;
    text += inner;
    for (std::size_t k = 0; k < kDeep; ++k) text += close;
    return text;
  };
  const std::string inputs[] = {
      "(try_begin),\n" + nested("(", "eq, \"$g\"", ""),
      "(try_begin),\n" + nested("[", "eq", "]") + ",",
      "(try_begin),\n(eq, " + nested("(", "1", ")") + ", 1),",
      "(try_begin),\n(eq, " + nested("reg(", "1", ")") + ", 1),",
      "(try_begin),\n(eq, 1, " + nested("-", "1", "") + "),",
  };
  const SymbolTables tables = SmallTables();
  MsLineScanner colouring(&*tables.dicNameToCode);
  for (const std::string& input : inputs) {
    Console console = RoomyConsole();
    const Translation t = MsToTxt(input, tables, FixedClockOptions(), console);
    // Only the first 40 characters are printed, as the inputs run to 100000 characters and more.
    EXPECT_FALSE(t.text.has_value()) << input.substr(0, 40);
    EXPECT_EQ(t.faultLine, 2) << input.substr(0, 40);
    // The colouring reads the same line as the compiler would, and stops as early.
    (void)colouring.Scan(std::string_view(input).substr(input.find('\n') + 1));
  }
}

TEST(MsToTxtTest, GlobalsAndQuickStringsTheModuleLacksAreNumberedAsAppended) {
  SymbolTables tables = SmallTables();
  // Ids start at 0, so a count of 3 makes 3 the first free global number and 4 the next. Quick
  // strings are counted separately and start at 8.
  tables.variableCount = 3;
  tables.quickStringCount = 8;
  Console console = RoomyConsole();
  // "$new_a" and the quick string each occur twice. The second occurrence must reuse the number
  // and add neither a yellow line nor an entry in the appended lists.
  const Translation t = MsToTxt(
      "(assign, \"$new_a\", \"$new_b\"),\n(assign, \"$new_a\", 1),\n"
      "(display_message, \"@Hello world\"),\n(display_message, \"@Hello world\"),",
      tables, FixedClockOptions(), console);
  ASSERT_TRUE(t.text.has_value());
  const std::string a = MakeCodeString(kTagVariable, 3), b = MakeCodeString(kTagVariable, 4);
  const std::string q = MakeCodeString(kTagQuickString, 8);
  EXPECT_EQ(*t.text, "2133 2 " + a + " " + b + " 2133 2 " + a + " 1 1106 1 " + q + " 1106 1 " + q + " ");
  // Names are listed in order of first occurrence, matching their numbers: "$new_a" is 3 and
  // "$new_b" is 4.
  EXPECT_EQ(t.appendedGlobals, (std::vector<std::string>{"$new_a", "$new_b"}));
  EXPECT_EQ(t.appendedQuickStrings,
            (std::vector<std::pair<std::string, std::string>>{{"qstr_Hello_world", "Hello_world"}}));
  EXPECT_EQ(console.lines(),
            (std::vector<ConsoleLine>{
                kStart,
                {"全局变量“$new_a”不在模块的variables.txt中，按追加编为第3号。", kYellow},
                {"全局变量“$new_b”不在模块的variables.txt中，按追加编为第4号。", kYellow},
                {"快速字符串“Hello_world”不在模块的quick_strings.txt中，按追加编为qstr_Hello_world（第8号）。", kYellow},
                Ok(4)}));
}

TEST(MsToTxtTest, RefusesWithOneRedLine) {
  const SymbolTables ready = SmallTables();
  // Two ways of not being ready: the loaded flag cleared while the maps remain, and the maps
  // discarded. Both must give the same refusal, with no start line.
  SymbolTables never = SmallTables();
  never.IsDataLoaded = 0;
  SymbolTables failedReload = SmallTables();
  failedReload.DiscardMaps();
  const ConsoleLine noMod{"没有加载任何MOD！", kRed};
  // Differs from nothingCompiled only in the capitals of "MS". This one refuses input whose first
  // line is blank, even when valid code follows; the other comes after the start line, when
  // comments leave nothing to translate.
  const ConsoleLine noCode{"没有可编译的MS代码！", kRed};
  const ConsoleLine nothingCompiled{"没有可编译的ms代码！", kRed};
  struct Case {
    const SymbolTables* tables;
    std::string input;
    std::vector<ConsoleLine> lines;
  } cases[] = {
      {&never, kExample, {noMod}},
      {&failedReload, kExample, {noMod}},
      {&ready, "", {noCode}},
      {&ready, " \t \t", {noCode}},
      {&ready, "\r\n" + kExample, {noCode}},
      {&ready, "\n" + kExample, {noCode}},
      {&ready, "#请在此输入MS代码", {kStart, nothingCompiled}},
      {&ready, "#a\r\n\r\n  # b", {kStart, nothingCompiled}},
  };
  for (const Case& c : cases) {
    Console console = RoomyConsole();
    const Translation t = MsToTxt(c.input, *c.tables, FixedClockOptions(), console);
    EXPECT_FALSE(t.text.has_value()) << c.input;
    EXPECT_EQ(console.lines(), c.lines) << c.input;
  }
}

// A misspelt piece adds nothing and lets the run go on, but this one ends it with an error report
// in place of the failure lines that name a field.
TEST(MsToTxtTest, AFlagPieceThatIsNoWholeNumberEndsWithTheErrorReport) {
  const SymbolTables tables = SmallTables();
  Console console = RoomyConsole();
  const Translation t = MsToTxt("(half|eq, 1, 1),", tables, FixedClockOptions(), console);
  EXPECT_FALSE(t.text.has_value());
  ASSERT_EQ(console.lines().size(), 3u);
  EXPECT_EQ(console.lines()[0], kStart);
  // rfind with position 0 is a prefix test; the wording after the prefix is left open.
  EXPECT_EQ(console.lines()[1].text.rfind("出错了：", 0), 0u);
  EXPECT_EQ(console.lines()[2], (ConsoleLine{"错误号：13", kRed}));
}

TEST(MsToTxtTest, AHexOperandTooLongToConvertEndsWithTheErrorReport) {
  const SymbolTables tables = SmallTables();
  Console console = RoomyConsole();
  // The digits alone reach kMaxConvertibleLength, and "0x" makes the field two characters longer.
  const std::string field = "0x" + std::string(kMaxConvertibleLength, 'F');
  const Translation t = MsToTxt("(assign, \":a\", " + field + "),", tables, FixedClockOptions(), console);
  EXPECT_FALSE(t.text.has_value());
  ASSERT_EQ(console.lines().size(), 3u);
  EXPECT_EQ(console.lines()[2], (ConsoleLine{"错误号：6", kRed}));
}

TEST(MsToTxtTest, LocalsBeyondTheHighestIdAreExact) {
  std::string input;
  // The bound is inclusive, giving 5090 different names, so ":vN" receives id N.
  for (int i = 0; i <= 5089; ++i) input += "(assign, \":v" + std::to_string(i) + "\", 0),\r\n";
  const SymbolTables tables = SmallTables();
  Console console = RoomyConsole();
  const Translation t = MsToTxt(input, tables, FixedClockOptions(true, false), console);
  // Ids of this size lie above 2^60, where doubles are 256 apart, so neighbouring locals would
  // collapse into one value if the sum passed through floating point.
  ASSERT_TRUE(t.text.has_value());
  // Locals 5087, 5088 and 5089: tag 17 * 2^56 + n.
  EXPECT_NE(t.text->find("2133 2 1224979098644779999 0 \r\n2133 2 1224979098644780000 0 \r\n"
                         "2133 2 1224979098644780001 0 \r\n"),
            std::string::npos);
}

// Both runs share the same tables, so a number kept between runs would show up as
// 1224979098644774913 in the second.
TEST(MsToTxtTest, LocalsStartAfreshOnEveryRun) {
  const SymbolTables tables = SmallTables();
  for (int run = 0; run < 2; ++run) {
    Console console = RoomyConsole();
    const Translation t = MsToTxt("(assign, \":x\", 1),", tables, FixedClockOptions(), console);
    ASSERT_TRUE(t.text.has_value());
    EXPECT_EQ(*t.text, "2133 2 1224979098644774912 1 ");
  }
}

}  // namespace
}  // namespace torvane
