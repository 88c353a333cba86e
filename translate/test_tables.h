#ifndef TORVANE_TRANSLATE_TEST_TABLES_H_
#define TORVANE_TRANSLATE_TEST_TABLES_H_

// Small symbol tables built by hand for the translator tests, so that they
// need no module and no load.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "moddata/symbol_tables.h"
#include "support/console.h"
#include "translate/translation.h"

namespace torvane::testing {

inline SymbolTables SmallTables() {
  SymbolTables t;
  t.ResetMaps(256);
  AddGeneratedEntries(t);
  const std::pair<int, const char*> ops[] = {
      {1, "call_script"}, {3, "try_end"}, {4, "try_begin"}, {5, "else_try"}, {6, "try_for_range"},
      {31, "eq"}, {75, "mouse_get_position"}, {500, "troop_set_slot"}, {501, "party_set_slot"},
      {520, "troop_get_slot"}, {525, "agent_get_slot"}, {700, "copy_position"},
      {705, "get_angle_between_positions"}, {726, "position_get_x"}, {900, "start_presentation"},
      {1106, "display_message"}, {1910, "jump_to_scene"}, {2133, "assign"}, {2320, "str_store_string"},
  };
  TextMap& names = *t.dicNameToCode;
  for (const auto& [op, name] : ops) {
    t.OpNames[op] = name;
    AddIfAbsent(names, name, std::to_string(op));
  }
  const std::pair<const char*, const char*> constants[] = {
      {"this_or_next", "1073741824"}, {"neg", "2147483648"}, {"neq", "2147483679"},
      {"reg0", "72057594037927936"}, {"pos1", "1"}, {"s1", "1"}, {"slot_troop_y", "18"},
      {"half", "0.5"},  // a vocabulary value that is no whole number
  };
  for (const auto& [name, value] : constants) AddIfAbsent(names, name, value);

  t.slotNames[TroopSlotNames][18] = "slot_troop_y";
  t.slotNames[TroopSlotNames][1023] = "slot_troop_last";
  t.slotNames[TroopSlotNames][1024] = "slot_troop_end";
  t.slotNames[PartySlotNames][3] = "slot_party_c";
  t.slotNames[AgentSlotNames][18] = "slot_agent_y";

  // Troop 194 is known by its quoted name; troops 0..2 fill TroopNames.
  const std::string troop194 = MakeCodeString(kTagTroop, 194);
  AddIfAbsent(names, "trp_x", "194");
  AddIfAbsent(names, "\"trp_x\"", troop194);
  AddIfAbsent(*t.dicCodeToName, troop194, "\"trp_x\"");
  // Real modules hold quick strings whose names carry a "#".
  const std::string qstr7 = MakeCodeString(kTagQuickString, 7);
  AddIfAbsent(names, "\"qstr_{!}Event_#{reg5}_type\"", qstr7);
  AddIfAbsent(*t.dicCodeToName, qstr7, "\"qstr_{!}Event_#{reg5}_type\"");
  t.objectNames[TroopNames] = {"trp_player", "trp_b", "trp_c"};
  t.objectNames[PartyNames] = {"p_main_party"};
  t.objectNames[ScriptNames] = {"script_game_start", "script_b"};
  t.objectNames[PresentationNames] = {"prsnt_a"};
  t.objectNames[SceneNames] = {"scn_a"};
  t.IsDataLoaded = 1;
  return t;
}

// A clock that reads 100 and then 107: every run reports 7 milliseconds.
inline TranslateOptions FixedClockOptions(bool isCrlf = false, bool isCodeNum = false) {
  TranslateOptions o;
  o.IsCrlf = isCrlf;
  o.IsCodeNum = isCodeNum;
  auto next = std::make_shared<std::uint32_t>(100);
  o.clock = [next] {
    const std::uint32_t now = *next;
    *next += 7;
    return now;
  };
  return o;
}

inline Console RoomyConsole() {
  Console c;
  c.MsgLineMax = 100000;
  return c;
}

inline std::vector<ConsoleLine> Lines(const Console& c) { return c.lines(); }

}  // namespace torvane::testing

#endif  // TORVANE_TRANSLATE_TEST_TABLES_H_
