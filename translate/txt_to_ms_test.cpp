/*
 * Pins down the text, console lines and fault positions that TxtToMs gives for a block, mostly by
 * running tables of inputs against small symbol tables. Each table row gets a fresh console,
 * because the printed lines are compared as a whole list: one line too many fails as surely as a
 * wrong one. A run prints a green start line, then either a green success line or a red failure,
 * which a yellow hint may follow; a refusal prints its red line alone. The last test also rebuilds
 * each line operand by operand through SourceFormOperand, which ties the two entry points to the
 * same rules.
 */
#include "translate/txt_to_ms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moddata/symbol_tables.h"
#include "support/console.h"
#include "support/decimal_text.h"
#include "translate/sample_block.h"
#include "translate/test_tables.h"

namespace torvane {
namespace {

using testing::FixedClockOptions;
using testing::RoomyConsole;
using testing::SmallTables;

// Printed once the tables are ready and the block holds a blank, so malformed blocks show it too
// and refused ones do not.
const std::string kStart = "开始编译，请稍候……";

// The elapsed time is a literal 7, so this matches only runs whose options yield that same
// duration.
std::string Ok(int lines) { return "成功编译" + std::to_string(lines) + "条txt代码！用时7毫秒。"; }

// One input with its exact translation. With codeNum set, the first token is skipped as the
// operation count instead of being read as an opcode.
struct Case {
  const char* name;
  std::string input;
  bool codeNum;
  std::string expected;
};

TEST(TxtToMsTest, TranslatesBlocks) {
  // Large numbers are sums. An opcode adds its flags to the operation number: 1073741855 is 2^30 +
  // 31, this_or_next on eq, and 2147483679 is 2^31 + 31, neg on eq. An operand carries its kind
  // from bit 56 up: 72057594037927939 is 2^56 + 3 and comes out as reg3. Expected texts write out
  // the four blanks per level and the CR LF by hand.
  const Case cases[] = {
      {"worked example 1", std::string(kSampleTxtBlock), false,
       "(troop_get_slot,\":var_0\",\"trp_x\",slot_troop_y),\r\n"},
      {"worked example 2", "4 4 0 1073741855 2 1224979098644774912 5 2133 2 1224979098644774912 1 3 0 ", true,
       "(try_begin),\r\n    (this_or_next|eq,\":var_0\",5),\r\n    (assign,\":var_0\",1),\r\n(try_end),\r\n"},
      {"no operands", "4 0", false, "(try_begin),\r\n"},
      {"surplus try_end stays at column 0", "3 0", false, "(try_end),\r\n"},
      {"else_try stands one level left",
       "4 0 31 2 1 1 5 0 31 2 1 2 3 0", false,
       "(try_begin),\r\n    (eq,1,1),\r\n(else_try),\r\n    (eq,1,2),\r\n(try_end),\r\n"},
      {"leading else_try clamps", "5 0 31 2 1 1 3 0", false, "(else_try),\r\n    (eq,1,1),\r\n(try_end),\r\n"},
      {"flags do not change the indentation", "1073741828 0 3 0", false, "(this_or_next|try_begin),\r\n(try_end),\r\n"},
      {"line breaks after blanks", "4 0 \r\n3 0 ", false, "(try_begin),\r\n(try_end),\r\n"},
      {"a bare LF is a line break", "4 0 \n3 0 \n", false, "(try_begin),\r\n(try_end),\r\n"},
      {"a bare CR is a line break", "4 0 \r3 0 \r", false, "(try_begin),\r\n(try_end),\r\n"},
      {"count 00 asks for nothing", "4 00 3 0", false, "(try_begin),\r\n(try_end),\r\n"},
      {"count 00 skips the operand rules", "1 00", false, "(call_script),\r\n"},
      {"leading count skipped whatever it holds", "x 1 0", true, "(call_script),\r\n"},
      {"without the option a count is an opcode", "1 1 0", false, "(call_script,script_game_start),\r\n"},
      // flags
      {"neg", "2147483679 2 1 2", false, "(neg|eq,1,2),\r\n"},
      {"this_or_next and neg", "3221225503 2 1 2", false, "(this_or_next|neg|eq,1,2),\r\n"},
      {"3000 is an operation number", "3000 0", false, "(3000),\r\n"},
      {"wider than 64 bits: 2^65 + 31", "36893488147419103263 0", false, "(eq),\r\n"},
      {"leading zeros in the opcode", "0004 0 0003 0", false, "(try_begin),\r\n(try_end),\r\n"},
      // slots and objects
      {"slot 1023 is looked up", "520 3 1 2 1023", false, "(troop_get_slot,1,trp_c,slot_troop_last),\r\n"},
      {"slot 1024 stays", "520 3 1 2 1024", false, "(troop_get_slot,1,trp_c,1024),\r\n"},
      {"negative or fractional slot stays", "520 3 1 2 -1 520 3 1 2 1.5", false,
       "(troop_get_slot,1,trp_c,-1),\r\n(troop_get_slot,1,trp_c,1.5),\r\n"},
      {"object outside its array stays", "520 3 1 3 18 520 3 1 360287970189639875 18", false,
       "(troop_get_slot,1,3,slot_troop_y),\r\n(troop_get_slot,1,360287970189639875,slot_troop_y),\r\n"},
      {"set family: object 1, slot 2", "501 3 0 3 7", false, "(party_set_slot,p_main_party,slot_party_c,7),\r\n"},
      {"agents have no object array", "525 3 1 0 18", false, "(agent_get_slot,1,0,slot_agent_y),\r\n"},
      {"quoted object stays", "500 3 360287970189639874 18 1", false, "(troop_set_slot,\"trp_x\",slot_troop_y,1),\r\n"},
      // other operand rules
      {"call_script", "1 1 1 1 1 5 1 1 936748722493063168", false,
       "(call_script,script_b),\r\n(call_script,5),\r\n(call_script,936748722493063168),\r\n"},
      {"presentation and scene", "900 1 0 1910 1 0", false, "(start_presentation,prsnt_a),\r\n(jump_to_scene,scn_a),\r\n"},
      {"pos on operand 2", "726 2 1224979098644774912 3", false, "(position_get_x,\":var_0\",pos3),\r\n"},
      {"pos on operands 1 and 2", "700 2 1 2", false, "(copy_position,pos1,pos2),\r\n"},
      {"pos on operands 2 and 3", "705 3 1 2 3", false, "(get_angle_between_positions,1,pos2,pos3),\r\n"},
      {"names get no prefix", "75 1 72057594037927939 726 2 1 1224979098644774913", false,
       "(mouse_get_position,reg3),\r\n(position_get_x,1,\":var_1\"),\r\n"},
      {"s prefix", "2320 2 1 2", false, "(str_store_string,s1,2),\r\n"},
      {"colour in hexadecimal", "1106 2 5 16711680", false, "(display_message,5,0xFF0000),\r\n"},
      {"colour name, negative, fraction stay", "1106 2 1 1224979098644774915 1106 2 1 -5 1106 2 1 1.5", false,
       "(display_message,1,\":var_3\"),\r\n(display_message,1,-5),\r\n(display_message,1,1.5),\r\n"},
      {"rule operand missing", "726 1 7 1106 1 5", false, "(position_get_x,7),\r\n(display_message,5),\r\n"},
      {"leading zeros and plus signs match no key", "31 2 01224979098644774912 +5", false,
       "(eq,01224979098644774912,+5),\r\n"},
      {"an empty operand is copied", "31 3 1  2", false, "(eq,1,,2),\r\n"},
      {"unknown operation shows its number", "999 1 7", false, "(999,7),\r\n"},
  };
  const SymbolTables tables = SmallTables();
  for (const Case& c : cases) {
    Console console = RoomyConsole();
    const Translation t = TxtToMs(c.input, tables, FixedClockOptions(false, c.codeNum), console);
    // Stops the test here on a refusal, since the next check dereferences the optional. The last
    // console line is shown as the reason.
    ASSERT_TRUE(t.text.has_value()) << c.name << ": " << (console.lines().empty() ? "" : console.lines().back().text);
    EXPECT_EQ(*t.text, c.expected) << c.name;
    int lines = 0;
    // The success line must count operations, and each operation ends in one CR LF, so the pairs
    // in the expected text give the number: 4 for the second worked example. Writing the bound as
    // i + 1 keeps an empty text from wrapping below zero.
    for (std::size_t i = 0; i + 1 < c.expected.size(); ++i) lines += c.expected.compare(i, 2, "\r\n") == 0;
    EXPECT_EQ(console.lines(), (std::vector<ConsoleLine>{{kStart, kGreen}, {Ok(lines), kGreen}})) << c.name;
    // Token positions are 1-based, so 0 means that no token was at fault.
    EXPECT_EQ(t.faultToken, 0) << c.name;
  }
}

// Turns a refusal into a text that matches no translation, so callers can compare strings directly
// and the failure shows the console's reason. The argument of value_or is built even on success,
// hence the check for an empty console before back().
std::string Translated(std::string_view input, const SymbolTables& tables) {
  Console console = RoomyConsole();
  const Translation t = TxtToMs(input, tables, FixedClockOptions(), console);
  return t.text.value_or("refused: " + (console.lines().empty() ? std::string() : console.lines().back().text));
}

TEST(TxtToMsTest, IndentationFollowsEveryBlockOperation) {
  // Every operation number from 0 to 20, each followed by eq: only the
  // openers indent the line after them; try_end and else_try step back first.
  SymbolTables tables = SmallTables();
  for (int op = 0; op <= 20; ++op) {
    SCOPED_TRACE(op);
    // Written out again rather than shared with the translator, so a change to its list of openers
    // shows up here. Operation 5 is in both lists: it steps back before its own line and indents
    // the line after it.
    const bool opens = op == 4 || op == 5 || op == 6 || op == 7 || op == 11 || op == 12 || op == 16 || op == 17;
    const bool closes = op == 3 || op == 5;
    const std::string name = tables.OpNames[op];
    // Inside an open block, so that a closing operation has a level to leave.
    const std::string got = Translated("4 0 " + std::to_string(op) + " 0 31 0", tables);
    // The try_begin in front puts the tested operation at level 1. The level after it is 1 -
    // closes + opens: 2 for operation 4 (eight blanks), 1 for operation 5 (four), 0 for operation
    // 3 (none), and 1 for an operation that does neither.
    const std::string expected = "(try_begin),\r\n" + std::string(closes ? "" : "    ") + "(" + name + "),\r\n" +
                                 std::string(4 * (1 - closes + opens), ' ') + "(eq),\r\n";
    EXPECT_EQ(got, expected);
  }
}

TEST(TxtToMsTest, EveryPositionOperandGetsItsPrefix) {
  // Each operation of the position rules with three plain operands: the
  // operands the rule names become pos registers, the others stay.
  const struct {
    std::vector<int> ops;
    // What must follow the operation's name for operands 1, 2 and 3. Rows that keep the plain
    // 1,2,3 catch a rule that reaches too many operations; 2318, 2320 and 2355 take the s prefix
    // instead of pos.
    std::string operands;
  } rows[] = {
      {{75}, "pos1,2,3"},
      {{599, 716, 717, 726, 727, 728, 735, 736, 737, 740, 741, 742, 743, 792, 793}, "1,pos2,3"},
      {{701, 702, 720, 721, 722, 723, 724, 725, 729, 730, 731, 738, 739, 744, 745, 746, 791}, "pos1,2,3"},
      {{700, 707, 714, 718, 719, 750}, "pos1,pos2,3"},
      {{705, 710, 711, 712, 713, 715}, "1,pos2,pos3"},
      {{703, 704, 706, 708, 709, 732, 733, 734, 747, 748, 749, 751, 790, 794}, "1,2,3"},
      {{2317, 2356}, "1,2,3"},
      {{2318, 2320, 2355}, "s1,2,3"},
  };
  SymbolTables tables = SmallTables();
  for (const auto& row : rows) {
    for (int op : row.ops) {
      SCOPED_TRACE(op);
      // Gives the operation a name made from its number, so the expected line does not depend on
      // what the small tables call it.
      tables.OpNames[op] = "op" + std::to_string(op);
      EXPECT_EQ(Translated(std::to_string(op) + " 3 1 2 3", tables), "(op" + std::to_string(op) + "," + row.operands + "),\r\n");
    }
  }
}

TEST(TxtToMsTest, RefusesWithOneRedLine) {
  const SymbolTables ready = SmallTables();
  SymbolTables never = SmallTables();
  // Differs from the ready tables in this flag alone, so the refusal can only come from it.
  never.IsDataLoaded = 0;
  SymbolTables failedReload = SmallTables();
  // The flag by itself does not make tables ready: with the maps gone the run must still be
  // refused.
  failedReload.DiscardMaps();  // IsDataLoaded is still 1
  struct Refusal {
    const SymbolTables* tables;
    std::string input;
    std::string line;
  } cases[] = {
      {&never, "4 0", "没有加载任何MOD！"},
      {&failedReload, "4 0", "没有加载任何MOD！"},
      {&ready, "", "无可用TXT代码。"},
      {&ready, "   ", "无可用TXT代码。"},
      {&ready, " 4 ", "无可用TXT代码。"},
      {&ready, "4\r\n0", "无可用TXT代码。"},  // the break is deleted: one token "40"
  };
  for (const Refusal& c : cases) {
    Console console = RoomyConsole();
    const Translation t = TxtToMs(c.input, *c.tables, FixedClockOptions(), console);
    EXPECT_FALSE(t.text.has_value()) << c.input;
    // The missing green start line shows that the refusal comes before the translation begins. A
    // lone token such as " 4 " is refused as well, because its outer blanks are dropped before the
    // search for a blank.
    EXPECT_EQ(console.lines(), (std::vector<ConsoleLine>{{c.line, kRed}})) << c.input;
  }
}

TEST(TxtToMsTest, MalformedBlocksStopAtTheOffendingToken) {
  struct Malformed {
    std::string input;
    bool codeNum;
    std::string line;
    // Counts every token from 1, a skipped leading count and empty tokens included: in "9 4 0 31"
    // the 31 is token 4.
    int token;
    // Measured in the input as given, before line breaks are deleted. In "4 0 \r\nx\t 0" the token
    // starts at 6, though it stands at 4 in the joined text; the joined "03" has length 4 because
    // its span covers the CR LF inside it. An empty token has length 0.
    std::size_t offset, length;
  } cases[] = {
      {"x 0", false, "编译失败！操作码不是数字：第1个数据“x”", 1, 0, 1},
      {"4 0 -1 0", false, "编译失败！操作码不是数字：第3个数据“-1”", 3, 4, 2},
      {"4 0  3 0", false, "编译失败！操作码不是数字：第3个数据“”", 3, 4, 0},
      {"3001 0", false, "编译失败！操作码超过3000：第1个数据“3001”", 1, 0, 4},
      {"1073744825 0", false, "编译失败！操作码超过3000：第1个数据“1073744825”", 1, 0, 10},  // this_or_next + 3001
      {"4 0 31", false, "编译失败！操作码之后缺少参数个数：第3个数据“31”", 3, 4, 2},
      {"9 4 0 31", true, "编译失败！操作码之后缺少参数个数：第4个数据“31”", 4, 6, 2},
      {"31  1 1", false, "编译失败！参数个数不是数字：第2个数据“”", 2, 3, 0},
      {"31 -2 1 1", false, "编译失败！参数个数不是数字：第2个数据“-2”", 2, 3, 2},
      {"31 2x 1 1", false, "编译失败！参数个数不是数字：第2个数据“2x”", 2, 3, 2},
      {"31 3 1 2", false, "编译失败！参数个数超过剩余的数据：第2个数据“3”", 2, 3, 1},
      {"31 99999999999999999999999 1", false, "编译失败！参数个数超过剩余的数据：第2个数据“99999999999999999999999”", 2, 3, 23},
      // "0" CR LF "3" joins to "03": three operands that are not there.
      {"4 0\r\n3 0", false, "编译失败！参数个数超过剩余的数据：第2个数据“03”", 2, 2, 4},
      {"4 0 \r\nx\t 0", false, "编译失败！操作码不是数字：第3个数据“x\\x09”", 3, 6, 2},
  };
  const SymbolTables tables = SmallTables();
  for (const Malformed& c : cases) {
    Console console = RoomyConsole();
    const Translation t = TxtToMs(c.input, tables, FixedClockOptions(false, c.codeNum), console);
    EXPECT_FALSE(t.text.has_value()) << c.input;
    // No yellow line follows, as none of the blocks read without the option starts with a count
    // that fits the rest.
    EXPECT_EQ(console.lines(), (std::vector<ConsoleLine>{{kStart, kGreen}, {c.line, kRed}})) << c.input;
    EXPECT_EQ(t.faultToken, c.token) << c.input;
    EXPECT_EQ(t.faultOffset, c.offset) << c.input;
    EXPECT_EQ(t.faultLength, c.length) << c.input;
  }
}

TEST(TxtToMsTest, AFailingBlockThatStartsWithItsCountSaysSo) {
  // Serves both hinted inputs: the count is printed as a number, so "002" also appears as 2.
  const std::string hint = "这段TXT码的第一个数据似乎是它的操作条数（后面正好有2条操作）；勾选“显示数字”就按条数读它。";
  const struct {
    std::string input;
    // True where the tokens after the first are exactly that many whole operations. In the first
    // input, opcode 2 swallows 0 31 2 1 and leaves a last 1 without a count, which fails; read
    // after the count, the same tokens are 4 0 and 31 2 1 1, two operations.
    bool hinted;
  } cases[] = {
      {"2 4 0 31 2 1 1", true},              // try_begin, eq: the 2 read as an opcode asks for 4 operands
      {"  002 4 0 \r\n31 2 1 1 ", true},     // leading zeros, blanks and a line break
      {"3 4 0 31 2 1 1", false},             // 3 is not the number of operations
      {"2 4 0 31 2 1 1 5", false},           // the rest is no whole operations
      {"2 4 0 31 x 1 1", false},
      {"99999999999 4 0 31 2 1 1", false},
  };
  const SymbolTables tables = SmallTables();
  for (const auto& c : cases) {
    Console console = RoomyConsole();
    EXPECT_FALSE(TxtToMs(c.input, tables, FixedClockOptions(), console).text) << c.input;
    // Guards the index below, which would otherwise read past the end if the failure line were
    // absent.
    ASSERT_GE(console.lines().size(), 2u) << c.input;
    EXPECT_EQ(console.lines()[1].colour, kRed) << c.input;
    EXPECT_EQ(console.lines().size(), c.hinted ? 3u : 2u) << c.input;
    if (c.hinted) {
      EXPECT_EQ(console.lines()[2], (ConsoleLine{hint, kYellow})) << c.input;
    }
  }
  // With the count ticked the block translates; nothing else changes.
  Console console = RoomyConsole();
  const Translation t = TxtToMs("2 4 0 31 2 1 1", tables, FixedClockOptions(false, true), console);
  ASSERT_TRUE(t.text);
  EXPECT_EQ(console.lines().size(), 2u);
  // The command line names its own switch.
  TranslateOptions cli = FixedClockOptions();
  // The hint takes its advice from the options, so each front end can name the switch its user
  // really has.
  cli.countSwitchHint = MessageId::kCountHintCli;
  Console cliConsole = RoomyConsole();
  TxtToMs("2 4 0 31 2 1 1", tables, cli, cliConsole);
  ASSERT_EQ(cliConsole.lines().size(), 3u);
  EXPECT_EQ(cliConsole.lines()[2].text,
            "这段TXT码的第一个数据似乎是它的操作条数（后面正好有2条操作）；加上 --count 就按条数读它。");
}

TEST(TxtToMsTest, LongTokensAreShortenedInTheFaultLine) {
  const SymbolTables tables = SmallTables();
  Console console = RoomyConsole();
  // 61 characters but 63 bytes in UTF-8, which tells a cut by characters from a cut by bytes.
  const std::string token = "中" + std::string(60, 'a');
  TxtToMs("4 0 " + token + " 0", tables, FixedClockOptions(), console);
  ASSERT_EQ(console.lines().size(), 2u);
  // The limit of 40 counts the Chinese character as one, leaving room for 39 letters before the
  // ellipsis.
  EXPECT_EQ(console.lines()[1].text, "编译失败！操作码不是数字：第3个数据“中" + std::string(39, 'a') + "…”");
}

// Numbers far past any 64-bit value must not stall the run in a base
// conversion: an opcode is refused, a colour stays as written.
TEST(TxtToMsTest, HugeNumbersNeverStallTheRun) {
  // One digit past the longest convertible number, the shortest length that must be turned away.
  const std::string huge(kMaxConvertibleLength + 1, '9');
  const SymbolTables tables = SmallTables();
  Console console = RoomyConsole();
  int boxes = 0;
  TranslateOptions options = FixedClockOptions();
  // Counts message boxes, so the test can also require that the oversized colour is passed over
  // without one.
  options.messageBox = [&](const Message&, const Message&) { ++boxes; };
  EXPECT_FALSE(TxtToMs(huge + " 0", tables, options, console).text.has_value());
  // A starts-with check: rfind from position 0 can only match at the front. Being the last line,
  // it also shows that no count hint follows; a count of more than nine digits is ruled out.
  EXPECT_EQ(console.lines().back().text.rfind("编译失败！操作码超过3000：第1个数据", 0), 0u);
  const Translation colour = TxtToMs("1106 2 1 " + huge, tables, options, console);
  ASSERT_TRUE(colour.text.has_value());
  EXPECT_EQ(colour.text->find("0x"), std::string::npos);
  EXPECT_NE(colour.text->find(huge), std::string::npos);
  EXPECT_EQ(boxes, 0);
}

TEST(TxtToMsTest, DeepNestingStaysLinear) {
  // Ten thousand open blocks: the level is counted, the indentation capped.
  std::string input;
  // Nothing closes these blocks, so the last operation stands at level 9999.
  for (int i = 0; i < 10000; ++i) input += "4 0 ";
  const SymbolTables tables = SmallTables();
  Console console = RoomyConsole();
  const Translation t = TxtToMs(input, tables, FixedClockOptions(), console);
  ASSERT_TRUE(t.text.has_value());
  // 400 blanks are four for each of the 100 levels that are still indented.
  const std::string deepest = std::string(400, ' ') + "(try_begin),\r\n";
  // A line holds at most 414 characters, so the bound is 4,140,000. Without the cap the blanks
  // alone would come to 199,980,000.
  EXPECT_LE(t.text->size(), 10000 * deepest.size());
  EXPECT_EQ(t.text->substr(t.text->size() - deepest.size()), deepest);
}

}  // namespace
}  // namespace torvane

