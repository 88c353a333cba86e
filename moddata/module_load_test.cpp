/*
 * Runs the whole module load against small folders made for each test and checks what it leaves
 * behind: the console lines, the name and code maps, the object names and Module_path.ini. The
 * ModuleLoad fixture supplies a working request, and a test spoils or replaces one part of it
 * before calling Load. Because the console lines come in a fixed order, many checks find a step by
 * its line index. The last test loads a real module, where one is present, and compares its counts
 * with the table in a README.
 */
#include "moddata/module_load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <fstream>
#include <map>
#include <regex>

#include "moddata/load_test_support.h"
#include "moddata/module_path_ini.h"
#include "moddata/object_files.h"
#include "moddata/operand_tags.h"
#include "moddata/symbol_tables.h"
#include "moddata/vocabulary.h"
#include "support/console.h"
#include "support/text_files.h"
#include "support/utf8_path.h"
#include "translate/ms_to_txt.h"
#include "translate/txt_to_ms.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;
using load_test::TempFolder;

using load_test::kSmallModule;
using load_test::WriteSmallModule;

// Name, size, bytes and modification time of every entry of a folder.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  // Keyed by path, so two snapshots compare equal whatever order the file system lists the entries
  // in. The modification time makes a rewrite with the same bytes show up as well.
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const auto mtime = fs::last_write_time(entry.path()).time_since_epoch().count();
    out[entry.path().string()] = std::to_string(mtime) + ":" + load_test::FileBytes(entry.path());
  }
  return out;
}

// A working load request with its own program folder, module folder, tables and console. Tables
// and console live as long as the test, so a second Load adds to the console lines and raises
// IsDataLoaded further unless the test resets them.
class ModuleLoad : public ::testing::Test {
 protected:
  // Module_path.ini goes into the program folder here, so tests that need that folder unchanged
  // must clear modulePathIniFolder first. The data, user configuration and module-system folders
  // stay empty, which leaves the program folder as the one source of companion files.
  ModuleLoad() : program_("program"), module_("module") {
    load_test::CopyCompanions(program_);
    WriteSmallModule(module_);
    request_.modPath = module_.withSlash();
    request_.programFolder = program_.str();
    request_.modulePathIniFolder = program_.str();
    request_.modRootPath = "/模组/根";
    request_.moduleListText = "Small";
  }

  bool Load() { return LoadModuleData(request_, tables_, console_); }

  std::string IniBytes() const { return load_test::FileBytes(program_.path() / kModulePathIniFile); }

  TempFolder program_;
  TempFolder module_;
  LoadRequest request_;
  SymbolTables tables_;
  Console console_ = load_test::KeepingConsole();
};

// The full console output of a clean load of the small module, 29 lines: 0 and 1 open it, 2 to 24
// are the object files, 25 and 26 the custom operations, 27 reports success and 28 is the dashes.
// Lines for shared names or a choice that was not remembered are not part of it.
std::vector<ConsoleLine> SmallModuleLines() {
  std::vector<ConsoleLine> lines = {{"开始加载mod，请稍候……", kGreen}, {"成功加载操作号共3113条。", kWhite}};
  // One record count for each object file, in the order of ObjectFileRows. The numbers follow the
  // contents of the small module and must change with them.
  const int counts[kObjectFileCount] = {2, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1};
  for (std::size_t k = 0; k < kObjectFileCount; ++k) {
    lines.push_back({Msg(ObjectFileRows()[k].countText, counts[k]).Render(Language::kChinese), kWhite});
  }
  lines.push_back({"正在加载MOD自定义操作号……", kYellow});
  lines.push_back({"成功加载mod自定义操作号共574条。", kYellow});  // the shipped slot constants
  lines.push_back({"成功加载module所有数据，可以编译。", kGreen});
  lines.push_back({std::string(70, '-'), kRed});
  return lines;
}

