#include "translate/number_explain.h"

#include <gtest/gtest.h>

#include "moddata/symbol_tables.h"
#include "translate/test_tables.h"

namespace torvane {
namespace {

using testing::SmallTables;

const std::string kSample = "520 3 1224979098644774912 360287970189639874 18 ";

struct Case {
  const char* name;
  std::string source;
  std::string hover;  // the mouse rests on the last byte of its first occurrence
  bool codeNum;
  std::string token;
  std::string text;
};

TEST(ExplainTxtTokenTest, NamesWhatTheTranslatorReads) {
  const Case cases[] = {
      {"opcode", kSample, "520", false, "520", "opcode 520: troop_get_slot"},
      {"operand count", kSample, "520 3", false, "3", "operand count of troop_get_slot: 3"},
      {"local", kSample, "1224979098644774912", false, "1224979098644774912",
       "operand 1 of troop_get_slot\ntag_local_variable (17), id 0\nname: \":var_0\""},
      {"troop by its first digit", kSample, "912 3", false, "360287970189639874",
       "operand 2 of troop_get_slot\ntag_troop (5), id 194\nname: \"trp_x\""},
      {"troop by its last digit", kSample, "874", false, "360287970189639874",
       "operand 2 of troop_get_slot\ntag_troop (5), id 194\nname: \"trp_x\""},
      {"plain number", kSample, " 18", false, "18", "operand 3 of troop_get_slot\nplain number"},
      {"flagged opcode", "1073741855 2 1 5", "1073741855", false, "1073741855",
       "opcode 1073741855 = 0x4000001F\nflags: this_or_next\noperation 31: eq"},
      {"both flags", "3221225503 2 1 5", "3221225503", false, "3221225503",
       "opcode 3221225503 = 0xC000001F\nflags: this_or_next|neg\noperation 31: eq"},
      {"operand of a flagged opcode", "1073741855 2 1 5", "1 5", false, "5",
       "operand 2 of this_or_next|eq\nplain number"},
      {"3000 carries no flag", "3000 0", "3000", false, "3000",
       "opcode 3000 = 0xBB8\nflags: none\noperation 3000, no name in the loaded tables"},
      // A number that could be an opcode is an operand where the walk says so.
      {"opcode-like operand", "31 2 4 0 4 0", "2 4", false, "4", "operand 1 of eq\nplain number"},
      {"the opcode after it", "31 2 4 0 4 0", "4 0 4", false, "4", "opcode 4: try_begin"},
      {"leading count skipped", "2 4 0 3 0", "2", true, "2", "operation count: skipped when read, never checked"},
      {"leading count read as opcode", "2 4 0 3 0", "2", false, "2", "opcode 2\nno name in the loaded tables"},
      {"number across a line break", "520 3 12249790\r\n98644774912 360287970189639874 18", "98644", false,
       "1224979098644774912", "operand 1 of troop_get_slot\ntag_local_variable (17), id 0\nname: \":var_0\""},
      {"no name for this troop", "31 2 360287970189639875 0", "3602", false, "360287970189639875",
       "operand 1 of eq\ntag_troop (5), id 195\nno name in the loaded tables"},
      {"leading zero is no key", "31 2 0360287970189639874 0", "0360", false, "0360287970189639874",
       "operand 1 of eq\ntag_troop (5), id 194\nno name in the loaded tables"},
      {"register", "31 2 72057594037927939 0", "7205", false, "72057594037927939",
       "operand 1 of eq\ntag_register (1), id 3\nname: reg3"},
      {"beyond 64 bits", "31 2 99999999999999999999 0", "9999", false, "99999999999999999999",
       "operand 1 of eq\nplain number"},
      {"negative", "31 2 -1 abc", "-1", false, "-1", "operand 1 of eq\nplain number"},
      {"not a number", "31 2 -1 abc", "abc", false, "abc", "operand 2 of eq\nnot a number: copied as it stands"},
      {"operation number above 3000", "5000 0 4 0", "5000", false, "5000",
       "opcode 5000 = 0x1388\nflags: none\noperation 5000, no name in the loaded tables\n"
       "the block stops here: its operation number is above 3000"},
      {"after the stop", "5000 0 4 0", " 4", false, "4",
       "not read: the block stops at number 1, its operation number is above 3000"},
      {"opcode no number", "4 0 x1 0", "x1", false, "x1", "opcode\nthe block stops here: the opcode is not a whole number"},
      {"no count", "4 0 31", "31", false, "31", "opcode 31: eq\nthe block stops here: no operand count follows"},
      {"count no number", "31 x 1", "x", false, "x",
       "operand count of eq\nthe block stops here: the count is not a whole number"},
      {"after a bad count", "31 x 1", "x 1", false, "1",
       "not read: the block stops at number 2, the operand count is not a whole number"},
      // "4 0" CR LF "3 0" reads as 4, 03, 0.
      {"count runs on across a break", "4 0\r\n3 0", "\n3", false, "03",
       "operand count of try_begin: 3\nthe block stops here: only 1 number follows"},
      {"count with leading zeros", "31 002 1 1", "002", false, "002", "operand count of eq: 2"},
      {"an opcode too long to decode", "4 0 " + std::string(100, '7') + " 0", "777", false, std::string(100, '7'),
       "opcode\nthe opcode is too long to explain"},
      {"an operand too long to decode", "31 2 " + std::string(100, '7') + " 0", "777", false, std::string(100, '7'),
       "operand 1 of eq\nplain number"},
  };
  const SymbolTables tables = SmallTables();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t found = c.source.find(c.hover);
    ASSERT_NE(found, std::string::npos);
    const std::size_t at = found + c.hover.size() - 1;
    const auto meaning = ExplainTxtToken(c.source, at, tables, c.codeNum);
    ASSERT_TRUE(meaning.has_value());
    EXPECT_EQ(meaning->token, c.token);
    EXPECT_EQ(meaning->text, c.text);
  }
}

TEST(ExplainTxtTokenTest, NothingBetweenTokens) {
  const SymbolTables tables = SmallTables();
  const std::string source = "  4 0\r\n3  0 ";
  for (std::size_t at : {0, 1, 3, 5, 6, 9, 12, 13, 100}) {
    EXPECT_FALSE(ExplainTxtToken(source, at, tables, false).has_value()) << at;
  }
  EXPECT_FALSE(ExplainTxtToken("", 0, tables, false).has_value());
}

TEST(ExplainTxtTokenTest, BeforeALoadThereAreNoNames) {
  const SymbolTables nothing;
  EXPECT_EQ(ExplainTxtToken(kSample, 0, nothing, false)->text, "opcode 520\nno name in the loaded tables");
  EXPECT_EQ(ExplainTxtToken(kSample, kSample.find("3602"), nothing, false)->text,
            "operand 2 of operation 520\ntag_troop (5), id 194\nno name in the loaded tables");
}

}  // namespace
}  // namespace torvane
