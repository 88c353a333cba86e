#include "moddata/module_session.h"

#include <gtest/gtest.h>

#include <fstream>

#include "moddata/load_test_support.h"
#include "support/text_files.h"
#include "support/utf8_path.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;
using load_test::TempFolder;

SessionFolders Folders() {
  SessionFolders folders;
  folders.programFolder = "/prog";
  folders.dataFolder = "/share/torvane";
  folders.userConfigFolder = "/home/u/.config/Torvane";
  folders.modulePathIniFolder = "/prog";
  return folders;
}

// The request is what both front ends asked for before they shared the
// session: the window's from its list, the command line's from one folder.
TEST(ModuleSession, RequestsTheLoadOfTheSelectedModule) {
  TempFolder base("session");
  for (const char* name : {"Beta", "alpha", "NoIni"}) fs::create_directories(base.path() / name);
  for (const char* name : {"Beta", "alpha"}) std::ofstream(base.path() / name / "module.ini") << "x\r\n";

  ModuleSession session(Folders());
  session.SetRoot("mods");
  const int match = session.ScanRoot(base.str(), "Beta").match;
  ASSERT_EQ(session.moduleNames(), (std::vector<std::string>{"alpha", "Beta"}));
  EXPECT_EQ(match, 1);
  EXPECT_EQ(session.selectedPath(), "");  // a scan selects nothing by itself
  session.ScanRoot(PathUtf8(base.path() / "NoIni"));
  EXPECT_EQ(session.moduleNames().size(), 2u);  // nothing found: the list stays
  EXPECT_FALSE(session.Select(2));
  EXPECT_EQ(session.selectedIndex(), -1);
  ASSERT_TRUE(session.Select(match));
  const LoadRequest request = session.Request();
  EXPECT_EQ(request.modPath, session.modulePaths()[1]);
  EXPECT_EQ(request.modRootPath, "mods");  // as the user gave it, for Module_path.ini
  EXPECT_EQ(request.moduleListText, "Beta");
  EXPECT_EQ(request.programFolder, "/prog");
  EXPECT_EQ(request.dataFolder, "/share/torvane");
  EXPECT_EQ(request.userConfigFolder, "/home/u/.config/Torvane");
  EXPECT_EQ(request.modulePathIniFolder, "/prog");

  ModuleSession one(Folders());
  const std::string folder = PathUtf8(base.path() / "alpha");
  one.UseModuleFolder(folder);
  EXPECT_EQ(one.Request().modPath, JoinPath(folder, ""));
  EXPECT_EQ(one.Request().modRootPath, base.str());
  EXPECT_EQ(one.Request().moduleListText, "alpha");
  EXPECT_EQ(one.loadedPath(), "");  // nothing loaded yet
}

}  // namespace
}  // namespace torvane