TEST_F(ModuleLoad, RunsEveryStepInOrder) {
  // The later checks dereference the maps, which a failed load discards, so the test must stop
  // here on failure and print what the console said.
  ASSERT_TRUE(Load()) << ::testing::PrintToString(load_test::Texts(console_));
  EXPECT_EQ(console_.lines(), SmallModuleLines());
  EXPECT_TRUE(tables_.IsReady());
  EXPECT_EQ(tables_.IsDataLoaded, 1);
  // GBK, two lines, each with CR LF.
  EXPECT_EQ(IniBytes(), "/\xC4\xA3\xD7\xE9/\xB8\xF9\r\nSmall\r\n");

  // The numbers below split at 2^56, which is 72057594037927936. The code of reg65 is 2^56 + 65,
  // that of ":var_0" is 17 * 2^56 + 0, and that of "trp_guard" is 5 * 2^56 + 1. The quoted name of
  // an object gives this whole code, its bare name only the id, here 1.
  const TextMap& names = *tables_.dicNameToCode;
  const TextMap& codes = *tables_.dicCodeToName;
  EXPECT_EQ(tables_.OpNames[520], "troop_get_slot");
  EXPECT_EQ(tables_.slotNames[TroopSlotNames][18], "slot_troop_age");
  EXPECT_EQ(Lookup(names, "set_spawn_position"), "1970");
  EXPECT_EQ(Lookup(codes, "1224979098644774912"), "\":var_0\"");
  EXPECT_EQ(Lookup(codes, "72057594037928001"), "reg65");
  EXPECT_EQ(Lookup(names, "\"trp_guard\""), "360287970189639681");
  EXPECT_EQ(Lookup(names, "trp_guard"), "1");
  EXPECT_EQ(Lookup(names, "\"mnu_start\""), MakeCodeString(kTagMenu, 0));
  EXPECT_EQ(Lookup(names, "mt_town"), "0");
  EXPECT_EQ(Lookup(names, "\"tableau_banner\""), MakeCodeString(kTagTableau, 0));
  EXPECT_EQ(Lookup(names, "\"$gold\""), MakeCodeString(kTagVariable, 0));
  // A skill the vocabulary names keeps the vocabulary's value.
  EXPECT_EQ(Lookup(names, "skl_trade"), "0");
  // The quoted name still takes its id from the module's file, so the two forms of this one skill
  // give different ids, 0 and 1.
  EXPECT_EQ(Lookup(names, "\"skl_trade\""), MakeCodeString(kTagSkill, 1));
  EXPECT_EQ(Lookup(names, "slot_troop_age"), "18");  // from Module_constants.py
  EXPECT_EQ(tables_.objectNames[ScriptNames], (std::vector<std::string>{"script_game_start"}));
  EXPECT_EQ(tables_.objectNames[FactionNames], (std::vector<std::string>{"fac_no_faction", "fac_kingdom_1"}));
}

// The tool's own output comes back: TXT-to-MS writes the object of a slot
// operation of these four kinds (and the scene of jump_to_scene) by its bare
// name, and MS-to-TXT reads that name as the object's id.
TEST_F(ModuleLoad, BareNamesOfQuestsTemplatesScenesAndPropsComeBack) {
  // The two names looked for in these files stand in the second record, so their id is 1 and
  // cannot be mixed up with that of a first record.
  module_.Write("quests.txt", "questsfile version 1\r\n2\r\nqst_deliver 送信 2 \r\nqst_find 找 0 \r\n");
  module_.Write("scenes.txt", "scenesfile version 1\r\n 2\r\nscn_town town 0\r\nscn_castle castle 0\r\n");
  ASSERT_TRUE(Load()) << ::testing::PrintToString(load_test::Texts(console_));
  const TextMap& names = *tables_.dicNameToCode;
  EXPECT_EQ(Lookup(names, "qst_find"), "1");
  EXPECT_EQ(Lookup(names, "pt_none"), "0");
  EXPECT_EQ(Lookup(names, "scn_castle"), "1");
  EXPECT_EQ(Lookup(names, "spr_chest"), "0");

  // quest_set_slot, party_template_get_slot, scene_set_slot, scene_prop_get_slot, jump_to_scene.
  const std::string txt = "506 3 1 7 9 524 3 1224979098644774912 0 2 503 3 1 3 4 530 3 1224979098644774912 0 5 1910 1 1 ";
  TranslateOptions options;
  // A clock that stands still keeps the real time out of both translations.
  options.clock = [] { return std::uint32_t{0}; };
  // A console of its own keeps the lines of the translators apart from those of the load.
  Console quiet = load_test::KeepingConsole();
  const Translation ms = TxtToMs(txt, tables_, options, quiet);
  ASSERT_TRUE(ms.text) << ::testing::PrintToString(load_test::Texts(quiet));
  // Each operation in txt is its number, its operand count and the operands. In "506 3 1 7 9" the
  // quest is the 1, which comes out as qst_find; in "524 3 1224979098644774912 0 2" the first
  // operand is the variable, so the template is the 0 after it, pt_none. The commas on both sides
  // make sure that the name stands bare, without quotes.
  for (const char* bare : {"qst_find", "pt_none", "scn_castle", "spr_chest"}) {
    EXPECT_NE(ms.text->find(std::string(",") + bare + ","), std::string::npos) << bare << " in " << *ms.text;
  }
  const Translation back = MsToTxt(*ms.text, tables_, options, quiet);
  ASSERT_TRUE(back.text) << ::testing::PrintToString(load_test::Texts(quiet));
  // The way back must give the same bytes, down to the final blank.
  EXPECT_EQ(*back.text, txt);
}

