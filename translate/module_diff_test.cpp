#include "translate/module_diff.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_module.h"
#include "moddata/load_test_support.h"
#include "moddata/symbol_tables.h"
#include "support/messages.h"
#include "translate/line_diff.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;
using load_test::FileBytes;
using load_test::TempFolder;
using load_test::WriteBytes;

TEST(ModuleDiffTest, BlocksAreMatchedByIdsAndTriggersByPlace) {
  const struct {
    const char* name;
    const char* match;
  } cases[] = {
      {"scripts.txt/script_game_start[0]", "scripts.txt/script_game_start"},
      {"menus.txt/mnu_town[12]/option 3 mno_town_leave/consequences", "menus.txt/mnu_town/option 3 mno_town_leave/consequences"},
      {"simple_triggers.txt/trigger[4] (-6)", "simple_triggers.txt/trigger"},
      {"triggers.txt/trigger[0] (0.1, 0, 100000000)/conditions", "triggers.txt/trigger/conditions"},
      {"item_kinds1.txt/itm_x[5]/trigger 0 (-50)", "item_kinds1.txt/itm_x/trigger 0"},
      {"mission_templates.txt/mt_town_default[0]/trigger 4/consequences", "mission_templates.txt/mt_town_default/trigger 4/consequences"},
      // A dialog's states are part of what names it; only its index goes.
      {"conversation.txt/dialog[2031] dlga_start:lord_talk (start → lord_talk)/conditions",
       "conversation.txt/dialog dlga_start:lord_talk (start → lord_talk)/conditions"},
      // Brackets that hold no index stay.
      {"scripts.txt/script_a[x][][3]", "scripts.txt/script_a[x][]"},
  };
  for (const auto& c : cases) EXPECT_EQ(BlockMatchName(c.name), c.match) << c.name;
}

TEST(ModuleDiffTest, RecordsAreCutAsTheLoadFindsThem) {
  const auto rowOf = [](std::string_view file) {
    for (const ObjectFileRow& row : ObjectFileRows()) {
      if (row.fileName == file) return row;
    }
    return ObjectFileRows()[0];
  };
  // A record carries the lines below its first; the file's head belongs to none.
  const std::string troops = "troopsfile version 2\r\n3\r\ntrp_a A As 0\r\n  1 2\r\ntrp_b B Bs 0\r\n  3 4\r\n";
  const std::vector<ObjectRecord> t = CutObjectRecords(rowOf("troops.txt"), troops);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0], (ObjectRecord{"trp_a", troops.find("trp_a"), troops.find("trp_b")}));
  EXPECT_EQ(t[1], (ObjectRecord{"trp_b", troops.find("trp_b"), troops.size()}));
  // The tableau file names its records "tab_" on disk, the load "tableau_".
  const std::string tableaus = "2\r\ntab_x 0 m 1\r\ntab_y 0 m 1\r\n";
  const std::vector<ObjectRecord> u = CutObjectRecords(rowOf("tableau_materials.txt"), tableaus);
  ASSERT_EQ(u.size(), 2u);
  EXPECT_EQ(u[1].name, "tableau_y");
  EXPECT_EQ(u[1].begin, tableaus.find("tab_y"));
  // Menus are renamed as MS code names them.
  EXPECT_EQ(CutObjectRecords(rowOf("menus.txt"), "menusfile version 1\r\nmenu_town 0 x\r\n")[0].name, "mnu_town");
}

struct LoadedModule {
  std::string folder;
  SymbolTables tables;
  ModuleBlocks blocks;
  ModuleRecords records;
  bool Load(const std::string& path) {
    folder = path;
    if (!LoadBenchModule(path, tables)) return false;
    blocks = ReadModuleBlocks(path);
    records = ReadModuleRecords(path, blocks);
    return true;
  }
  DiffSide Side() const { return {blocks, records, tables}; }
};

