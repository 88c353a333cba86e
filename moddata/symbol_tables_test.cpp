/*
 * Tests the code strings, the default tables, the generated entries and the arena-backed TextMap.
 * Code strings are checked against decimal-text multiplication and addition as well as against
 * literal numbers. The map tests follow entries through copies, moves, self-assignment and
 * replacement, where a view into a dropped arena would show up as a wrong or missing text.
 */
#include "moddata/symbol_tables.h"

#include <gtest/gtest.h>

#include "support/decimal_text.h"

namespace torvane {
namespace {

TEST(SymbolTablesTest, MakeCodeStringIsTagTimesTwoToThe56PlusId) {
  const std::string two56 = StrPow("2", "56");
  for (int tag = 1; tag <= 25; ++tag) {
    const OperandTag& info = OperandTagInfo(tag);
    const std::string base = StrMul(std::to_string(tag), two56);
    // The ids straddle the switch between the two ways of building: the highest id is the last one
    // joined, the next the first one added on decimal text. 100000 lies above the highest id of
    // all 25 tags.
    for (std::size_t id : {std::size_t{0}, std::size_t{1}, std::size_t(info.highestId),
                           std::size_t(info.highestId) + 1, std::size_t{100000}}) {
      EXPECT_EQ(MakeCodeString(tag, id), StrAdd(base, std::to_string(id)))
          << info.vocabName << " id " << id;
    }
  }
  EXPECT_EQ(MakeCodeString(kTagTroop, 194), "360287970189639874");
  EXPECT_EQ(MakeCodeString(kTagLocalVariable, 0), "1224979098644774912");
  EXPECT_EQ(MakeCodeString(kTagLocalVariable, 5088), "1224979098644780000");
  // Tags 1 and 10 share the prefix 7205759403792; only the suffixes 7936 and 79360 tell them
  // apart.
  EXPECT_NE(MakeCodeString(kTagRegister, 0), MakeCodeString(kTagScene, 0));
  EXPECT_THROW(MakeCodeString(26, 0), std::exception);
  std::string appended = "\"trp_x\" ";
  AppendCodeString(kTagTroop, 194, appended);
  AppendCodeString(kTagSkill, 100000, appended);  // past the highest id
  EXPECT_EQ(appended, "\"trp_x\" 360287970189639874" + MakeCodeString(kTagSkill, 100000));
}

TEST(SymbolTablesTest, DefaultsNameEveryNumberByItsDigits) {
  SymbolTables t;
  EXPECT_FALSE(t.HasMaps());
  EXPECT_FALSE(t.IsReady());
  ASSERT_EQ(t.OpNames.size(), 3001u);
  EXPECT_EQ(t.OpNames[520], "520");
  EXPECT_EQ(t.slotNames[TroopSlotNames][1024], "1024");
  EXPECT_TRUE(t.objectNames[TroopNames].empty());
}

TEST(SymbolTablesTest, FirstWriterWinsAndAbsentKeysGiveEmptyText) {
  TextMap m;
  EXPECT_TRUE(AddIfAbsent(m, "set_spawn_position", "1970"));
  EXPECT_FALSE(AddIfAbsent(m, "set_spawn_position", "1"));
  EXPECT_TRUE(AddIfAbsent(m, "Set_spawn_position", "2"));  // letter case counts
  EXPECT_EQ(Lookup(m, "set_spawn_position"), "1970");
  EXPECT_EQ(Lookup(m, "missing"), "");
}

TEST(SymbolTablesTest, GeneratedLocalsAndRegisters) {
  SymbolTables t;
  // AddGeneratedEntries throws when dicCodeToName is absent, so the maps must be made first.
  t.ResetMaps(1000);
  AddGeneratedEntries(t);
  const TextMap& m = *t.dicCodeToName;
  EXPECT_EQ(m.size(), 501u + 66u);
  EXPECT_EQ(Lookup(m, "1224979098644774912"), "\":var_0\"");
  EXPECT_EQ(Lookup(m, MakeCodeString(kTagLocalVariable, 500)), "\":var_500\"");
  EXPECT_EQ(Lookup(m, MakeCodeString(kTagLocalVariable, 501)), "");
  EXPECT_EQ(Lookup(m, "72057594037927936"), "reg0");
  // Register 65 is 7936 + 65 = 8001 after the prefix; 8002 would be register 66, which is not
  // generated.
  EXPECT_EQ(Lookup(m, "72057594037928001"), "reg65");
  EXPECT_EQ(Lookup(m, "72057594037928002"), "");
  // Set by hand, because neither ResetMaps nor AddGeneratedEntries counts a load.
  t.IsDataLoaded = 1;
  EXPECT_TRUE(t.IsReady());
  t.DiscardMaps();
  EXPECT_FALSE(t.IsReady());  // a failed reload: loaded once, no maps now
}

}  // namespace
}  // namespace torvane

namespace torvane {
namespace {

// The map owns its arena: copies are independent, moves carry the entries
// along, and a map replaced by assignment leaves nothing dangling.
TEST(TextMapTest, CopiesAndMovesKeepTheirOwnEntries) {
  TextMap a;
  AddIfAbsent(a, "\"trp_a_rather_long_troop_name\"", "360287970189639680");
  TextMap b = a;
  AddIfAbsent(b, "only_in_b", "1");
  EXPECT_EQ(a.size(), 1u);
  EXPECT_EQ(b.size(), 2u);

  TextMap c = std::move(b);
  EXPECT_EQ(Lookup(c, "only_in_b"), "1");
  TextMap d;
  AddIfAbsent(d, "replaced", "2");
  // Move assignment swaps the two maps, so the "replaced" entry now belongs to c and is gone from
  // d.
  d = std::move(c);
  EXPECT_EQ(Lookup(d, "\"trp_a_rather_long_troop_name\""), "360287970189639680");
  EXPECT_EQ(Lookup(d, "replaced"), "");
  d = a;
  // Self-assignment returns early and must leave the single entry copied from a.
  d = d;
  EXPECT_EQ(d.size(), 1u);

  SymbolTables t;
  t.ResetMaps(4);
  AddIfAbsent(*t.dicNameToCode, "x", "1");
  t.ResetMaps(4);  // a reload drops the previous load's map whole
  EXPECT_TRUE(t.dicNameToCode->empty());
}

TEST(TextMapTest, AMovedFromMapIsEmptyAndUsable) {
  TextMap a;
  AddIfAbsent(a, "eq", "31");
  TextMap b = std::move(a);
  EXPECT_EQ(Lookup(b, "eq"), "31");
  EXPECT_TRUE(a.empty());
  // The key-length bounds move along with the entries, so a is back to bounds that admit no key
  // and answers without hashing. The next insertion sets both bounds to 3.
  EXPECT_EQ(Lookup(a, "eq"), "");
  EXPECT_TRUE(AddIfAbsent(a, "neq", "2147483679"));
  EXPECT_EQ(Lookup(a, "neq"), "2147483679");
}

}  // namespace
}  // namespace torvane