TEST_F(ModuleLoad, NamesThatRecordsShareAreCountedInOneYellowLine) {
  // The count line says 4 but six records follow. Ids are positions among the records, from 0:
  // itm_spear has 0, 2 and 3, itm_axe has 1 and 4, and itm_bow stands alone and is not reported.
  module_.Write("item_kinds1.txt",
                "itemsfile version 3\r\n4\r\n itm_spear Spear 1\r\n itm_axe Axe 1\r\n itm_spear Spear 1\r\n"
                " itm_spear Spear 1\r\n itm_axe Axe 1\r\n itm_bow Bow 1\r\n");
  ASSERT_TRUE(Load()) << ::testing::PrintToString(load_test::Texts(console_));
  const std::vector<ConsoleLine>& lines = console_.lines();
  // Guards the subtractions below, which would wrap round on an unsigned size.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3].text, "成功加载module所有数据，可以编译。");
  EXPECT_EQ(lines[lines.size() - 2],
            (ConsoleLine{"有2个名字由多条记录共用，MS码里的名字只指第一条：itm_spear 0、2 和 3；itm_axe 1 和 4", kYellow}));
  EXPECT_EQ(lines.back().text, std::string(70, '-'));
  // Without shared names there is no such line (the small module).
  EXPECT_EQ(SharedNamesLine({{"x", {5, 9}}}).Render(Language::kChinese), "有1个名字由多条记录共用，MS码里的名字只指第一条：x 5 和 9");
}

TEST_F(ModuleLoad, CustomOperationsComeLastAndSeeTheObjects) {
  // Takes the place of the copied companion file. The object files are read before it, so
  // trp_guard already holds 1 and the 99 is dropped; guard_next therefore becomes 1 + 1 = 2 and
  // not 100.
  program_.Write(kModuleConstantsFile,
                 "trp_guard = 99\r\nmy_begin = try_begin\r\nguard = \"trp_guard\"\r\n"
                 "guard_next = trp_guard + 1\r\n");
  ASSERT_TRUE(Load());
  const TextMap& names = *tables_.dicNameToCode;
  EXPECT_EQ(Lookup(names, "trp_guard"), "1");  // an object's plain name wins
  EXPECT_EQ(Lookup(names, "my_begin"), "4");
  EXPECT_EQ(Lookup(names, "guard"), "360287970189639681");
  EXPECT_EQ(Lookup(names, "guard_next"), "2");
  EXPECT_EQ(Lookup(names, "slot_troop_age"), "");  // this file took the place of the slot constants
  EXPECT_EQ(console_.lines()[26].text, "成功加载mod自定义操作号共4条。");
}

// The folder's constants and operations win over everything the load has
// read, as they do for the game's compiler, and see its objects.
TEST_F(ModuleLoad, AModuleSystemFolderWinsOverTheVocabulary) {
  TempFolder ms("ms");
  ms.Write("header_operations.py", "set_spawn_position = 1971\nbrand_new_op = 2999\nlhs_operations = [1, 2]\n");
  // The folder does not define trp_guard, so the name is looked up in the tables as loaded, where
  // it is 1, and my_guard becomes 11.
  ms.Write("header_common.py", "slot_troop_age = 18 + 1\nmy_guard = trp_guard + 10\n");
  ms.Write("module_constants.py", "from ID_troops import *\ndef f():\n  return 1\nspeed = 7 * 24\n");
  // The build's names of the tracks, which the module names after their
  // files (title.ogg is track 0, "track_title").
  ms.Write("ID_music.py", "track_bogus = 0\ntrack_title_screen = 0\n");
  request_.moduleSystemFolder = ms.str();
  ASSERT_TRUE(Load()) << ::testing::PrintToString(load_test::Texts(console_));
  const TextMap& names = *tables_.dicNameToCode;
  EXPECT_EQ(Lookup(names, "set_spawn_position"), "1971");
  EXPECT_EQ(Lookup(names, "slot_troop_age"), "19");
  EXPECT_EQ(Lookup(names, "my_guard"), "11");
  EXPECT_EQ(Lookup(names, "speed"), "168");
  // Entries the folder says nothing about are copied over after its own, so they survive the
  // rebuilding of the map.
  EXPECT_EQ(Lookup(names, "\"trp_guard\""), "360287970189639681");  // the rest stays
  EXPECT_EQ(Lookup(names, "\"track_title_screen\""), MakeCodeString(kTagTrack, 0));
  // Both names lead to track 0: the folder's name is added to the map and does not push out the
  // one made from the music file.
  EXPECT_EQ(Lookup(names, "\"track_title\""), MakeCodeString(kTagTrack, 0));
  // An operation number without a name takes the folder's. Number 1970 had one and keeps it,
  // although the name set_spawn_position now gives 1971.
  EXPECT_EQ(tables_.OpNames[2999], "brand_new_op");
  EXPECT_EQ(tables_.OpNames[1970], "set_spawn_position");
  const std::vector<ConsoleLine>& lines = console_.lines();
  // The five constants are set_spawn_position, brand_new_op, slot_troop_age, my_guard and speed;
  // the tracks are read separately and not counted. Two of them differ from the value held before:
  // 1970 became 1971 and 18 became 19. A name that was new does not count as a difference.
  const ConsoleLine counts{"成功读取模块系统文件夹的常量共5个（跳过3条，与内置词表不同2个）。", kWhite};
  EXPECT_NE(std::find(lines.begin(), lines.end(), counts), lines.end()) << ::testing::PrintToString(load_test::Texts(console_));
  // What the module-system reading needs of quick strings and globals.
  EXPECT_EQ(Lookup(tables_.quickStringTexts, "qstr_Next"), "Next");
  EXPECT_EQ(tables_.quickStringCount, 1u);
  EXPECT_EQ(tables_.variableCount, 1u);
}