// Changes operand 1 of the first operation that has one in the `nth` block
// with operations of `file` in the copy at `folder`, and returns that
// block's name.
std::string ChangeOneOperand(const std::string& folder, std::string_view file, std::size_t nth) {
  const fs::path path = fs::path(folder) / std::string(file);
  const std::string bytes = FileBytes(path);
  const BlockFile read = ReadBlockFile(file, bytes, SplitDialogStates(FileBytes(fs::path(folder) / kDialogStatesFile)));
  for (const OperationBlock& b : read.blocks) {
    if (b.operations == 0 || nth-- > 0) continue;
    // "N op k a1 …": the first operation with k > 0.
    std::string text(read.Text(b));
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text.size();) {
      starts.push_back(at);
      const std::size_t space = text.find(' ', at);
      at = space == std::string::npos ? text.size() : space + 1;
    }
    auto token = [&](std::size_t k) { return text.substr(starts[k], text.find(' ', starts[k]) - starts[k]); };
    for (std::size_t k = 1; k + 2 < starts.size();) {
      const std::size_t n = std::stoul(token(k + 1));
      if (n > 0) {
        const std::string old = token(k + 2);
        text.replace(starts[k + 2], old.size(), old == "1" ? "2" : "1");
        std::string changed = bytes;
        changed.replace(b.begin, b.end - b.begin, text);
        WriteBytes(path, changed);
        return b.name;
      }
      k += 2 + n;
    }
  }
  return {};
}

TEST(ModuleDiffTest, RealModuleAgainstItselfAndAgainstAChangedCopy) {
  LoadedModule base;
  if (!base.Load(RealModuleFolder())) GTEST_SKIP() << "the real module is missing (../shared/modules/Native)";

  const ModuleDiff same = DiffModules(base.Side(), base.Side());
  EXPECT_FALSE(same.total.Any());
  EXPECT_TRUE(same.blocks.empty());
  EXPECT_TRUE(same.records.empty());
  EXPECT_EQ(same.blocksTranslated, 0u);  // equal bytes cost no translation
  EXPECT_EQ(same.blocksCompared, base.blocks.BlockCount());
  EXPECT_EQ(DiffSummaryLine(same.total).Render(Language::kChinese), "0个代码块改动，0个新增，0个删除；0条记录改动，0条新增，0条删除");
  EXPECT_EQ(DiffSummaryLine(same.total).Render(Language::kEnglish),
            "0 blocks changed, 0 added, 0 removed; 0 records changed, 0 added, 0 removed");
  EXPECT_TRUE(DiffFileLines(same).empty());

  TempFolder copy("diff");
  fs::copy(RealModuleFolder(), copy.path(), fs::copy_options::recursive);
  const std::vector<std::string> changed = {
      ChangeOneOperand(copy.str(), "scripts.txt", 40),
      ChangeOneOperand(copy.str(), "menus.txt", 7),
      ChangeOneOperand(copy.str(), "conversation.txt", 300),
  };
  for (const std::string& name : changed) ASSERT_FALSE(name.empty());
  LoadedModule other;
  ASSERT_TRUE(other.Load(copy.str()));
  const ModuleDiff diff = DiffModules(base.Side(), other.Side());
  EXPECT_EQ(diff.total, (DiffCounts{3, 0, 0, 0, 0, 0}));
  ASSERT_EQ(diff.blocks.size(), 3u);
  EXPECT_EQ(diff.blocksTranslated, 6u);
  for (std::size_t i = 0; i < 3; ++i) {
    const BlockDiff& d = diff.blocks[i];
    EXPECT_EQ(d.kind, DiffKind::kChanged);
    EXPECT_EQ(d.baseName, changed[i]);
    EXPECT_EQ(d.otherName, changed[i]);
    // One MS line out, one in, and the headers name the block.
    const std::vector<std::string_view> lines = SplitLines(d.unified);
    ASSERT_GE(lines.size(), 5u) << d.unified;
    EXPECT_EQ(lines[0], "--- base/" + changed[i]);
    EXPECT_EQ(lines[1], "+++ other/" + changed[i]);
    std::size_t minus = 0, plus = 0;
    for (std::size_t l = 2; l < lines.size(); ++l) {
      minus += lines[l].starts_with("-");
      plus += lines[l].starts_with("+");
    }
    EXPECT_EQ(minus, 1u) << d.unified;
    EXPECT_EQ(plus, 1u) << d.unified;
  }
  EXPECT_TRUE(diff.faults.empty());
  const std::vector<Message> files = DiffFileLines(diff);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].Render(Language::kChinese), "scripts.txt：1个代码块改动，0个新增，0个删除；0条记录改动，0条新增，0条删除");
  EXPECT_EQ(files[0].Render(Language::kEnglish),
            "scripts.txt: 1 blocks changed, 0 added, 0 removed; 0 records changed, 0 added, 0 removed");
}

