/*
 * Patches a small menus.txt through PatchModuleBlock and checks the bytes on disk, the returned
 * result and the last console line. Each test builds its own PatchFixture, whose temporary folder
 * holds the module and the output path side by side. Calls within one test can share the output
 * folder, where the copy left by one call is what the next one changes, so their order matters.
 */
#include "translate/block_patch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "moddata/block_files.h"
#include "moddata/load_test_support.h"
#include "support/console.h"
#include "support/text_files.h"
#include "translate/test_tables.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;
using load_test::FileBytes;
using load_test::TempFolder;

// Two menus giving six blocks, counted from 0 in file order: the town's own, two for each of its
// two options, then the camp's. So blocks[4] is option 1's consequences and blocks[5] the camp's.
// Both options are called mno_leave, so the option number in the block name is what tells them
// apart.
const char kMenus[] =
    "menusfile version 1\r\n 2\r\n"
    "menu_town 0 In_town. none 1 2133 2 1 2 2\r\n"
    " mno_leave  0  Leave.  1 2060 1 5  .  mno_leave  1 31 2 1 2  Go_back  0  . \r\n"
    "menu_camp 0 Camp. none 0 0\r\n\r\n";

// root comes first because module and out are built from its path. The constructor writes only the
// module's menus.txt, so a menus.txt in out comes from a call or from the test itself.
struct PatchFixture {
  TempFolder root{"block_patch"};
  std::string module = (root.path() / "Module").string();
  std::string out = (root.path() / "out").string();
  SymbolTables tables = testing::SmallTables();
  Console console;

  PatchFixture() { load_test::WriteBytes(root.path() / "Module" / "menus.txt", kMenus); }

  // Clears the console first, so that LastLine speaks for this call alone. The braces fill
  // BlockPatchRequest by position and depend on the order of its fields.
  BlockPatchResult Patch(const std::string& name, const std::string& ms, const std::string& outFolder,
                         bool allowEmpty = false) {
    console.ClearConsole();
    BlockPatchRequest request{module, name, ms, outFolder, allowEmpty};
    return PatchModuleBlock(request, tables, TranslateOptions{}, console);
  }
  std::string LastLine() const { return console.lines().empty() ? "" : console.lines().back().text; }
};

TEST(BlockPatchTest, OnlyTheNamedBlockChangesInTheCopy) {
  PatchFixture f;
  const std::string name = "menus.txt/mnu_town[0]/option 1 mno_leave/consequences";
  const BlockPatchResult r = f.Patch(name, "(assign, reg0, 1),\r\n(eq, 1, 2),\r\n", f.out);
  ASSERT_TRUE(r.ok) << f.LastLine();
  EXPECT_EQ(r.operations, 2u);
  EXPECT_EQ(r.path, JoinPath(f.out, "menus.txt"));
  EXPECT_NE(f.LastLine().find(r.path), std::string::npos);
  EXPECT_EQ(FileBytes(fs::path(f.module) / "menus.txt"), kMenus) << "the module's file is only read";

  const std::string written = FileBytes(r.path);
  const BlockFile back = ReadBlockFile("menus.txt", written, {});
  ASSERT_FALSE(back.error) << back.error->Describe().Render(Language::kChinese);
  const BlockFile before = ReadBlockFile("menus.txt", kMenus, {});
  ASSERT_EQ(back.blocks.size(), before.blocks.size());
  const OperationBlock& old = before.blocks[4];
  const OperationBlock& now = back.blocks[4];
  ASSERT_EQ(now.name, name);
  // Count 2, then 2133 with two operands, reg0 compiled to 72057594037927936 (2 to the 56th) and
  // 1, then 31 with the operands 1 and 2.
  EXPECT_EQ(back.Text(now), "2 2133 2 72057594037927936 1 31 2 1 2 ");
  EXPECT_EQ(written.substr(0, now.begin), std::string(kMenus).substr(0, old.begin));
  // The new block is longer than the old, so each tail is taken from its own block's end.
  EXPECT_EQ(written.substr(now.end), std::string(kMenus).substr(old.end));

  // A second block written back to the same folder keeps the first.
  ASSERT_TRUE(f.Patch("menus.txt/mnu_camp[1]", "  \r\n", f.out, true).ok) << f.LastLine();
  const BlockFile both = ReadBlockFile("menus.txt", FileBytes(r.path), {});
  EXPECT_EQ(both.Text(both.blocks[4]), "2 2133 2 72057594037927936 1 31 2 1 2 ");
  EXPECT_EQ(both.Text(both.blocks[5]), "0 ");
}

