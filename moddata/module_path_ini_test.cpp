#include "moddata/module_path_ini.h"

#include <gtest/gtest.h>

#include "moddata/load_test_support.h"
#include "support/text_files.h"
#include "support/utf8_path.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;
using load_test::TempFolder;

TEST(ModulePathIni, IsWrittenAtomicallyInGbkWithCrLfCreatingItsFolder) {
  TempFolder base("ini");
  const fs::path config = base.path() / "config" / "Torvane";  // not there yet, as on a first start
  WriteModulePathIni(config.string(), "/模组/根", "你");
  EXPECT_EQ(load_test::FileBytes(config / kModulePathIniFile), "/\xC4\xA3\xD7\xE9/\xB8\xF9\r\n\xC4\xE3\r\n");
  WriteModulePathIni(config.string(), base.str(), "M");
  EXPECT_EQ(load_test::FileBytes(config / kModulePathIniFile), base.str() + "\r\nM\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(config), fs::directory_iterator()), 1);  // no temporary left
  const auto remembered = ReadModulePathIni(config.string());
  ASSERT_TRUE(remembered.has_value());
  EXPECT_EQ(remembered->modRootPath, base.str());
  EXPECT_EQ(remembered->moduleName, "M");
}

// A root GBK cannot spell is kept (UTF-8 after a byte-order mark) rather
// than written as "?" and forgotten; every root GBK holds is written in GBK
// byte for byte as before.
TEST(ModulePathIni, ARootGbkCannotHoldIsKeptInUtf8) {
  TempFolder base("ini");
  for (const std::string name : {"J\xC3\xB6rg", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", "mods \xF0\x9F\x98\x80"}) {
    SCOPED_TRACE(name);
    const fs::path root = base.path() / Utf8Path(name);  // ö, Korean, an emoji
    fs::create_directories(root / "Native");
    const std::string rootText = PathUtf8(root);
    WriteModulePathIni(base.str(), rootText, "Native");
    EXPECT_EQ(load_test::FileBytes(base.path() / kModulePathIniFile), "\xEF\xBB\xBF" + rootText + "\r\nNative\r\n");
    const auto remembered = ReadModulePathIni(base.str());
    ASSERT_TRUE(remembered.has_value());
    EXPECT_EQ(remembered->modRootPath, rootText);
    EXPECT_EQ(remembered->moduleName, "Native");
  }
  // GBK holds ü and é (pinyin letters): still GBK, no mark.
  WriteModulePathIni(base.str(), "/l\xC3\xBC/caf\xC3\xA9/\xE6\xA8\xA1\xE7\xBB\x84", "\xE4\xBD\xA0");
  EXPECT_EQ(load_test::FileBytes(base.path() / kModulePathIniFile), "/l\xA8\xB9/caf\xA8\xA6/\xC4\xA3\xD7\xE9\r\n\xC4\xE3\r\n");
}

TEST(ModulePathIni, ReadsTwoLinesWhoseRootCanBeListed) {
  TempFolder root("root");
  const std::string r = root.str();
  const struct {
    const char* name;
    std::string bytes;  // empty name: no file
    bool usable;
    std::string module;
  } cases[] = {
      {"no file", "", false, ""},
      {"empty", "", false, ""},
      {"one line, no break", r, false, ""},
      {"one line", r + "\r\n", false, ""},
      {"LF breaks are no line ends", r + "\nBeta\n", false, ""},
      {"as the load writes it", r + "\r\nBeta\r\n", true, "Beta"},
      {"no final break", r + "\r\nBeta", true, "Beta"},
      {"empty name", r + "\r\n\r\n", true, ""},
      {"GBK name", r + "\r\n\xC4\xE3\r\n", true, "你"},
      {"UTF-8 after its mark", "\xEF\xBB\xBF" + r + "\r\n\xED\x95\x9C\r\n", true, "\xED\x95\x9C"},
      {"root cannot be listed", r + "/missing\r\nBeta\r\n", false, ""},
      {"empty root", "\r\nBeta\r\n", false, ""},
  };
  for (const auto& c : cases) {
    TempFolder program("program");
    if (std::string(c.name) != "no file") program.Write(kModulePathIniFile, c.bytes);
    const auto remembered = ReadModulePathIni(program.str());
    EXPECT_EQ(remembered.has_value(), c.usable) << c.name;
    if (remembered && c.usable) {
      EXPECT_EQ(remembered->modRootPath, r) << c.name;
      EXPECT_EQ(remembered->moduleName, c.module) << c.name;
    }
  }
  TempFolder program("folder");
  fs::create_directory(program.path() / kModulePathIniFile);
  EXPECT_FALSE(ReadModulePathIni(program.str()).has_value());
}

TEST(ModulePathIni, ARelativeRootBelongsToTheProgramFolder) {
  TempFolder program("program");
  TempFolder config("config");
  fs::create_directories(program.path() / "examples" / "modules");
  const std::string modules = JoinPath(JoinPath(program.str(), "examples"), "modules");
  EXPECT_EQ(ModuleRootFolder(program.str(), "examples/modules"), modules);
  EXPECT_EQ(ModuleRootFolder(program.str(), "./examples/../examples/modules"), modules);
  EXPECT_EQ(ModuleRootFolder(program.str(), config.str()), config.str());
  EXPECT_EQ(ModuleRootFolder(program.str(), ""), "");

  // A choice kept in the configuration folder still names the program's modules.
  config.Write(kModulePathIniFile, "examples/modules\r\nExample\r\n");
  EXPECT_FALSE(ReadModulePathIni(config.str()).has_value());
  const auto remembered = ReadModulePathIni(config.str(), program.str());
  ASSERT_TRUE(remembered.has_value());
  EXPECT_EQ(remembered->modRootPath, "examples/modules");
}

TEST(ModulePathIni, TheProgramFolderIsUsedWhereverItCanBe) {
  TempFolder program("program");
  TempFolder config("config");
  const std::string p = program.str(), c = config.str();

  // Writing: beside the program when that folder can be written.
  EXPECT_EQ(SettingsFolderToWrite(p, c), p);
  EXPECT_EQ(SettingsFolderToWrite(p, ""), p);
  EXPECT_EQ(SettingsFolderToWrite(p + "/missing", c), c);
  bool skipped = false;
  const std::string fault =
      load_test::WithReadOnlyFolder(program.path(), [&] { return SettingsFolderToWrite(p, c) == c; }, skipped);
  EXPECT_EQ(fault, "");

  // Reading: the program folder's file wins when both are there.
  EXPECT_EQ(SettingsFolderToRead(p, c, kModulePathIniFile), c);
  config.Write(kModulePathIniFile, "x\r\ny\r\n");
  EXPECT_EQ(SettingsFolderToRead(p, c, kModulePathIniFile), c);
  program.Write(kModulePathIniFile, "x\r\ny\r\n");
  EXPECT_EQ(SettingsFolderToRead(p, c, kModulePathIniFile), p);
  EXPECT_EQ(SettingsFolderToRead(p + "/missing", "", kModulePathIniFile), p + "/missing");
  if (skipped) GTEST_SKIP() << "the program folder cannot be made read-only here";
}

// The default a distributed folder ships is read only where the user has no
// usable choice of their own; a read-only install's choice in the
// configuration folder wins over it at every start.
TEST(ModulePathIni, TheShippedDefaultNeverWinsOverTheUsersChoice) {
  TempFolder program("program");
  TempFolder config("config");
  TempFolder mine("mine");
  fs::create_directories(program.path() / "examples" / "modules" / "Example");
  fs::create_directories(mine.path() / "Native");
  const std::string p = program.str(), c = config.str();
  const auto chosen = [&] {
    const auto remembered = ReadRememberedModule(p, c);
    return remembered ? remembered->modRootPath + "|" + remembered->moduleName : std::string("none");
  };

  EXPECT_EQ(chosen(), "none");
  program.Write(kDefaultModulePathIniFile, "examples/modules\r\nExample\r\n");
  EXPECT_EQ(chosen(), "examples/modules|Example");
  config.Write(kModulePathIniFile, mine.str() + "\r\nNative\r\n");
  EXPECT_EQ(chosen(), mine.str() + "|Native");
  program.Write(kModulePathIniFile, mine.str() + "\r\nOther\r\n");  // a portable copy's own choice
  EXPECT_EQ(chosen(), mine.str() + "|Other");
  // A choice whose root has gone is as good as none: the default again.
  program.Write(kModulePathIniFile, mine.str() + "/gone\r\nNative\r\n");
  EXPECT_EQ(chosen(), "examples/modules|Example");
}

}  // namespace
}  // namespace torvane
