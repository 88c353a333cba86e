/*
 * Feeds short texts to the object-file table and its loader, and checks the names, indices, map
 * entries, name arrays, console lines and error numbers that come out. A row is picked from the
 * table by its file name; its text then goes either through a file in a temporary folder and
 * LoadObjectFile, which covers reading and the count line, or straight to AddObjectRecords. Symbol
 * tables are built locally in the tests that load, and ResetMaps has to run before the first
 * record is added, because the loader throws when the maps do not exist.
 */
#include "moddata/object_files.h"

#include <gtest/gtest.h>

#include "moddata/load_test_support.h"
#include "moddata/symbol_tables.h"
#include "support/console.h"
#include "support/errors.h"

namespace torvane {
namespace {

using load_test::ErrorNumberOf;
using Names = std::vector<std::string>;

// Searches the table by file name. The comparison goes through string_view, so it compares
// characters and not pointers. An unknown name marks the test as failed, and row 0 is returned
// only because a reference needs something to refer to.
const ObjectFileRow& Row(std::string_view file) {
  for (const ObjectFileRow& row : ObjectFileRows()) {
    if (row.fileName == file) return row;
  }
  ADD_FAILURE() << "no row " << file;
  return ObjectFileRows()[0];
}

// The names of records 0..count-1, read back through their code strings.
Names RecordNames(const SymbolTables& t, const ObjectFileRow& row, int count) {
  Names names;
  for (int i = 0; i < count; ++i) {
    // Goes the way back from index to name: the index and the row's tag give the code string, and
    // the second map turns that into the quoted name. A gap in the indices therefore shows up as a
    // wrong entry.
    std::string quoted(Lookup(*t.dicCodeToName, MakeCodeString(row.tag, i)));
    EXPECT_GE(quoted.size(), 2u);
    // EXPECT_GE does not stop the function, so the size is tested again here: substr(1) on an
    // empty string would throw. For "\"trp_a\"", 7 characters long, 5 are taken from position 1.
    names.push_back(quoted.size() >= 2 ? quoted.substr(1, quoted.size() - 2) : quoted);
  }
  return names;
}

TEST(ObjectFiles, TheTableReadsTheFilesInTheLoadOrder) {
  const char* order[] = {"troops.txt", "item_kinds1.txt", "parties.txt", "party_templates.txt",
                         "meshes.txt", "factions.txt", "scripts.txt", "music.txt", "strings.txt",
                         "quick_strings.txt", "variables.txt", "map_icons.txt", "scenes.txt",
                         "scene_props.txt", "tableau_materials.txt", "presentations.txt",
                         "quests.txt", "sounds.txt", "menus.txt", "mission_templates.txt",
                         "skills.txt", "actions.txt", "particle_systems.txt"};
  // The bound is the table's row count, so the list above must hold one name for each row; a new
  // row needs its name here at the same position.
  for (std::size_t k = 0; k < kObjectFileCount; ++k) EXPECT_STREQ(ObjectFileRows()[k].fileName, order[k]);
}

// Every row's record test and name rule, on a few lines of its file.
TEST(ObjectFiles, EachRowFindsItsRecordsAndNamesThem) {
  // With " -1" after it this name makes a line of exactly 100 characters, the most that
  // ReadScriptHeader looks at, so it is still a header.
  const std::string script97(97, 's');
  // One character longer: the cut after 100 characters leaves "-" as token 1, which is not "-1",
  // so this line is no record.
  const std::string script98(98, 'l');
  // The texts mix records with near misses that must not take an index. In map_icons.txt, "town 0
  // town 0.3 1" has five tokens where six are needed, and the line starting with a blank has six
  // but an empty token 0. In music.txt, "lonely" has one token where two are needed.
  const struct {
    const char* file;
    std::string text;
    Names names;
  } cases[] = {
      {"troops.txt",
       "troopsfile version 2\r\n2 \r\ntrp_player Player Player 0\r\n  -1 0 -1 0 \r\n"
       "Trp_upper x\r\ntrp_a A A 0\r\n",
       {"trp_player", "trp_a"}},
      {"item_kinds1.txt",
       "itemsfile version 3\r\n2\r\n itm_no_item INVALID 1\r\n 0\r\n\r\nitm_not_spaced x\r\n itm_sword Sword 1\r\n",
       {"itm_no_item", "itm_sword"}},
      {"parties.txt",
       "partiesfile version 1\r\n2 2\r\n 1 0 0 p_main_party Main 0\r\n0.000000\r\n1 2 3 4\r\n 1 1 1 p_town\r\n",
       {"p_main_party", "p_town"}},
      {"party_templates.txt", "partytemplatesfile version 1\r\n1\r\npt_none none 2 0\r\n", {"pt_none"}},
      {"meshes.txt", "2\r\nmesh_a 0 a 0.0\r\nmesh_b 0 b 0.0\r\n", {"mesh_a", "mesh_b"}},
      // Both record forms share one index; the file is cut at LF, its CRs stay.
      {"factions.txt",
       "factionsfile version 1\r\n3\r\nfac_no_faction No 0 1 \r\n 0.9 0.0 \r\n0 fac_commoners C 0 1 \r\n"
       " 0.1 \r\n0 fac_outlaws O 0 1 \r\n 0.2 \r\n0 ",
       {"fac_no_faction", "fac_commoners", "fac_outlaws"}},
      {"scripts.txt",
       "scriptsfile version 1\r\n4\r\ngame_start -1\r\n 2 2133 2 1 2 -1 \r\n"
       "with_more -1 7\r\n -1 x\r\n" + script97 + " -1\r\n" + script98 + " -1\r\nno_minus 1\r\n",
       {"script_game_start", "script_with_more", "script_" + script97}},
      {"music.txt", "3\r\ncant_find_this.ogg 0 0\r\nbattle.tune.ogg 1 1\r\nnoext 0 0\r\nlonely\r\n",
       {"track_cant_find_this", "track_battle", "track_noext"}},
      {"strings.txt", "stringsfile version 1\r\n2\r\nstr_no_string NO_STRING!\r\nstr_last\r\n",
       {"str_no_string", "str_last\r"}},  // a name that ends its line keeps the CR
      {"quick_strings.txt", "1\r\nqstr_Next_Page Next_Page\r\nqstr_{!}DEBUG x\r\n",
       {"qstr_Next_Page", "qstr_{!}DEBUG"}},
      {"variables.txt", "reserved_01\r\nplayer gold\r\n\r\n", {"$reserved_01", "$player gold"}},
      {"map_icons.txt",
       "map_icons_file version 1\r\n2\r\nplayer 0 player 0.15 17 0.15\r\n\r\n\r\n"
       " 0 x y z w\r\ntown 0 town 0.3 1\r\ncastle 0 castle 0.3 1 0.2 0\r\n",
       {"icon_player", "icon_castle"}},
      {"scenes.txt", "scenesfile version 1\r\n 1\r\nscn_random_scene random 0\r\n  0 \r\n", {"scn_random_scene"}},
      {"scene_props.txt", "scene_propsfile version 1\r\n 2\r\nspr_invalid 0 0 q\r\n\r\nspr_chest 0 0 c\r\n",
       {"spr_invalid", "spr_chest"}},
      // "tab_" becomes "tableau_" over the whole text before it is cut.
      {"tableau_materials.txt", "2\r\ntab_sheet 0 tab_x\r\ntab_tab_second 0\r\n",
       {"tableau_sheet", "tableau_tableau_second"}},
      {"presentations.txt", "presentationsfile version 1\r\n 1\r\nprsnt_game_credits 1 0 0\r\n",
       {"prsnt_game_credits"}},
      {"quests.txt", "questsfile version 1\r\n2\r\nqst_deliver 送信 2 \r\nqst_escort 护送 2 \r\n",
       {"qst_deliver", "qst_escort"}},
      {"sounds.txt", "soundsfile version 3\r\n1\r\n click.ogg 0\r\n1\r\nsnd_click 0 1 0 0\r\n", {"snd_click"}},
      // Every "menu_" of the name is replaced, not only the prefix.
      {"menus.txt", "menusfile version 1\r\n 1\r\nmenu_start_menu_0 0 Welcome none\r\n mno_go 0\r\n",
       {"mnu_start_mnu_0"}},
      {"mission_templates.txt", "missionsfile version 1\r\n 1\r\nmst_town_mst_a town 0 -1\r\n",
       {"mt_town_mt_a"}},
      {"skills.txt", "2\r\nskl_trade Trade 19 10 x\r\nskl_custom Custom 1 1 y\r\n", {"skl_trade", "skl_custom"}},
      {"actions.txt", "2\r\n stand 0 1  1\r\n  3.0 anim_human 50 52\r\n walk 0 1  1\r\n1 \r\n",
       {"anim_stand", "anim_walk"}},
      {"particle_systems.txt", "particle_systemsfile version 1\r\n1\r\npsys_game_rain 274 prtcl\r\n1.0 0.3\r\n",
       {"psys_game_rain"}},
  };
  for (const auto& c : cases) {
    load_test::TempFolder module("objects");
    module.Write(c.file, c.text);
    SymbolTables t;
    // New tables for each case, since the name array is compared as a whole below and indices
    // start at 0 for each file.
    t.ResetMaps(64);
    Console console = load_test::KeepingConsole();
    const ObjectFileRow& row = Row(c.file);
    const int count = LoadObjectFile(row, module.withSlash(), t, console);
    // Ends the whole test on a wrong count, so the cases after it do not run.
    ASSERT_EQ(count, static_cast<int>(c.names.size())) << c.file;
    EXPECT_EQ(RecordNames(t, row, count), c.names) << c.file;
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_EQ(console.lines()[0], (ConsoleLine{Msg(row.countText, count).Render(Language::kChinese), kWhite}));
    // kNoNameArray is -1 and must not be used as an index.
    if (row.nameArray != kNoNameArray) {
      EXPECT_EQ(t.objectNames[row.nameArray], c.names) << c.file;
    }
  }
}

TEST(ObjectFiles, EachRecordWritesItsEntries) {
  SymbolTables t;
  t.ResetMaps(64);
  const ObjectFileRow& troops = Row("troops.txt");
  ASSERT_EQ(AddObjectRecords(troops, "trp_a x\r\ntrp_b y\r\ntrp_a z\r\n", t), 3);
  const TextMap& names = *t.dicNameToCode;
  const TextMap& codes = *t.dicCodeToName;
  // The first record of a name keeps its plain and quoted entries; the second
  // still takes the next index and maps back to the same name.
  EXPECT_EQ(Lookup(names, "trp_a"), "0");
  EXPECT_EQ(Lookup(names, "\"trp_a\""), MakeCodeString(kTagTroop, 0));
  EXPECT_EQ(Lookup(names, "trp_b"), "1");
  EXPECT_EQ(Lookup(codes, MakeCodeString(kTagTroop, 2)), "\"trp_a\"");
  // The name array keeps the duplicate, so that a position in it is still the record's index.
  EXPECT_EQ(t.objectNames[TroopNames], (Names{"trp_a", "trp_b", "trp_a"}));

  // Kinds without a plain entry add only the quoted name.
  ASSERT_EQ(AddObjectRecords(Row("meshes.txt"), "mesh_a 0\r\n", t), 1);
  EXPECT_EQ(names.count("mesh_a"), 0u);
  EXPECT_EQ(Lookup(names, "\"mesh_a\""), MakeCodeString(kTagMesh, 0));
  // The index starts again at 0 with each call, although the maps already hold troops and a mesh;
  // the tag keeps the codes of different kinds apart.
  ASSERT_EQ(AddObjectRecords(Row("scenes.txt"), "scn_a 0\r\n", t), 1);
  // Written out as a literal, so a change to the code format fails here even if MakeCodeString
  // changes along with the loader.
  EXPECT_EQ(Lookup(names, "\"scn_a\""), "720575940379279360");

  // Which kinds have plain entries: the ones MS code names by their bare names.
  std::vector<std::string> plain;
  for (const ObjectFileRow& row : ObjectFileRows()) {
    if (row.plainEntry) plain.push_back(row.fileName);
  }
  EXPECT_EQ(plain, (Names{"troops.txt", "item_kinds1.txt", "parties.txt", "party_templates.txt", "factions.txt",
                          "scripts.txt", "scenes.txt", "scene_props.txt", "presentations.txt", "quests.txt",
                          "sounds.txt", "menus.txt", "mission_templates.txt", "skills.txt", "actions.txt",
                          "particle_systems.txt"}));
}

TEST(ObjectFiles, AFileCutAtCrLfWithLfLinesIsOneLine) {
  SymbolTables t;
  t.ResetMaps(16);
  // Without a CR LF the text is never cut. The single line begins with "trp_" and its token 0 ends
  // at the first blank, giving trp_a; trp_b is just part of the same line.
  EXPECT_EQ(AddObjectRecords(Row("troops.txt"), "trp_a x\ntrp_b y\n", t), 1);
  EXPECT_EQ(Lookup(*t.dicNameToCode, "trp_a"), "0");
  // Here the single line begins with "x", so the prefix test fails and scn_a is not found.
  EXPECT_EQ(AddObjectRecords(Row("scenes.txt"), "x\nscn_a y\n", t), 0);
}

TEST(ObjectFiles, AMusicRecordWithoutFileNameStopsTheLoad) {
  SymbolTables t;
  t.ResetMaps(16);
  // " b.ogg 0" begins with a blank, so it has three tokens with an empty token 0: enough tokens
  // for a record, but no name. The "2" line has one token and is passed over.
  EXPECT_EQ(ErrorNumberOf([&] { AddObjectRecords(Row("music.txt"), "2\r\na.ogg 0\r\n b.ogg 0\r\n", t); }),
            kErrSubscriptOutOfRange);
  // Entries are written while the lines are cut and are not taken back on an error, so the record
  // before the bad one stays in the maps.
  EXPECT_EQ(Lookup(*t.dicNameToCode, "\"track_a\""), MakeCodeString(kTagTrack, 0));
}

TEST(ObjectFiles, MissingFilesFailExceptQuests) {
  load_test::TempFolder module("objects");
  SymbolTables t;
  t.ResetMaps(16);
  t.objectNames[QuestNames] = {"qst_old"};
  Console console = load_test::KeepingConsole();
  // The quests row uses the UTF-8 reader, for which a missing file is empty text: no records, yet
  // the count line is still printed.
  EXPECT_EQ(LoadObjectFile(Row("quests.txt"), module.withSlash(), t, console), 0);
  EXPECT_EQ(console.lines().back().text, "成功加载任务信息共0条。");
  EXPECT_EQ(ErrorNumberOf([&] { LoadObjectFile(Row("sounds.txt"), module.withSlash(), t, console); }),
            kErrSubscriptOutOfRange);
  // For the other reader an existing file without content fails in the same way as a missing one.
  module.Write("skills.txt", "");
  EXPECT_EQ(ErrorNumberOf([&] { LoadObjectFile(Row("skills.txt"), module.withSlash(), t, console); }),
            kErrSubscriptOutOfRange);
  EXPECT_EQ(console.lines().size(), 1u);  // a failing file prints no count line
}

TEST(ObjectFiles, AnEmptyNameIsNoPlainKey) {
  SymbolTables t;
  t.ResetMaps(16);
  // The two blanks before "x" make token 4 empty. The line still has the five tokens a party
  // needs, so it counts as a record with an empty name.
  EXPECT_EQ(AddObjectRecords(Row("parties.txt"), " 1 0 0  x\r\n", t), 1);
  EXPECT_EQ(t.dicNameToCode->count(""), 0u);
  // The quoted form is still entered, as a key of just two quotation marks.
  EXPECT_EQ(Lookup(*t.dicNameToCode, "\"\""), MakeCodeString(kTagParty, 0));
}

}  // namespace
}  // namespace torvane