TEST_F(ModuleLoad, AMissingQuestsFileCountsNone) {
  fs::remove(module_.path() / "quests.txt");
  ASSERT_TRUE(Load());
  // The quests file is row 16, counted from 0, after the two opening lines. Unlike the other files
  // removed in these tests, its absence counts as no records and the load goes on.
  EXPECT_EQ(console_.lines()[2 + 16].text, "成功加载任务信息共0条。");
  EXPECT_TRUE(tables_.objectNames[QuestNames].empty());
}

TEST_F(ModuleLoad, AFailureDiscardsTheMapsAndStopsAtTheFailingStep) {
  ASSERT_TRUE(Load());
  fs::remove(module_.path() / "sounds.txt");
  // Drops the lines of the first load, so that the indexes below count from the start of the
  // failing one.
  console_.ClearConsole();
  const std::string iniBefore = IniBytes();
  // A changed choice, so that Module_path.ini would differ if the failing load still wrote it.
  request_.moduleListText = "Other";

  EXPECT_FALSE(Load());
  const std::vector<std::string> texts = load_test::Texts(console_);
  // Two opening lines, the 17 files before sounds.txt, and the two error lines. Nothing from a
  // later step may appear.
  ASSERT_EQ(texts.size(), 2u + 17u + 2u);
  EXPECT_EQ(texts[18], "成功加载任务信息共1条。");  // the file before sounds.txt
  EXPECT_TRUE(texts[19].starts_with("出错了：下标越界")) << texts[19];
  EXPECT_NE(texts[19].find("sounds.txt"), std::string::npos) << texts[19];
  EXPECT_EQ(texts[20], "错误号：9");
  EXPECT_EQ(console_.lines()[19].colour, kRed);
  EXPECT_EQ(console_.lines()[20].colour, kRed);
  // The maps are thrown away while IsDataLoaded keeps its count, so callers must ask IsReady and
  // not rely on the counter alone.
  EXPECT_FALSE(tables_.HasMaps());
  EXPECT_EQ(tables_.IsDataLoaded, 1);  // kept, yet the tables are not ready
  EXPECT_FALSE(tables_.IsReady());
  EXPECT_EQ(IniBytes(), iniBefore);
}

// "下标越界" alone does not tell a module without the file from one whose
// file holds nothing; the error's detail does, and the number stays 9.
TEST_F(ModuleLoad, AMissingOrEmptyFileIsNamedAsSuch) {
  const struct {
    const char* file;
    const char* bytes;  // null: the file is missing
    const char* chinese;
    const char* english;
  } cases[] = {
      {"troops.txt", nullptr, "出错了：下标越界（troops.txt：文件不存在）",
       "Error: Subscript out of range (troops.txt: the file is missing)"},
      {"scripts.txt", nullptr, "出错了：下标越界（scripts.txt：文件不存在）",
       "Error: Subscript out of range (scripts.txt: the file is missing)"},
      {"troops.txt", "", "出错了：下标越界（troops.txt：文件为空）",
       "Error: Subscript out of range (troops.txt: the file is empty)"},
      {"scripts.txt", "", "出错了：下标越界（scripts.txt：文件为空）",
       "Error: Subscript out of range (scripts.txt: the file is empty)"},
  };
  for (const auto& c : cases) {
    // A fresh module for each case, so that exactly one file is missing or empty at a time.
    TempFolder module("lacking");
    WriteSmallModule(module);
    if (c.bytes == nullptr) {
      fs::remove(module.path() / c.file);
    } else {
      module.Write(c.file, c.bytes);
    }
    LoadRequest request = request_;
    request.modPath = module.withSlash();
    for (const Language language : {Language::kChinese, Language::kEnglish}) {
      SymbolTables tables;
      Console console = load_test::KeepingConsole();
      // Set before the load, so that its lines are rendered in the language under test.
      console.SetLanguage(language);
      EXPECT_FALSE(LoadModuleData(request, tables, console)) << c.file;
      ASSERT_GE(console.lines().size(), 2u);
      const std::size_t last = console.lines().size() - 1;
      EXPECT_EQ(console.lines()[last - 1].text, language == Language::kChinese ? c.chinese : c.english);
      EXPECT_EQ(console.lines()[last].text, language == Language::kChinese ? "错误号：9" : "Error number: 9");
    }
  }
}