namespace torvane {
namespace {

// The module-system form: what the game's compiler reads back to the same
// numbers. A quick string by the text the compiler names with its id, a
// plain object number as the number, a track by its number; slot names and
// the rest as in the default form.
TEST(TxtToMsTest, TheModuleSystemFormCompilesBackToTheSameNumbers) {
  SymbolTables tables = SmallTables();
  const std::string hello = MakeCodeString(kTagQuickString, 3);
  // The name map holds the id inside quotes, while the text map below is keyed by the bare id. The
  // translator strips the quotes between the two lookups, so both entries are needed for the text
  // to be written.
  AddIfAbsent(*tables.dicCodeToName, hello, "\"qstr_Hello_\\\"there\"");
  AddIfAbsent(tables.quickStringTexts, "qstr_Hello_\\\"there", "Hello_\\\"there");
  // Its 21 characters give the compiler the id "qstr_{!}Event_#{reg5}_typ":
  // the text would name another quick string, so the id stays.
  AddIfAbsent(tables.quickStringTexts, "qstr_{!}Event_#{reg5}_type", "{!}Event_#{reg5}_type");
  const std::string track = MakeCodeString(kTagTrack, 2);
  AddIfAbsent(*tables.dicCodeToName, track, "\"track_calm\"");
  // The text of the first quick string holds a backslash and a quote, and each gains a backslash
  // of its own in the output. Each case is a single operation without flags, which the rebuilding
  // of the line below relies on.
  const Case cases[] = {
      {"a quick string by its text", "1 2320 2 1 " + hello, true, "(str_store_string,s1,\"@Hello_\\\\\\\"there\"),\r\n"},
      {"a quick string the text would not name", "1 2320 2 1 1585267068834414599", true,
       "(str_store_string,s1,\"qstr_{!}Event_#{reg5}_type\"),\r\n"},
      {"a plain object number, a slot by its name", "1 500 3 1 18 5", true, "(troop_set_slot,1,slot_troop_y,5),\r\n"},
      {"a track by its number", "1 2133 2 1224979098644774912 " + track, true,
       "(assign,\":var_0\"," + track + "),\r\n"},
      {"a quoted object as before", std::string(kSampleTxtBlock), false,
       "(troop_get_slot,\":var_0\",\"trp_x\",slot_troop_y),\r\n"},
  };
  for (const Case& c : cases) {
    TranslateOptions options = FixedClockOptions(false, c.codeNum);
    options.sourceForm = true;
    Console console = RoomyConsole();
    const Translation t = TxtToMs(c.input, tables, options, console);
    ASSERT_TRUE(t.text.has_value()) << c.name;
    EXPECT_EQ(*t.text, c.expected) << c.name;
    // What the tooltip names for each operand is what the block shows.
    std::string_view body = c.input;
    // Drops the leading count, so that tokens[0] is the opcode, as in the case without one.
    if (c.codeNum) body.remove_prefix(body.find(' ') + 1);
    std::vector<std::string> tokens;
    // Splits at single blanks. At the last token find gives npos, which min turns into the size;
    // at then passes the end and stops the loop.
    for (std::size_t at = 0; at < body.size();) {
      const std::size_t end = std::min(body.find(' ', at), body.size());
      tokens.emplace_back(body.substr(at, end - at));
      at = end + 1;
    }
    std::string line = "(" + std::string(tables.OpNames[static_cast<std::size_t>(std::stoi(tokens[0]))]);
    // tokens[1] is the operand count, so operand 1 is tokens[2] and the 1-based operand number is
    // k - 1.
    for (std::size_t k = 2; k < tokens.size(); ++k) {
      line += "," + SourceFormOperand(tables, std::stoi(tokens[0]), k - 1, tokens[k]);
    }
    EXPECT_EQ(line + "),\r\n", c.expected) << c.name;
  }
  // The default form is unchanged.
  Console console = RoomyConsole();
  // The same block as the object case above: without sourceForm its first operand is named trp_b
  // instead of staying 1.
  const Translation t = TxtToMs("1 500 3 1 18 5", tables, FixedClockOptions(false, true), console);
  EXPECT_EQ(t.text.value_or(""), "(troop_set_slot,trp_b,slot_troop_y,5),\r\n");
}

}  // namespace
}  // namespace torvane
