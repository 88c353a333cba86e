/*
 * Checks the tooltip for a number in a TXT block: each case places the mouse on one byte of a
 * source text, asks ExplainTxtToken for the meaning there and compares the token and the rendered
 * message with fixed strings. The first test covers Chinese output for opcodes, counts, operands,
 * flags and the points where reading stops. The others cover positions with no token, the English
 * rendering of the same messages, and tables that hold no names yet. SmallTables supplies the
 * names, so the expected texts depend on its contents as well as on the walk.
 */
#include "translate/number_explain.h"

#include <gtest/gtest.h>

#include "moddata/symbol_tables.h"
#include "translate/sample_block.h"
#include "translate/test_tables.h"

namespace torvane {
namespace {

using testing::SmallTables;

const std::string kSample(kSampleTxtBlock);

// One mouse position and what it must show. The source and hover text fix the position; token and
// text are the expected results.
struct Case {
  const char* name;
  std::string source;
  std::string hover;  // the mouse rests on the last byte of its first occurrence
  // Passed on as isCodeNum. The source "2 4 0 3 0" runs with both values: with true the 2 is the
  // skipped leading count, with false it is an opcode.
  bool codeNum;
  // The whole token, not just the part under the mouse. It can span a line break: "4 0" CR LF "3
  // 0" gives "03" when the mouse is on the 3.
  std::string token;
  std::string text;
};

TEST(ExplainTxtTokenTest, NamesWhatTheTranslatorReads) {
  const Case cases[] = {
      {"opcode", kSample, "520", false, "520", "操作码 520：troop_get_slot"},
      {"operand count", kSample, "520 3", false, "3", "troop_get_slot 的参数个数：3"},
      {"local", kSample, "1224979098644774912", false, "1224979098644774912",
       "troop_get_slot 的第1个参数\ntag_local_variable（17），编号 0\n名字：\":var_0\""},
      {"troop by its first digit", kSample, "912 3", false, "360287970189639874",
       "troop_get_slot 的第2个参数\ntag_troop（5），编号 194\n名字：\"trp_x\""},
      {"troop by its last digit", kSample, "874", false, "360287970189639874",
       "troop_get_slot 的第2个参数\ntag_troop（5），编号 194\n名字：\"trp_x\""},
      {"slot by its rule", kSample, " 18", false, "18", "troop_get_slot 的第3个参数\n槽位：slot_troop_y"},
      {"colour by its rule", "1106 2 5 16711680", "1671", false, "16711680", "display_message 的第2个参数\n颜色：0xFF0000"},
      {"register by its rule", "726 2 1224979098644774912 3", " 3", false, "3", "position_get_x 的第2个参数\n位置寄存器：pos3"},
      {"flagged opcode", "1073741855 2 1 5", "1073741855", false, "1073741855",
       "操作码 1073741855 = 0x4000001F\n标志：this_or_next\n操作 31：eq"},
      {"both flags", "3221225503 2 1 5", "3221225503", false, "3221225503",
       "操作码 3221225503 = 0xC000001F\n标志：this_or_next|neg\n操作 31：eq"},
      {"operand of a flagged opcode", "1073741855 2 1 5", "1 5", false, "5",
       "this_or_next|eq 的第2个参数\n普通数字"},
      {"3000 carries no flag", "3000 0", "3000", false, "3000",
       "操作码 3000 = 0xBB8\n标志：无\n操作 3000，载入的数据里没有它的名字"},
      // A number that could be an opcode is an operand where the walk says so.
      {"opcode-like operand", "31 2 4 0 4 0", "2 4", false, "4", "eq 的第1个参数\n普通数字"},
      {"the opcode after it", "31 2 4 0 4 0", "4 0 4", false, "4", "操作码 4：try_begin"},
      {"leading count skipped", "2 4 0 3 0", "2", true, "2", "操作条数：读时跳过，不作检查"},
      {"leading count read as opcode", "2 4 0 3 0", "2", false, "2", "操作码 2\n载入的数据里没有它的名字"},
      {"number across a line break", "520 3 12249790\r\n98644774912 360287970189639874 18", "98644", false,
       "1224979098644774912", "troop_get_slot 的第1个参数\ntag_local_variable（17），编号 0\n名字：\":var_0\""},
      {"no name for this troop", "31 2 360287970189639875 0", "3602", false, "360287970189639875",
       "eq 的第1个参数\ntag_troop（5），编号 195\n载入的数据里没有它的名字"},
      {"leading zero is no key", "31 2 0360287970189639874 0", "0360", false, "0360287970189639874",
       "eq 的第1个参数\ntag_troop（5），编号 194\n载入的数据里没有它的名字"},
      {"register", "31 2 72057594037927939 0", "7205", false, "72057594037927939",
       "eq 的第1个参数\ntag_register（1），编号 3\n名字：reg3"},
      {"beyond 64 bits", "31 2 99999999999999999999 0", "9999", false, "99999999999999999999",
       "eq 的第1个参数\n普通数字"},
      {"negative", "31 2 -1 abc", "-1", false, "-1", "eq 的第1个参数\n普通数字"},
      {"not a number", "31 2 -1 abc", "abc", false, "abc", "eq 的第2个参数\n不是数字：原样照抄"},
      {"operation number above 3000", "5000 0 4 0", "5000", false, "5000",
       "操作码 5000 = 0x1388\n标志：无\n操作 5000，载入的数据里没有它的名字\n"
       "编译到这里就会停下：操作号超过3000"},
      {"after the stop", "5000 0 4 0", " 4", false, "4",
       "读不到这里：编译停在第1个数据，操作号超过3000"},
      {"opcode no number", "4 0 x1 0", "x1", false, "x1", "操作码\n编译到这里就会停下：操作码不是整数"},
      {"no count", "4 0 31", "31", false, "31", "操作码 31：eq\n编译到这里就会停下：操作码之后缺少参数个数"},
      {"count no number", "31 x 1", "x", false, "x",
       "eq 的参数个数\n编译到这里就会停下：参数个数不是整数"},
      {"after a bad count", "31 x 1", "x 1", false, "1",
       "读不到这里：编译停在第2个数据，参数个数不是整数"},
      // "4 0" CR LF "3 0" reads as 4, 03, 0.
      {"count runs on across a break", "4 0\r\n3 0", "\n3", false, "03",
       "try_begin 的参数个数：3\n编译到这里就会停下：后面只剩1个数据"},
      {"count with leading zeros", "31 002 1 1", "002", false, "002", "eq 的参数个数：2"},
      {"an opcode too long to decode", "4 0 " + std::string(100, '7') + " 0", "777", false, std::string(100, '7'),
       "操作码\n操作码太长，无法解释"},
      {"an operand too long to decode", "31 2 " + std::string(100, '7') + " 0", "777", false, std::string(100, '7'),
       "eq 的第1个参数\n普通数字"},
  };
  const SymbolTables tables = SmallTables();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first occurrence counts, so a hover text carries enough of what stands before it to be
    // unique. In "31 2 4 0 4 0", "2 4" picks the operand 4 at byte 5, while "4 0 4" ends on the
    // opcode 4 at byte 9.
    const std::size_t found = c.source.find(c.hover);
    // ASSERT leaves the whole test, so later cases do not run. Without it a mistyped hover text
    // would turn npos into a meaningless offset.
    ASSERT_NE(found, std::string::npos);
    const std::size_t at = found + c.hover.size() - 1;
    const auto meaning = ExplainTxtToken(c.source, at, tables, c.codeNum);
    ASSERT_TRUE(meaning.has_value());
    EXPECT_EQ(meaning->token, c.token);
    EXPECT_EQ(meaning->message.Render(Language::kChinese), c.text);
  }
}

// The bytes of the source are two blanks, 4, blank, 0, CR, LF, 3, two blanks, 0, blank: twelve in
// all. Offsets 0, 1, 3 and 9 are blanks, 5 and 6 the line break, 12 is just past the end, and 13
// and 100 lie beyond it.
TEST(ExplainTxtTokenTest, NothingBetweenTokens) {
  const SymbolTables tables = SmallTables();
  const std::string source = "  4 0\r\n3  0 ";
  for (std::size_t at : {0, 1, 3, 5, 6, 9, 12, 13, 100}) {
    EXPECT_FALSE(ExplainTxtToken(source, at, tables, false).has_value()) << at;
  }
  EXPECT_FALSE(ExplainTxtToken("", 0, tables, false).has_value());
}

// The English tooltip is put together from the same ids, every part in
// English: the flags of an unnamed operation as well.
TEST(ExplainTxtTokenTest, ShownInEnglishByTheSameIds) {
  // No column for the leading count: these cases all run with isCodeNum false.
  const struct {
    std::string source;
    std::string hover;
    const char* english;
  } cases[] = {
      {kSample, "520", "Opcode 520: troop_get_slot"},
      {kSample, "912 3", "troop_get_slot, operand 2\ntag_troop (5), id 194\nName: \"trp_x\""},
      {kSample, " 18", "troop_get_slot, operand 3\nSlot: slot_troop_y"},
      {"3000 0", "3000", "Opcode 3000 = 0xBB8\nFlags: none\nOperation 3000, not named in the loaded data"},
      {"2147486648 1 7", " 7", "neg|Operation 3000, operand 1\nplain number"},
      {"5000 0 4 0", " 4", "Not reached: compiling stops at token 1, the operation number is above 3000"},
      {"4 0 31", "31", "Opcode 31: eq\nCompiling stops here: no operand count after the opcode"},
      {"4 0\r\n3 0", "\n3", "try_begin, operand count: 3\nCompiling stops here: only 1 tokens follow"},
  };
  const SymbolTables tables = SmallTables();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const std::size_t found = c.source.find(c.hover);
    ASSERT_NE(found, std::string::npos);
    const auto meaning = ExplainTxtToken(c.source, found + c.hover.size() - 1, tables, false);
    ASSERT_TRUE(meaning.has_value());
    EXPECT_EQ(meaning->message.Render(Language::kEnglish), c.english);
  }
}

// Default-built tables stand for the state before a load. The tag and id still show, because they
// are packed in the number itself: 360287970189639874 is 5 * 2^56 + 194, so tag 5 and id 194. What
// falls away is the operation's name and the troop's name.
TEST(ExplainTxtTokenTest, BeforeALoadThereAreNoNames) {
  const SymbolTables nothing;
  EXPECT_EQ(ExplainTxtToken(kSample, 0, nothing, false)->message.Render(Language::kChinese), "操作码 520\n载入的数据里没有它的名字");
  EXPECT_EQ(ExplainTxtToken(kSample, kSample.find("3602"), nothing, false)->message.Render(Language::kChinese),
            "操作 520 的第2个参数\ntag_troop（5），编号 194\n载入的数据里没有它的名字");
}

}  // namespace
}  // namespace torvane
