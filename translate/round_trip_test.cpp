/*
 * Checks that a TXT body taken to MS code and back gives the same tokens, and that a difference or
 * a failed direction is reported in the right words. Two tests run on small hand-built tables,
 * where each case pins one outcome: identical, a differing token with its reason, or the direction
 * that broke. The last loads a real module and sends its operation blocks through CheckRoundTrip
 * in both output forms; it skips itself when that module's scripts.txt is not on the disk.
 */
#include "translate/round_trip.h"

#include "moddata/block_files.h"

#include <gtest/gtest.h>

#include "moddata/block_files.h"
#include "moddata/module_load.h"
#include "moddata/symbol_tables.h"
#include "support/console.h"
#include "support/program_folder.h"
#include "support/text_files.h"
#include "translate/test_tables.h"

namespace torvane {
namespace {

TEST(RoundTripTest, ComparesBodyWithItsWayBack) {
  SymbolTables tables = testing::SmallTables();
  // Troop 195 bears the name of troop 194, as duplicate records do; so does
  // script 2 that of script 1, which operations name by its plain index.
  AddIfAbsent(*tables.dicCodeToName, MakeCodeString(kTagTroop, 195), "\"trp_x\"");
  tables.objectNames[ScriptNames].push_back("script_b");
  // script_b now stands at indexes 1 and 2 of the script names, while the name itself maps to 1
  // alone. So the body "1 1 1 2" is written with script_b and comes back with 1 as its fourth
  // token.
  AddIfAbsent(*tables.dicNameToCode, "script_b", "1");
  struct Case {
    std::string body;
    bool identical;
    // Counted from 1 with the leading operation count as the first token; stays 0 when the body
    // comes back identical.
    std::size_t token;
    std::string original, back, why;
  } cases[] = {
      {" 2 4 0 3 0 \r\n", true, 0, "", "", ""},
      {" 0 ", true, 0, "", "", ""},  // no operations
      {"1 2320 2 1 1585267068834414599 ", true, 0, "", "", ""},  // a quick string whose name holds a "#"
      {"", true, 0, "", "", ""},
      // Locals come back numbered by first occurrence.
      {"1 2133 2 1224979098644774913 1", false, 4, "1224979098644774913", "1224979098644774912",
       "局部变量按首次出现的次序重新编号"},
      {"2 2133 2 360287970189639874 1 2133 2 360287970189639875 1", false, 8, "360287970189639875",
       "360287970189639874", "\"trp_x\"也指360287970189639874，读回时读成了它"},
      {"1 1 1 2", false, 4, "2", "1", "script_b也指1，读回时读成了它"},
      {"1 1 1 1", true, 0, "", "", ""},
      {"1 2133 2 72057594037927936 7", true, 0, "", "", ""},
  };
  for (const Case& c : cases) {
    const RoundTrip r = CheckRoundTrip(c.body, tables);
    EXPECT_EQ(r.identical, c.identical) << c.body;
    EXPECT_EQ(r.failure.Render(Language::kChinese), "") << c.body;
    EXPECT_EQ(r.token, c.token) << c.body;
    EXPECT_EQ(r.original, c.original) << c.body;
    EXPECT_EQ(r.back, c.back) << c.body;
    EXPECT_EQ(r.why.Render(Language::kChinese), c.why) << c.body;
  }
}

TEST(RoundTripTest, ReportsADirectionThatFails) {
  const SymbolTables tables = testing::SmallTables();
  // Slot 1023's name is no key, so the way back cannot read it.
  const RoundTrip r = CheckRoundTrip("1 520 3 1 360287970189639874 1023", tables);
  EXPECT_FALSE(r.identical);
  EXPECT_EQ(r.failure.Render(Language::kChinese), "MS→TXT: 编译失败！未找到数据：slot_troop_last / 错误行号：1 / "
                       "请仔细检查ms代码，确保代码格式正确。");
  // Operation 31 claims 5 parameters but a single value follows, so the first direction already
  // fails. The message names the 5 as the third value, after the operation count and the
  // operation.
  const RoundTrip bad = CheckRoundTrip("1 31 5 1", tables);
  EXPECT_EQ(bad.failure.Render(Language::kChinese), "TXT→MS: 编译失败！参数个数超过剩余的数据：第3个数据“5”");
}

TEST(RoundTripTest, RealModuleScriptsAllComeBack) {
  const std::string module = std::string(TORVANE_SHARED_DIR) + "/modules/Native";
  if (!IsOrdinaryFile(module + "/scripts.txt")) GTEST_SKIP() << "the real module is missing: " << module;
  SymbolTables tables;
  Console console;
  console.MsgLineMax = 1000;
  LoadRequest request;
  request.modPath = module + "/";
  request.programFolder = ProgramFolder();  // the build puts the companion files beside the tests
  ASSERT_TRUE(LoadModuleData(request, tables, console)) << console.lines().back().text;

  const BlockFile scripts = ReadBlockFile("scripts.txt", ReadFileBytes(module + "/scripts.txt"), {});
  // An assertion rather than an expectation: with a short or empty list the loops below would pass
  // having checked little or nothing.
  ASSERT_EQ(scripts.blocks.size(), 610u);
  for (const bool sourceForm : {false, true}) {
    for (const OperationBlock& script : scripts.blocks) {
      const RoundTrip r = CheckRoundTrip(scripts.Text(script), tables, {}, sourceForm);
      EXPECT_TRUE(r.identical) << script.name << (sourceForm ? " in the module-system form: " : ": ")
                               << r.failure.Render(Language::kChinese) << " token " << r.token;
    }
  }

  // Every block of the module's block files, in both forms.
  const ModuleBlocks blocks = ReadModuleBlocks(module);
  for (const bool sourceForm : {false, true}) {
    std::size_t checked = 0, identical = 0;
    for (const BlockFile& file : blocks.files) {
      for (const OperationBlock& b : file.blocks) {
        // CheckRoundTrip calls a body without operations identical without translating it, so
        // counting such blocks would pad the total.
        if (b.operations == 0) continue;
        ++checked;
        const RoundTrip r = CheckRoundTrip(file.Text(b), tables, {}, sourceForm);
        identical += r.identical;
        EXPECT_TRUE(r.identical) << b.name << ": " << r.failure.Render(Language::kChinese) << " token " << r.token;
      }
    }
    // Pins how many blocks were really translated, so that a reader that drops blocks cannot pass
    // unnoticed.
    EXPECT_EQ(checked, 4839u);
    EXPECT_EQ(identical, checked) << (sourceForm ? "module-system form" : "default form");
  }
}

}  // namespace
}  // namespace torvane
