/*
 * Checks how operation names and constants are loaded: the embedded text, the map read from it,
 * the opcode table, the shipped companion file, and custom constants resolved on top of the
 * vocabulary. Most cases feed short texts straight to the readers; those about files work in a
 * TempFolder. Failures are compared by error number through ErrorNumberOf, not by message. Several
 * totals are tied to the present resource files and change when those files do.
 */
#include "moddata/vocabulary.h"

#include <gtest/gtest.h>

#include "moddata/load_test_support.h"
#include "support/console.h"
#include "support/errors.h"

namespace torvane {
namespace {

using load_test::ErrorNumberOf;

TextMap VocabularyMap() {
  TextMap map;
  ReadVocabulary(EmbeddedVocabulary(), map);
  return map;
}

TEST(Vocabulary, TheEmbeddedTextIsTheResourceByteForByte) {
  const std::string_view text = EmbeddedVocabulary();
  EXPECT_EQ(text, load_test::FileBytes(std::string(TORVANE_SOURCE_DIR) + "/resources/vocabulary.txt"));
  std::size_t lines = 0;
  // Steps over both bytes of each match. Since pairs are counted, a last line without its CR LF
  // would be missed; the check of the ending below covers that.
  for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 3113u);
  EXPECT_TRUE(text.ends_with("num_weapon_proficiencies=7\r\n"));
}

TEST(Vocabulary, ReadingItCountsEveryLineAndKeepsValuesAsText) {
  TextMap map;
  EXPECT_EQ(ReadVocabulary(EmbeddedVocabulary(), map), 3113);
  // 3113 lines less 3098 keys leaves fifteen lines that only repeat a name already there.
  EXPECT_EQ(map.size(), 3098u);  // fourteen names stand more than once
  // Values that a numeric type could alter are included on purpose of comparison as text:
  // "100000000.0" must keep its point and zero, and the 51-digit value would fit no built-in
  // integer. The value of neq is that of neg plus 31, the opcode of eq.
  const std::pair<const char*, const char*> entries[] = {
      {"neg", "2147483648"},
      {"call_script", "1"},
      {"try_begin", "4"},
      {"neq", "2147483679"},
      {"troop_get_slot", "520"},
      {"set_spawn_position", "1970"},
      {"auto_set_meta_mission_at_end_commited", "1305"},
      {"courage_4", "4"},
      {"ti_once", "100000000.0"},
      {"ti_simulate_battle", "-5.0"},
      {"no_faction", "-1"},
      {"reg65", "72057594037928001"},
      {"knows_reserved_18_10", "233840261972944466912589573234605283144949206876160"},
      {"skl_trade", "0"},
  };
  for (const auto& [name, value] : entries) EXPECT_EQ(Lookup(map, name), value) << name;
}

TEST(Vocabulary, ReadingFailsOnlyOnALineWithoutValueWhoseNameIsNew) {
  TextMap map;
  // Four of the five lines count: a=1 adds a key, the empty line is passed over, a=2 and the bare
  // "a" count without changing anything, and b=3=4 gives b the text between the first two "=".
  EXPECT_EQ(ReadVocabulary("a=1\r\n\r\na=2\r\na\r\nb=3=4\r\n", map), 4);
  EXPECT_EQ(Lookup(map, "a"), "1");
  EXPECT_EQ(Lookup(map, "b"), "3");
  // The map still holds a and b, but not c, so the bare line has no key to fall back on.
  EXPECT_EQ(ErrorNumberOf([&] { ReadVocabulary("c\r\n", map); }), kErrSubscriptOutOfRange);
}

TEST(Vocabulary, OpNamesTakeTheLastLineForAnOpcode) {
  NumberNames names;
  // FillOpNames writes by index and adds no elements, so the table is built to its full 3001
  // entries first. Index texts also make an unnamed opcode recognisable, as names[6] shows below.
  for (int k = 0; k <= kMaxOpcode; ++k) names.push_back(std::to_string(k));
  FillOpNames("else_try=5\r\nelse_try_begin=5\r\nnothing=0\r\nspaced= 7 \r\nlast=3000\r\n", names);
  EXPECT_EQ(names[5], "else_try_begin");
  EXPECT_EQ(names[0], "nothing");
  EXPECT_EQ(names[7], "spaced");
  EXPECT_EQ(names[3000], "last");
  EXPECT_EQ(names[6], "6");  // no line names it

  const struct {
    const char* text;
    int error;
  } bad[] = {
      {"try_begin=3001\r\n", kErrSubscriptOutOfRange},
      {"try_begin=-1\r\n", kErrSubscriptOutOfRange},
      {"try_begin\r\n", kErrSubscriptOutOfRange},
      {"try_begin=four\r\n", kErrTypeMismatch},
      {"a=1\nb=2\n", kErrTypeMismatch},  // LF alone: one line whose opcode is "1\nb"
  };
  for (const auto& c : bad) {
    EXPECT_EQ(ErrorNumberOf([&] { FillOpNames(c.text, names); }), c.error) << c.text;
  }
}

TEST(Vocabulary, LoadingOpNamesNeedsTheCompanionFile) {
  load_test::TempFolder program("opnames");
  // The "stale" filler makes the reset visible: names[42] can only become "42" if the table was
  // rewritten before the missing file raised the error.
  NumberNames names(3001, "stale");
  EXPECT_EQ(ErrorNumberOf([&] { LoadOpNames(program.str(), names); }), kErrSubscriptOutOfRange);
  EXPECT_EQ(names[42], "42");  // reset before the file was read
  // From here on the file exists but is empty, which has to fail with the same number as a missing
  // one.
  program.Write(kHeaderOperationsFile, "");
  EXPECT_EQ(ErrorNumberOf([&] { LoadOpNames(program.str(), names); }), kErrSubscriptOutOfRange);
}

// The shipped header_operations_dic.py names every opcode of the operation
// rows once, with the name of its first row.
TEST(Vocabulary, TheShippedOperationNamesMatchTheVocabulary) {
  load_test::TempFolder program("opnames");
  load_test::CopyCompanions(program);
  NumberNames names;
  LoadOpNames(program.str(), names);
  const std::pair<int, const char*> firstNames[] = {
      {1, "call_script"},   {3, "try_end"},      {5, "else_try"},
      {31, "eq"},           {520, "troop_get_slot"}, {1120, "tutorial_box"},
      {1604, "party_set_marshall"}, {2173, "store_troop_faction"},
      {2255, "store01_random_parties_in_range"},    {1305, "auto_set_meta_mission_at_end_commited"},
  };
  for (const auto& [op, name] : firstNames) EXPECT_EQ(names[op], name) << op;
  // No line of the shipped file names 0 or 2, so both keep the index text from the reset.
  EXPECT_EQ(names[0], "0");
  EXPECT_EQ(names[2], "2");

  const TextMap vocabulary = VocabularyMap();
  int named = 0;
  for (int op = 0; op <= kMaxOpcode; ++op) {
    // An element that still equals its own index was named by no line. The others are looked up in
    // the opposite direction, from name to opcode, so a misspelt name or a wrong number fails.
    if (names[op] == std::to_string(op)) continue;
    ++named;
    EXPECT_EQ(Lookup(vocabulary, names[op]), std::to_string(op)) << names[op];
  }
  EXPECT_EQ(named, 1057);  // the distinct opcodes of the 1,084 rows, negated forms left out
  const std::string file = load_test::FileBytes(program.path() / kHeaderOperationsFile);
  EXPECT_TRUE(file.ends_with("\r\n"));
}

TEST(Vocabulary, CustomOperationsResolveNamesAndSumPieces) {
  TextMap base = VocabularyMap();
  // The quotes are part of the key. The second entry, without the underscore, is what "trp x"
  // turns into once blanks are deleted; its different value shows which of the two was found.
  AddIfAbsent(base, "\"trp_x\"", "360287970189639874");
  AddIfAbsent(base, "\"trpx\"", "360287970189639875");
  using Entries = std::vector<std::pair<std::string, std::string>>;
  // The count is of lines processed, not of names added: a = 5, b = a + 1, a = 9 gives 3 for two
  // names, and b is 6 because a keeps its first value. In the LF case the text ends at "#", and
  // the value of a is what stands between the first two "=", line feed included.
  const struct {
    const char* text;
    int count;
    Entries entries;  // an empty value: the name must be absent
  } cases[] = {
      {"slot_troop_z = 7\r\n", 1, {{"slot_troop_z", "7"}}},
      {"x = 0x10\r\n", 1, {{"x", "16"}}},
      {"x = 0x1F\r\n", 1, {{"x", "31"}}},
      {"x = 1 + 2\r\n", 1, {{"x", "3"}}},
      {"x = reg0 | 1\r\n", 1, {{"x", "72057594037927937"}}},
      {"x = neg | eq\r\n", 1, {{"x", "2147483679"}}},
      {"x = try_begin\r\n", 1, {{"x", "4"}}},
      {"x = 5 # note\r\n", 1, {{"x", "5"}}},
      {"# note\r\nno sign here\r\n\r\n", 0, {}},
      {"try_begin = 99\r\n", 1, {{"try_begin", "4"}}},  // a vocabulary name keeps its value
      {"x = \"trp_x\"\r\n", 1, {{"x", "360287970189639874"}}},
      {"x = \"trp x\"\r\n", 1, {{"x", "360287970189639875"}}},  // blanks go before names are looked up
      {"x = y - 1\r\n", 1, {{"x", "y-1"}}},                     // "-" is no operator
      {"x = ti_once\r\n", 1, {{"x", "100000000.0"}}},
      {"x = (1,\t2)\r\n", 1, {{"x", "12"}}},
      {"a = 5\r\nb = a + 1\r\na = 9\r\n", 3, {{"a", "5"}, {"b", "6"}}},
      {"x=1=2\r\n", 1, {{"x", "1"}}},
      {"x = 3 |\r\n", 1, {{"x", "3"}}},  // an empty piece adds nothing
      {"= 5\r\n", 0, {{"", ""}}},        // an empty name never becomes a key
      // LF alone: one line, cut at its first "#"; at most one name is added.
      {"a = 1\nb = 2\n# c\nd = 4\n", 1, {{"a", "1\nb"}, {"b", ""}, {"d", ""}}},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case is needed because the first value of a name wins: with a shared
    // map, the first case to set x would decide x for the rest.
    TextMap map = base;
    EXPECT_EQ(AddCustomOps(c.text, map), c.count) << c.text;
    for (const auto& [name, value] : c.entries) {
      if (value.empty()) {
        EXPECT_EQ(map.count(name), 0u) << c.text << " " << name;
      } else {
        EXPECT_EQ(Lookup(map, name), value) << c.text << " " << name;
      }
    }
  }
}

TEST(Vocabulary, CustomPiecesThatAreNoNumbersStopTheLoad) {
  // An unknown name goes into the sum as written and fails there for not being digits. ti_once
  // does resolve, but to "100000000.0", whose point is refused; alone, as in the test above, the
  // same name is accepted because nothing is added.
  const char* bad[] = {
      "x = undefined_name + 1\r\n",
      "x = -5 | 1\r\n",
      "x = ti_once + 1\r\n",  // the value of a name must be digits too
      "x = 1.5 | 2\r\n",
  };
  for (const char* text : bad) {
    TextMap map = VocabularyMap();
    // The mismatch is raised inside the sum and rethrown by AddCustomOps, so this also checks that
    // the error number survives the new message.
    EXPECT_EQ(ErrorNumberOf([&] { AddCustomOps(text, map); }), kErrTypeMismatch) << text;
  }
}

TEST(Vocabulary, LoadCustomOpsReportsInYellow) {
  load_test::TempFolder program("custom");
  Console console = load_test::KeepingConsole();
  TextMap map;
  EXPECT_EQ(LoadCustomOps(program.str(), map, console), 0);  // no file: no error
  // The last hexadecimal escape ends only because "s" is no hexadecimal digit; a name starting
  // with a to f would be read as part of it, and the literal would have to be split.
  program.Write(kModuleConstantsFile, "\xEF\xBB\xBFslot_a = 1\r\nslot_b = 2\r\n");
  EXPECT_EQ(LoadCustomOps(program.str(), map, console), 2);
  EXPECT_EQ(Lookup(map, "slot_a"), "1");  // the byte-order mark is no part of the name
  // Both loads print to the same console, so four lines are expected; the load without a file
  // still prints its pair, with a count of 0.
  const std::vector<ConsoleLine> expected = {
      {"正在加载MOD自定义操作号……", kYellow}, {"成功加载mod自定义操作号共0条。", kYellow},
      {"正在加载MOD自定义操作号……", kYellow}, {"成功加载mod自定义操作号共2条。", kYellow},
  };
  EXPECT_EQ(console.lines(), expected);
}

TEST(Vocabulary, ConstantsFilesHaveNoLineLimit) {
  std::string text;
  for (int k = 0; k < 40000; ++k) text += "c" + std::to_string(k) + " = " + std::to_string(k) + "\r\n";
  TextMap map;
  EXPECT_EQ(AddCustomOps(text, map), 40000);
  // Looking up the last name shows that the end of the text was really reached and stored, not
  // just counted.
  EXPECT_EQ(Lookup(map, "c39999"), "39999");
}

}  // namespace
}  // namespace torvane