// A global and a quick string the module lacks go, numbered as compiled,
// into copies of variables.txt and quick_strings.txt beside the block's file.
TEST(BlockPatchTest, GlobalsAndQuickStringsTheModuleLacksAreAppendedBeside) {
  PatchFixture f;
  load_test::WriteBytes(fs::path(f.module) / "variables.txt", "gold\r\nday\r\n");
  load_test::WriteBytes(fs::path(f.module) / "quick_strings.txt", "1\r\nqstr_Next Next\r\n");
  // The counts agree with the two files just written. They stay at 2 and 1 for the second call
  // below, which therefore finds three variables in the copy against two in the tables.
  f.tables.variableCount = 2;
  f.tables.quickStringCount = 1;
  const std::string name = "menus.txt/mnu_town[0]/option 1 mno_leave/consequences";
  const BlockPatchResult r = f.Patch(name, "(assign, \"$new_one\", 1),\r\n(display_message, \"@Hi there\"),", f.out);
  ASSERT_TRUE(r.ok) << f.LastLine();
  EXPECT_EQ(FileBytes(fs::path(f.out) / "variables.txt"), "gold\r\nday\r\nnew_one\r\n");
  // The count line goes from 1 to 2, and the blank in "Hi there" becomes an underscore in both
  // name and text.
  EXPECT_EQ(FileBytes(fs::path(f.out) / "quick_strings.txt"), "2\r\nqstr_Next Next\r\nqstr_Hi_there Hi_there\r\n");
  EXPECT_EQ(f.LastLine(), "已写入" + JoinPath(f.out, "quick_strings.txt") + "：追加1条。");

  // The copies now hold more records than the module: a second write back
  // that appends again leaves them alone and says so.
  ASSERT_TRUE(f.Patch(name, "(assign, \"$new_two\", 1),", f.out).ok) << f.LastLine();
  EXPECT_EQ(FileBytes(fs::path(f.out) / "variables.txt"), "gold\r\nday\r\nnew_one\r\n");
  EXPECT_EQ(f.LastLine(), JoinPath(f.out, "variables.txt") + "的记录数与模块的不同，新的1条没有追加。");
}

TEST(BlockPatchTest, RefusesTheModuleFolderAnUnknownBlockAndCodeThatFails) {
  PatchFixture f;
  // The module's folder is only ever read: neither it nor a folder inside it
  // (made on the way or already there) takes a patched file.
  fs::create_directories(fs::path(f.module) / "old");
  // Different spellings of the module folder and of folders in it: "/../Module/." leads back to
  // the module itself, "/a/b/../c" ends inside it.
  std::vector<std::string> folders = {f.module, f.module + "/", f.module + "/../Module/.", f.module + "/patched",
                                      f.module + "/old/", f.module + "/a/b/../c"};
  std::error_code ec;
  fs::create_directory_symlink(f.module, f.root.path() / "link", ec);
  if (!ec) {  // links may need a privilege (Windows)
    // Through the link the path's text no longer names the module, so comparing spellings alone
    // would not recognise it.
    folders.push_back((f.root.path() / "link").string());
    folders.push_back((f.root.path() / "link" / "patched").string());
  }
  const std::string name = "menus.txt/mnu_camp[1]";
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    EXPECT_FALSE(f.Patch(name, "(assign, reg0, 1),", folder).ok);
    EXPECT_EQ(f.LastLine(), "写回失败！不能写入MOD文件夹或其中的文件夹，请另选一个文件夹。");
  }
  EXPECT_EQ(FileBytes(fs::path(f.module) / "menus.txt"), kMenus);
  EXPECT_FALSE(fs::exists(fs::path(f.module) / "patched"));
  // A folder beside the module whose name begins with the module's is another folder.
  EXPECT_TRUE(f.Patch(name, "(assign, reg0, 1),", f.module + "_patched").ok) << f.LastLine();

  // The camp menu is number 1, so the right menu name with the wrong number is unknown too.
  EXPECT_FALSE(f.Patch("menus.txt/mnu_camp[2]", "(assign, reg0, 1),", f.out).ok);
  EXPECT_EQ(f.LastLine(), "写回失败！没有这个块：menus.txt/mnu_camp[2]");
  EXPECT_FALSE(f.Patch("troops.txt/trp_x[0]", "(assign, reg0, 1),", f.out).ok);
  EXPECT_FALSE(f.Patch("scripts.txt/script_x[0]", "(assign, reg0, 1),", f.out).ok);
  EXPECT_EQ(f.LastLine(), "写回失败！MOD中没有文件scripts.txt。");

  const BlockPatchResult bad = f.Patch(name, "(assign, reg0, 1),\r\n(no_such_operation, 1),", f.out);
  EXPECT_FALSE(bad.ok);
  // faultLine counts from 1: the assign on the first line compiles, the unknown operation stands
  // on the second.
  EXPECT_EQ(bad.compile.faultLine, 2);
  // Covers the refused calls above as well, since the one write that succeeded went to another
  // folder.
  EXPECT_FALSE(fs::exists(fs::path(f.out) / "menus.txt")) << "nothing is written for code that fails";
}

