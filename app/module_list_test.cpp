/*
 * Tests ScanModules against a real folder tree in a temporary directory. initTestCase builds the
 * tree once, and the tests then only read it, so they do not depend on each other's order. Where
 * symbolic links cannot be made, links_ is false and the expectations that need them are adjusted
 * or skipped.
 */
#include "moddata/module_list.h"

#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "support/errors.h"
#include "support/platform.h"

namespace fs = std::filesystem;
using torvane::ModuleScan;
using torvane::ScanModules;

// Lets std::string be used as a column type in the data tables below.
Q_DECLARE_METATYPE(std::string)

namespace {

void WriteFile(const fs::path& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are on disk before a
  // scan looks. Binary mode keeps CR LF as written.
  std::ofstream(path, std::ios::binary) << bytes;
}

// A root with every kind of subfolder the scan must tell apart. Returns
// whether the symbolic links could be made (Windows lets only some users).
bool MakeRoot(const fs::path& root) {
  for (const char* module : {"Beta", "alpha", ".Hidden", "Target"}) {
    fs::create_directories(root / module);
    WriteFile(root / module / "module.ini", "x\r\n");
  }
  fs::create_directories(root / "NoIni");
  fs::create_directories(root / "IniIsFolder" / "module.ini");
  // If the link below cannot be made, this folder just lacks a module.ini and is left out of the
  // scan all the same.
  fs::create_directories(root / "BrokenLink");
  WriteFile(root / "readme.txt", "not a module");
  std::error_code ec;
  fs::create_symlink(root / "nowhere.ini", root / "BrokenLink" / "module.ini", ec);
  if (!ec) fs::create_directory_symlink(root / "Target", root / "Linked", ec);
  return !ec;
}

}  // namespace

class ModuleListTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    root_ = fs::path(dir_.path().toStdString()) / "Modules";
    links_ = MakeRoot(root_);
  }

  void scanListsOnlyFoldersWithAnOrdinaryModuleIni() {
    const ModuleScan scan = ScanModules(root_.string());
    // Sorted by name without regard to letter case; the folder, the broken
    // link, the folder without module.ini and the hidden folder are left out.
    std::vector<std::string> names{"alpha", "Beta", "Linked", "Target"};
    // Position 2 is "Linked", which exists only when the links could be made.
    if (!links_) names.erase(names.begin() + 2);
    QCOMPARE(scan.names, names);
    QCOMPARE(scan.paths.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      QCOMPARE(scan.paths[i], (root_ / names[i]).string() + torvane::platform::kPathSeparator);
    }
    // Skipping comes last, so the names and paths of the ordinary folders have been checked by
    // then.
    if (!links_) QSKIP("symbolic links cannot be made here; the folders without them were scanned");
  }

  // The expected numbers are positions in the sorted list: alpha 0, Beta 1, Linked 2, Target 3. A
  // 0 in the other rows is the default for no match, not a hit on alpha.
  void rememberedName_data() {
    QTest::addColumn<std::string>("remembered");
    QTest::addColumn<int>("match");
    QTest::newRow("exact") << std::string("Beta") << 1;
    QTest::newRow("through a link") << std::string("Linked") << 2;
    QTest::newRow("letter case differs") << std::string("beta") << 0;
    QTest::newRow("no such module") << std::string("Gamma") << 0;
    QTest::newRow("a folder that is no module") << std::string("NoIni") << 0;
    QTest::newRow("none given") << std::string() << 0;
  }
  void rememberedName() {
    QFETCH(std::string, remembered);
    QFETCH(int, match);
    if (remembered == "Linked" && !links_) QSKIP("symbolic links cannot be made here");
    QCOMPARE(ScanModules(root_.string(), remembered).match, match);
  }

  void rootWithoutModulesGivesAnEmptyScan() {
    // This folder holds nothing at all, so it serves as a root that can be listed but has no
    // modules.
    const fs::path empty = root_ / "NoIni";
    const ModuleScan scan = ScanModules(empty.string(), "x");
    QVERIFY(scan.names.empty());
    QVERIFY(scan.paths.empty());
    QCOMPARE(scan.match, 0);
  }

  void unlistableRootThrows_data() {
    QTest::addColumn<std::string>("root");
    QTest::newRow("missing") << (root_ / "missing").string();
    // Listing a regular file as a directory fails with an error other than permission denied,
    // hence the same error number as for a missing root.
    QTest::newRow("a file") << (root_ / "readme.txt").string();
    QTest::newRow("empty path") << std::string();
  }
  void unlistableRootThrows() {
    QFETCH(std::string, root);
    try {
      ScanModules(root);
      QFAIL("no error");
    } catch (const torvane::TorvaneError& error) {
      QCOMPARE(error.number(), int(torvane::kErrPathAccess));
      QVERIFY(error.description().find(root) != std::string::npos);
    }
  }

 private:
  // Removes the whole tree when the test object is destroyed.
  QTemporaryDir dir_;
  fs::path root_;
  bool links_ = false;
};

QTEST_GUILESS_MAIN(ModuleListTest)
#include "module_list_test.moc"
