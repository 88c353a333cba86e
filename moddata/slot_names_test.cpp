/*
 * Tests how slot-name text reaches the tables, first through FillSlotNames with literal text and
 * then through LoadSlotNames with files in a temporary folder. A fresh SymbolTables already holds
 * each index as its own digits, so an expected value such as "5" at index 5 means that no entry
 * was written there. The cases cover section cutting, the limit of eleven sections, bad lines, the
 * reset before reading and the companion file itself.
 */
#include "moddata/slot_names.h"

#include <gtest/gtest.h>

#include "moddata/load_test_support.h"
#include "moddata/symbol_tables.h"
#include "support/errors.h"

namespace torvane {
namespace {

using load_test::ErrorNumberOf;

TEST(SlotNames, SectionsFollowTheAAAMarkers) {
  SymbolTables t;
  // The markers put the entries into sections 0, 1, 3, 4 and 5; section 2 holds only a line break.
  FillSlotNames(
      "slot_item_a=3\r\nAAA\r\nslot_agent_b=4\r\nAAA\r\nAAA\r\nslot_party_c=5\r\n"
      "AAAslot_scene_d=6\r\nAAA\r\nslot_troop_y=18\r\nslot_troop_y2=18\r\nslot_troop_z = 7\r\n",
      t);
  EXPECT_EQ(t.slotNames[ItemSlotNames][3], "slot_item_a");
  EXPECT_EQ(t.slotNames[AgentSlotNames][4], "slot_agent_b");
  EXPECT_EQ(t.slotNames[FactionSlotNames][5], "5");  // an empty section between two "AAA"
  EXPECT_EQ(t.slotNames[PartySlotNames][5], "slot_party_c");
  EXPECT_EQ(t.slotNames[SceneSlotNames][6], "slot_scene_d");  // "AAA" starts a section wherever it stands
  EXPECT_EQ(t.slotNames[TroopSlotNames][18], "slot_troop_y2");  // a later line for a number wins
  EXPECT_EQ(t.slotNames[TroopSlotNames][7], "slot_troop_z ");   // the name keeps its blank
  EXPECT_EQ(t.slotNames[TroopSlotNames][8], "8");
}

TEST(SlotNames, AFileWithoutMarkersFillsOnlyTheItemTable) {
  SymbolTables t;
  FillSlotNames("slot_x=1\r\nslot_y=1024\r\n", t);
  EXPECT_EQ(t.slotNames[ItemSlotNames][1], "slot_x");
  EXPECT_EQ(t.slotNames[ItemSlotNames][1024], "slot_y");
  // With no marker the whole text is section 0, so the loop starts at table 1 and finds digits
  // everywhere.
  for (int s = 1; s < kSlotSectionCount; ++s) EXPECT_EQ(t.slotNames[s][1], "1") << "section " << s;
}

TEST(SlotNames, SectionsPastTheEleventhChangeNothing) {
  SymbolTables t;
  std::string text;
  // Each of the eleven rounds ends with a marker, so slot_10 lands in section 10 and what follows
  // the loop is section 11. Its second line has no "=" and would throw if it were parsed.
  for (int s = 0; s < 11; ++s) text += "slot_" + std::to_string(s) + "=1\r\nAAA\r\n";
  text += "slot_extra=2\r\nnot an entry\r\n";  // section 11: never looked at
  FillSlotNames(text, t);
  EXPECT_EQ(t.slotNames[ScenePropSlotNames][1], "slot_10");
  EXPECT_EQ(t.slotNames[ScenePropSlotNames][2], "2");
}

TEST(SlotNames, BadLinesStopTheLoadAndKeepTheEntriesBefore) {
  const struct {
    const char* line;
    int error;
  } cases[] = {
      {"slot_x=1025", kErrSubscriptOutOfRange},
      {"slot_x=-1", kErrSubscriptOutOfRange},
      {"# troop slots", kErrSubscriptOutOfRange},  // no "=": comments are no entries
      {"slot_x=seven", kErrTypeMismatch},
      {"slot_x=", kErrTypeMismatch},
  };
  for (const auto& c : cases) {
    SymbolTables t;
    // Five markers put the lines into section 5, the troop table. The bad line stands between two
    // good ones, to show which side of it survives.
    const std::string text = std::string("AAA\r\nAAA\r\nAAA\r\nAAA\r\nAAA\r\nslot_a=1\r\n") + c.line +
                             "\r\nslot_b=2\r\n";
    EXPECT_EQ(ErrorNumberOf([&] { FillSlotNames(text, t); }), c.error) << c.line;
    EXPECT_EQ(t.slotNames[TroopSlotNames][1], "slot_a") << c.line;
    // The throw comes before slot_b is read, so index 2 keeps its digits.
    EXPECT_EQ(t.slotNames[TroopSlotNames][2], "2") << c.line;
  }
}

TEST(SlotNames, LoadResetsFirstAndNeedsTheFile) {
  load_test::TempFolder program("slots");
  SymbolTables t;
  t.slotNames[TroopSlotNames][9] = "stale";
  EXPECT_EQ(ErrorNumberOf([&] { LoadSlotNames(program.str(), t); }), kErrSubscriptOutOfRange);
  EXPECT_EQ(t.slotNames[TroopSlotNames][9], "9");  // reset before the file was looked for
  program.Write(kSlotCodeFile, "");
  // An empty file gives the same error number as a missing one.
  EXPECT_EQ(ErrorNumberOf([&] { LoadSlotNames(program.str(), t); }), kErrSubscriptOutOfRange);
}

TEST(SlotNames, TheShippedFileFillsElevenSections) {
  load_test::TempFolder program("slots");
  load_test::CopyCompanions(program);
  SymbolTables t;
  LoadSlotNames(program.str(), t);
  // Numbers named per section (item 26, agent 26, faction 68 constants, ...;
  // where two constants share a number the later one names it).
  const int expected[kSlotSectionCount] = {26, 26, 61, 204, 3, 145, 33, 1, 25, 4, 5};
  for (int s = 0; s < kSlotSectionCount; ++s) {
    int named = 0;
    // Counts the indices whose text is no longer their own digits, so two constants sharing a
    // number add one, not two.
    for (int k = 0; k <= kMaxSlot; ++k) named += t.slotNames[s][k] != std::to_string(k);
    EXPECT_EQ(named, expected[s]) << "section " << s;
  }
  EXPECT_EQ(t.slotNames[ItemSlotNames][0], "slot_item_is_checked");
  EXPECT_EQ(t.slotNames[TroopSlotNames][18], "slot_troop_age");
  EXPECT_EQ(t.slotNames[ScenePropSlotNames][1], "scene_prop_open_or_close_slot");
}

}  // namespace
}  // namespace torvane