TEST_F(ModuleLoad, CompanionFileFailuresStopTheLoad) {
  const struct {
    const char* file;
    const char* bytes;  // null: the file is missing
    // How far the load gets first. The slot and operation names are read before anything is
    // printed, hence 0; Module_constants.py comes after 2 opening lines, 23 object files and its
    // own announcement, hence 26.
    std::size_t linesBeforeError;
  } cases[] = {
      {"slot_code.py", nullptr, 0},
      {"slot_code.py", "slot_x=1025\r\n", 0},
      {"header_operations_dic.py", "", 0},
      {"header_operations_dic.py", "try_begin=3001\r\n", 0},
      {"Module_constants.py", "x = undefined_name + 1\r\n", 2 + 23 + 1},
  };
  for (const auto& c : cases) {
    TempFolder program("failing");
    load_test::CopyCompanions(program);
    if (c.bytes == nullptr) {
      fs::remove(program.path() / c.file);
    } else {
      program.Write(c.file, c.bytes);
    }
    LoadRequest request = request_;
    request.programFolder = program.str();
    request.modulePathIniFolder = program.str();
    SymbolTables tables;
    Console console = load_test::KeepingConsole();
    EXPECT_FALSE(LoadModuleData(request, tables, console)) << c.file;
    // The two lines on top are the error and its number; an exact size proves that no step after
    // the failing one printed anything.
    ASSERT_EQ(console.lines().size(), c.linesBeforeError + 2) << c.file;
    EXPECT_TRUE(console.lines()[c.linesBeforeError].text.starts_with("出错了：")) << c.file;
    EXPECT_FALSE(tables.HasMaps());
    // The counter is raised as the very last step of a load, so a first load that fails leaves it
    // at 0.
    EXPECT_EQ(tables.IsDataLoaded, 0);
    EXPECT_FALSE(fs::exists(program.path() / kModulePathIniFile)) << c.file;
  }
}

// Beside the program first, then the installed data folder; a user's own
// Module_constants.py in the config folder wins over both.
TEST_F(ModuleLoad, CompanionFilesAreLookedForInOrder) {
  TempFolder data("data");
  TempFolder config("config");
  load_test::CopyCompanions(data);
  request_.dataFolder = data.str();
  request_.userConfigFolder = config.str();
  for (const char* name : load_test::kCompanionFiles) {
    EXPECT_EQ(CompanionFolder(request_, name), program_.str()) << name;
    // Taken away one at a time, so each file is seen to move from the program folder to the data
    // folder on its own. After the loop the program folder holds none of them, and the load below
    // lives on the data folder.
    fs::remove(program_.path() / name);
    EXPECT_EQ(CompanionFolder(request_, name), data.str()) << name;
  }
  ASSERT_TRUE(Load());
  EXPECT_EQ(console_.lines(), SmallModuleLines());

  config.Write(kModuleConstantsFile, "mine = 1\r\n");
  config.Write("slot_code.py", "");  // only Module_constants.py is the user's to replace
  // A third copy, between the other two in rank: it would win over the data folder's but loses to
  // the one in the configuration folder.
  program_.Write(kModuleConstantsFile, "theirs = 2\r\n");
  EXPECT_EQ(CompanionFolder(request_, kModuleConstantsFile), config.str());
  EXPECT_EQ(CompanionFolder(request_, "slot_code.py"), data.str());
  ASSERT_TRUE(Load());
  EXPECT_EQ(Lookup(*tables_.dicNameToCode, "mine"), "1");
  EXPECT_EQ(Lookup(*tables_.dicNameToCode, "theirs"), "");

  // Found nowhere: reported as missing beside the program.
  request_.dataFolder.clear();
  EXPECT_EQ(CompanionFolder(request_, "slot_code.py"), program_.str());
  // The name falls back to the program folder, where the file is gone, so the load fails there
  // although the configuration folder holds a slot_code.py.
  EXPECT_FALSE(Load());
}

TEST_F(ModuleLoad, AMissingProgramFolderStopsTheLoadFirst) {
  // With no data folder to fall back on, the first companion file is already missing. That is
  // before the opening line is printed, so the two error lines are all there is.
  request_.programFolder = (program_.path() / "missing").string();
  EXPECT_FALSE(Load());
  ASSERT_EQ(console_.lines().size(), 2u);
  EXPECT_FALSE(tables_.HasMaps());
}

// The load only reads the program's folder (Module_path.ini aside), so loads
// from one folder cannot disturb each other and an installed, read-only copy
// loads like a build folder does.
TEST_F(ModuleLoad, TheProgramFolderIsOnlyRead) {
  // Module_path.ini is the one thing a load would write here, so it is switched off before the
  // snapshot is taken.
  request_.modulePathIniFolder.clear();
  const auto before = Snapshot(program_.path());
  ASSERT_TRUE(Load());
  EXPECT_EQ(Snapshot(program_.path()), before);
  fs::remove(module_.path() / "sounds.txt");  // a failed load leaves nothing behind either
  EXPECT_FALSE(Load());
  EXPECT_EQ(Snapshot(program_.path()), before);
}