// A troop taken out and another put in its place, a string text changed,
// and a script's header changed: records by name, whatever moved their ids;
// the blocks after them are the same bytes, and unchanged.
TEST(ModuleDiffTest, RecordsAddedRemovedAndChanged) {
  LoadedModule base;
  if (!base.Load(RealModuleFolder())) GTEST_SKIP() << "the real module is missing (../shared/modules/Native)";
  TempFolder copy("diff_records");
  fs::copy(RealModuleFolder(), copy.path(), fs::copy_options::recursive);

  const RecordFile* troops = nullptr;
  const RecordFile* strings = nullptr;
  for (const RecordFile& f : base.records.files) {
    if (f.name == "troops.txt") troops = &f;
    if (f.name == "strings.txt") strings = &f;
  }
  ASSERT_TRUE(troops && strings && troops->records.size() > 10 && strings->records.size() > 10);
  // troops.txt: record 5 removed, a new one appended.
  std::string t = troops->bytes;
  const ObjectRecord gone = troops->records[5];
  const ObjectRecord& last = troops->records.back();
  std::string added = t.substr(last.begin, last.end - last.begin);
  added.replace(0, last.name.size(), "trp_added_by_test");
  t += added;
  t.erase(gone.begin, gone.end - gone.begin);
  WriteBytes(copy.path() / "troops.txt", t);
  // strings.txt: the text of record 3 changed.
  std::string s = strings->bytes;
  const ObjectRecord& str = strings->records[3];
  s.insert(str.end - 1, "_x");
  WriteBytes(copy.path() / "strings.txt", s);

  LoadedModule other;
  ASSERT_TRUE(other.Load(copy.str()));
  const ModuleDiff diff = DiffModules(base.Side(), other.Side());
  EXPECT_EQ(diff.total, (DiffCounts{0, 0, 0, 1, 1, 1}));
  ASSERT_EQ(diff.records.size(), 3u);
  EXPECT_EQ(diff.records[0].kind, DiffKind::kAdded);
  EXPECT_EQ(diff.records[0].name, "trp_added_by_test");
  EXPECT_EQ(diff.records[1].kind, DiffKind::kRemoved);
  EXPECT_EQ(diff.records[1].name, gone.name);
  EXPECT_EQ(diff.records[1].baseId, 5u);
  EXPECT_EQ(diff.records[2].kind, DiffKind::kChanged);
  EXPECT_EQ(diff.records[2].name, str.name);
  EXPECT_EQ(diff.records[2].baseId, 3u);
  EXPECT_EQ(diff.records[2].otherId, 3u);
  EXPECT_TRUE(diff.faults.empty());
}

// A block file that leaves the layout in one module is named, and its
// blocks are neither added nor removed: none of them can be compared.
TEST(ModuleDiffTest, ABrokenBlockFileIsAFaultNotARemoval) {
  LoadedModule base;
  if (!base.Load(RealModuleFolder())) GTEST_SKIP() << "the real module is missing (../shared/modules/Native)";
  TempFolder copy("diff_broken");
  fs::copy(RealModuleFolder(), copy.path(), fs::copy_options::recursive);
  std::string triggers = FileBytes(copy.path() / "triggers.txt");
  triggers.resize(triggers.size() / 2);
  WriteBytes(copy.path() / "triggers.txt", triggers);
  LoadedModule other;
  ASSERT_TRUE(other.Load(copy.str()));
  const ModuleDiff diff = DiffModules(base.Side(), other.Side());
  ASSERT_EQ(diff.faults.size(), 1u);
  EXPECT_TRUE(diff.faults[0].inOther);
  EXPECT_EQ(diff.faults[0].error.file, "triggers.txt");
  EXPECT_FALSE(diff.total.Any());
}

}  // namespace
}  // namespace torvane