TEST(BlockPatchTest, CodeWithoutAnOperationIsRefusedUnlessAllowed) {
  PatchFixture f;
  const std::string name = "menus.txt/mnu_town[0]/option 1 mno_leave/consequences";
  // What a failed "to-ms > block.ms" leaves, and what a careless paste does.
  for (const std::string ms : {"", "  \r\n\r\n", " \t"}) {
    SCOPED_TRACE(ms);
    const BlockPatchResult r = f.Patch(name, ms, f.out);
    EXPECT_FALSE(r.ok);
    // Sets this refusal apart from a compile failure, which also leaves ok false.
    EXPECT_TRUE(r.refusedEmpty);
    EXPECT_EQ(f.LastLine(), "写回失败！代码中没有一条操作，块" + name + "没有写入。");
    EXPECT_FALSE(fs::exists(fs::path(f.out) / "menus.txt"));
  }
  // Has to follow the loop, which expects no menus.txt in the output folder; this call writes one.
  const BlockPatchResult allowed = f.Patch(name, "", f.out, true);
  ASSERT_TRUE(allowed.ok) << f.LastLine();
  EXPECT_EQ(allowed.operations, 0u);
  const BlockFile back = ReadBlockFile("menus.txt", FileBytes(allowed.path), {});
  EXPECT_EQ(back.Text(back.blocks[4]), "0 ");
}

TEST(BlockPatchTest, AFolderHoldingAnotherModulesFileSaysSo) {
  PatchFixture f;
  // Another module's menus.txt, written back there before: it has no town menu.
  const char kOther[] = "menusfile version 1\r\n 1\r\nmenu_camp 0 Camp. none 0 0\r\n\r\n";
  load_test::WriteBytes(fs::path(f.out) / "menus.txt", kOther);
  const std::string name = "menus.txt/mnu_town[0]/option 1 mno_leave/consequences";
  // The module's file has this block and the copy does not, which is what separates this refusal
  // from the plain unknown block below.
  EXPECT_FALSE(f.Patch(name, "(assign, reg0, 1),", f.out).ok);
  EXPECT_EQ(f.LastLine(), "写回失败！" + f.out + "中的menus.txt是另一个MOD的文件，其中没有块" + name + "；请另选一个文件夹。");
  EXPECT_EQ(FileBytes(fs::path(f.out) / "menus.txt"), kOther);
  // A block neither file has is simply unknown.
  EXPECT_FALSE(f.Patch("menus.txt/mnu_x[7]", "(assign, reg0, 1),", f.out).ok);
  EXPECT_EQ(f.LastLine(), "写回失败！没有这个块：menus.txt/mnu_x[7]");
}

}  // namespace
}  // namespace torvane