TEST_F(ModuleLoad, TwoLoadsAtOnceFromOneProgramFolderNeverFail) {
  // Both threads read the same request_, so it must be complete before the second thread starts
  // and stay untouched until the join.
  request_.modulePathIniFolder.clear();
  constexpr int kRounds = 25;
  std::atomic<int> failures{0};
  auto loadMany = [&] {
    for (int i = 0; i < kRounds; ++i) {
      // Tables and console belong to one load each; the folders are all that the threads share on
      // disk.
      SymbolTables tables;
      Console console = load_test::KeepingConsole();
      // Failures are counted and checked after the join, which keeps test assertions out of the
      // second thread. Comparing the lines also catches a load that succeeds with wrong counts.
      if (!LoadModuleData(request_, tables, console) || console.lines() != SmallModuleLines()) ++failures;
    }
  };
  std::thread other(loadMany);
  loadMany();
  other.join();
  EXPECT_EQ(failures.load(), 0);
}

TEST_F(ModuleLoad, LoadsFromAReadOnlyProgramFolder) {
  // A failed write of Module_path.ini would add a yellow line, and the output could no longer
  // equal SmallModuleLines.
  request_.modulePathIniFolder.clear();
  bool skipped = false;
  const std::string fault = load_test::WithReadOnlyFolder(
      program_.path(), [&] { return Load() && console_.lines() == SmallModuleLines(); }, skipped);
  // Asked before the fault is looked at, since a run in a folder that could still be written
  // proves nothing.
  if (skipped) GTEST_SKIP() << "the program folder cannot be made read-only here";
  EXPECT_EQ(fault, "");
}

TEST_F(ModuleLoad, ModulePathIniIsReplacedWholeOrNotAtAll) {
  program_.Write(kModulePathIniFile, "old root\r\nold module\r\n");
  request_.modulePathIniFolder.clear();
  ASSERT_TRUE(Load());
  // With no folder to write to, a successful load leaves an existing file as it was.
  EXPECT_EQ(IniBytes(), "old root\r\nold module\r\n");

  request_.modulePathIniFolder = program_.str();
  request_.modRootPath = "/root";
  ASSERT_TRUE(Load());
  EXPECT_EQ(IniBytes(), "/root\r\nSmall\r\n");
  // No temporary file may stay behind next to the finished one.
  for (const auto& entry : fs::directory_iterator(program_.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }

  // A write that cannot happen keeps the load: the choice is only not
  // remembered, which one yellow line before the closing dashes says.
  fs::remove(program_.path() / kModulePathIniFile);
  // A folder under the file's name makes the write fail whatever rights the test runs with.
  fs::create_directory(program_.path() / kModulePathIniFile);
  console_.ClearConsole();
  EXPECT_TRUE(Load());
  // The third successful load in this test; a choice that could not be saved still counts as one.
  EXPECT_EQ(tables_.IsDataLoaded, 3);
  EXPECT_TRUE(tables_.IsReady());
  EXPECT_TRUE(fs::is_directory(program_.path() / kModulePathIniFile));
  const std::vector<ConsoleLine>& lines = console_.lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.back(), (ConsoleLine{std::string(70, '-'), kRed}));
  const ConsoleLine& forgotten = lines[lines.size() - 2];
  EXPECT_EQ(forgotten.colour, kYellow);
  const std::string_view said = "所选的MOD未能记住，下次启动需重新选择：";
  EXPECT_TRUE(forgotten.text.starts_with(said)) << forgotten.text;
  // Longer than the fixed opening, so the reason for the failure must follow it.
  EXPECT_GT(forgotten.text.size(), said.size()) << "and why";
}

// An installed copy whose configuration folder is read-only as well (a
// locked-down account, a full disk) still loads every time.
TEST_F(ModuleLoad, LoadsWhenTheSettingsFolderIsReadOnly) {
  const TempFolder config("config");
  request_.modulePathIniFolder = config.str();
  bool skipped = false;
  const std::string fault = load_test::WithReadOnlyFolder(
      config.path(),
      [&] {
        std::vector<ConsoleLine> expected = SmallModuleLines();
        // The size is checked before the index below is used: 29 expected lines and one more make
        // 30.
        if (!Load() || !tables_.IsReady() || console_.lines().size() != expected.size() + 1) return false;
        // The extra line sits at index 28, where the dashes would otherwise be. It is copied into
        // the expected lines just before them, because the reason it ends with depends on the
        // system; its colour and opening are checked separately.
        const ConsoleLine& forgotten = console_.lines()[expected.size() - 1];
        expected.insert(expected.end() - 1, forgotten);
        return console_.lines() == expected && forgotten.colour == kYellow &&
               forgotten.text.starts_with("所选的MOD未能记住");
      },
      skipped);
  if (skipped) GTEST_SKIP() << "the configuration folder cannot be made read-only here";
  EXPECT_EQ(fault, "");
  EXPECT_FALSE(fs::exists(config.path() / kModulePathIniFile));
}

TEST_F(ModuleLoad, AReloadShowsNoNamesOfTheModuleBefore) {
  ASSERT_TRUE(Load());
  // Makes sure there was a quest name to lose, or the empty list expected later would prove
  // nothing.
  ASSERT_EQ(tables_.objectNames[QuestNames].size(), 1u);

  TempFolder other("other");
  WriteSmallModule(other);
  // Differs from the first module in two ways: the troops have other names, and there is no quests
  // file, so nothing would overwrite the old quest names if the load did not clear them first.
  other.Write("troops.txt", "troopsfile version 2\r\n1 \r\ntrp_only Only Only 0\r\n");
  fs::remove(other.path() / "quests.txt");
  request_.modPath = other.withSlash();
  ASSERT_TRUE(Load());
  EXPECT_EQ(tables_.objectNames[TroopNames], (std::vector<std::string>{"trp_only"}));
  EXPECT_TRUE(tables_.objectNames[QuestNames].empty());
  // The maps are made afresh for each load, so a name of the earlier module finds nothing.
  EXPECT_EQ(Lookup(*tables_.dicNameToCode, "trp_guard"), "");
  EXPECT_EQ(tables_.IsDataLoaded, 2);
}

TEST_F(ModuleLoad, AnEmptyModPathReadsBareFileNames) {
  const fs::path before = fs::current_path();
  fs::current_path(module_.path());
  request_.modPath.clear();
  const bool loaded = Load();
  // The working folder belongs to the whole process. It is put back before the assertion, which
  // would leave the test at once on failure and affect the tests after it.
  fs::current_path(before);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(Lookup(*tables_.dicNameToCode, "trp_guard"), "1");
}

TEST_F(ModuleLoad, TheModuleFolderIsOnlyRead) {
  const auto before = Snapshot(module_.path());
  ASSERT_TRUE(Load());
  fs::remove(module_.path() / "sounds.txt");
  // Taken after the test's own deletion, so the comparison below covers what the failing load does
  // and nothing else.
  const auto withoutSounds = Snapshot(module_.path());
  EXPECT_FALSE(Load());
  EXPECT_EQ(Snapshot(module_.path()), withoutSounds);
  // Exactly one entry fewer, the deleted file, so the successful load added none of its own.
  EXPECT_EQ(before.size(), withoutSounds.size() + 1);
}

// Folder names are data, never parsed or handed to a shell: blanks, CJK
// characters and shell metacharacters load like any other name, both for the
// module and for the program's folder, and the remembered root keeps them.
// Windows allows neither | " * ? nor < > in a name, so it gets cmd's own
// metacharacters instead.
TEST_F(ModuleLoad, FolderNamesWithBlanksCjkAndShellCharactersLoad) {
#ifdef _WIN32
  const char* shellName = "a;b&c^d%PATH%!x!$(x)`y`'q'[1]";
#else
  const char* shellName = "a;b&c|d$(x)`y`'q'\"z\"*?[1]";
#endif
  // The last name looks like a command line option.
  for (const char* name : {"my module", "模组 一", shellName, "-n"}) {
    const fs::path module = module_.path() / Utf8Path(name);
    const fs::path program = program_.path() / Utf8Path(name);
    fs::create_directories(module);
    fs::create_directories(program);
    for (const auto& [file, bytes] : kSmallModule) load_test::WriteBytes(module / file, bytes);
    for (const char* companion : load_test::kCompanionFiles) {
      fs::copy_file(program_.path() / companion, program / companion);
    }
    // Joining with an empty name adds the separator at the end, which modPath needs; ScanModules
    // builds its paths the same way.
    request_.modPath = JoinPath(PathUtf8(module), "");
    request_.programFolder = PathUtf8(program);
    request_.modulePathIniFolder = PathUtf8(program);
    request_.modRootPath = module_.str();
    request_.moduleListText = name;
    SymbolTables tables;
    Console console = load_test::KeepingConsole();
    EXPECT_TRUE(LoadModuleData(request_, tables, console)) << name;
    // Read back with the ANSI reader, since the file is written in GBK; the CJK name must survive
    // both conversions.
    EXPECT_EQ(ReadTextAnsi(PathUtf8(program / kModulePathIniFile)),
              module_.str() + "\r\n" + name + "\r\n")
        << name;
  }
}

// --- The real module --------------------------------------------------------

// The record counts of the module's README table, by file.
std::map<std::string, int> ReadmeRecordCounts(const fs::path& readme) {
  // Takes the first and the fifth column of a table row: "| troops.txt | 5 | A | B | 1072 |" gives
  // 1072 for troops.txt. Lines of any other shape are passed over, and a file that cannot be
  // opened gives an empty map, which the caller's size check catches.
  std::map<std::string, int> counts;
  std::ifstream in(readme);
  const std::regex row(R"(^\| ([a-z_0-9]+\.txt) \| [0-9]+ \| [A-Z]+ \| [A-Z]+ \| ([0-9]+) \|)");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, row)) counts[m[1]] = std::stoi(m[2]);
  }
  return counts;
}

TEST(ModuleLoadNative, EveryCountLineMatchesTheRecordCounts) {
  const fs::path modules = fs::path(TORVANE_SHARED_DIR) / "modules";
  const fs::path native = modules / "Native";
  if (!fs::exists(native / "module.ini")) GTEST_SKIP() << "no real module at " << native;
  const std::map<std::string, int> counts = ReadmeRecordCounts(modules / "README.md");
  // One row for each object file. A table in another layout would match fewer rows and stop the
  // test here, before the lookups by file name below.
  ASSERT_EQ(counts.size(), kObjectFileCount) << "README table not understood";
  EXPECT_EQ(counts.at("troops.txt"), 1072);

  TempFolder program("native");
  load_test::CopyCompanions(program);
  // modulePathIniFolder stays empty, so this load writes no Module_path.ini and prints no line
  // about it.
  LoadRequest request;
  request.modPath = native.string() + "/";
  request.programFolder = program.str();
  request.modRootPath = modules.string();
  request.moduleListText = "Native";
  SymbolTables tables;
  Console console = load_test::KeepingConsole();
  const auto before = Snapshot(native);
  ASSERT_TRUE(LoadModuleData(request, tables, console)) << ::testing::PrintToString(load_test::Texts(console));
  EXPECT_EQ(Snapshot(native), before);

  const std::vector<std::string> texts = load_test::Texts(console);
  // Two opening lines, one for each object file, then five: two for the custom operations,
  // success, the shared names and the dashes.
  ASSERT_EQ(texts.size(), 2u + kObjectFileCount + 5u) << texts.back();
  // The names records share: 15 of items, the rest of strings; yellow, after the success line.
  const ConsoleLine& shared = console.lines()[2 + kObjectFileCount + 3];
  EXPECT_EQ(shared.colour, kYellow);
  EXPECT_TRUE(shared.text.starts_with("有46个名字由多条记录共用，MS码里的名字只指第一条：itm_tutorial_sword 13 和 128；"))
      << shared.text;
  EXPECT_NE(shared.text.find("；itm_tutorial_spear 1 和 130；"), std::string::npos);
  EXPECT_NE(shared.text.find("；itm_voulge 398 和 428；str_npc2_kingsupport_2 947 和 995；"), std::string::npos);
  for (std::size_t k = 0; k < kObjectFileCount; ++k) {
    const ObjectFileRow& row = ObjectFileRows()[k];
    // The expected line is built from the row's own message and the README count, so a wrong count
    // names the file it belongs to.
    EXPECT_EQ(texts[2 + k], Msg(row.countText, counts.at(row.fileName)).Render(Language::kChinese)) << row.fileName;
  }

  const TextMap& names = *tables.dicNameToCode;
  const TextMap& codes = *tables.dicCodeToName;
  // First and last names of the README, and its duplicates.
  EXPECT_EQ(Lookup(names, "\"trp_player\""), MakeCodeString(kTagTroop, 0));
  // Ids start at 0, so the last of the 1072 troops is 1071.
  EXPECT_EQ(Lookup(names, "trp_coop_companion_equipment_sets_end"), "1071");
  EXPECT_EQ(Lookup(names, "itm_tutorial_spear"), "1");
  // Items 1 and 130 share this name. The name leads to the first, 1, but the code of 130 still
  // finds its name, so reading a code back loses nothing.
  EXPECT_EQ(Lookup(codes, MakeCodeString(kTagItem, 130)), "\"itm_tutorial_spear\"");
  EXPECT_EQ(tables.objectNames[ItemNames][130], "itm_tutorial_spear");
  EXPECT_EQ(Lookup(names, "\"fac_ccoop_all_stars\""), MakeCodeString(kTagFaction, 33));
  // The last faction looked up above has id 33, which makes 34 names.
  EXPECT_EQ(tables.objectNames[FactionNames].size(), 34u);
  EXPECT_EQ(tables.objectNames[ScriptNames].back(), "script_add_troop_to_cur_tableau_for_coop");
  EXPECT_EQ(Lookup(names, "\"qstr_{!}DEBUG____Total_at\""), MakeCodeString(kTagQuickString, 690));
  EXPECT_EQ(Lookup(names, "\"tableau_coop_companion_select_0\""), MakeCodeString(kTagTableau, 54));
  EXPECT_EQ(Lookup(names, "mnu_notification_relieved_as_marshal"), "216");
  EXPECT_EQ(Lookup(names, "mt_multiplayer_duel"), "49");
  EXPECT_EQ(Lookup(names, "\"track_coronation\""), MakeCodeString(kTagTrack, 73));
  EXPECT_EQ(Lookup(names, "\"$g_prison_cart_previous_point\""), MakeCodeString(kTagVariable, 1258));
  EXPECT_EQ(Lookup(names, "\"icon_bandit_lair\""), MakeCodeString(kTagMapIcon, 188));
  EXPECT_EQ(Lookup(names, "anim_unused_horse_anim_100"), "669");
  EXPECT_EQ(Lookup(names, "skl_trade"), "0");
  // The start-up sample's troop.
  EXPECT_FALSE(Lookup(codes, "360287970189639874").empty());
}

}  // namespace
}  // namespace torvane
