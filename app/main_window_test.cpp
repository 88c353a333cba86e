/*
 * Drives the real main window through its public accessors and its named child widgets, and checks
 * what a user would see: lists, console lines, editor texts, geometry and the files left for the
 * next start. Each test builds its own Harness, prepares folders and an ini file, and then opens a
 * window on them. The harness answers the folder chooser, the message box and the question in
 * place of modal dialogs, and records what was asked. Setup that the window reads at start-up has
 * to be written before h.Open. The layout tests call ComputeLayout directly, in twips, and the
 * window tests compare real widgets with the same figures.
 */
#include "app/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <stdexcept>

#include "app/about_window.h"
#include "app/code_editor.h"
#include "app/standard_dialogs.h"
#include "app/window_test_support.h"
#include "support/errors.h"
#include "support/program_folder.h"

namespace fs = std::filesystem;
using torvane::ConsoleLine;
using torvane::MainWindow;
using torvane::testing::Child;
using torvane::testing::Harness;
using torvane::testing::kSample;
using torvane::testing::kSeparator;
using torvane::testing::WriteFile;

namespace {

// A module root: two modules, a folder without module.ini, and the ordinary
// file startup wants to see before it lists the root.
fs::path MakeRoot(const fs::path& root, std::initializer_list<const char*> modules) {
  // create_directories accepts folders that are already there, so a test may call this on a root
  // that it has partly made. Textures gets no module.ini and must therefore never turn up in a
  // module list.
  fs::create_directories(root);
  for (const char* module : modules) {
    fs::create_directories(root / module);
    WriteFile(root / module / "module.ini", "x\r\n");
  }
  fs::create_directories(root / "Textures");
  WriteFile(root / "readme.txt", "x");
  return root;
}

// Reads the entries in the order shown, so comparing the result checks the sorting as well as the
// contents.
QStringList Items(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

// Builds the console lines expected in red. Comparing whole ConsoleLine values checks text,
// colour, order and number at once, so an extra line fails the test too.
std::vector<ConsoleLine> RedLines(std::initializer_list<std::string> texts) {
  std::vector<ConsoleLine> lines;
  for (const std::string& t : texts) lines.push_back({t, torvane::kRed});
  return lines;
}

// Shows the window at its inner design size and waits until it is laid out.
void ShowAtDesignSize(MainWindow& window) {
  // resize takes the size without the frame. The wait matters because a window manager may apply
  // the size later, and geometry or MsgLineMax read before then would belong to the old size. The
  // wait compares with the figures 21105 x 12345 written out, which also pins the two design
  // constants.
  window.resize(window.ToPixels(torvane::kDesignInnerWidthTwips), window.ToPixels(torvane::kDesignInnerHeightTwips));
  QTRY_COMPARE(window.size(), QSize(window.ToPixels(21105), window.ToPixels(12345)));
}

// Converts the edges and takes the width as their difference, instead of converting the width
// itself. Two controls that share an edge in twips then share it in pixels too, with no gap or
// overlap from rounding. At 15 twips a pixel, left 10350 and right 12450 give 690 and 830, so the
// width is 140.
QRect PixelRect(const MainWindow& window, QRectF twips) {
  const int l = window.ToPixels(twips.left()), t = window.ToPixels(twips.top());
  return QRect(l, t, window.ToPixels(twips.right()) - l, window.ToPixels(twips.bottom()) - t);
}

}  // namespace

// Lets std::string travel through QVariant, which the data columns and QFETCH of the tests below
// rely on.
Q_DECLARE_METATYPE(std::string)

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // The state with no remembered root. Open(false) leaves the window unshown, so the values read
  // here come from construction alone and not from a resize or show event.
  void startupWithoutModulePathIni() {
    Harness h;
    auto window = h.Open(false);
    QCOMPARE(window->windowTitle(), QStringLiteral("Torvane V1.0.0.0"));
    QCOMPARE(window->tables().IsDataLoaded, 0);
    QCOMPARE(Child<QComboBox>(*window, "ModuleList")->count(), 0);
    QVERIFY(window->ModRootPath().empty());
    QVERIFY(window->ModPath().empty());
    QVERIFY(window->console().lines().empty());
    QCOMPARE(window->console().MsgLineCount, 0);
    QCOMPARE(window->console().MsgLineMax, 0);  // not laid out before it is shown

    auto* ms = Child<QPlainTextEdit>(*window, "MsEditor");
    auto* txt = Child<QPlainTextEdit>(*window, "TxtEditor");
    QCOMPARE(ms->toPlainText(), QStringLiteral("#请在此输入MS代码"));
    QCOMPARE(txt->toPlainText(), kSample);
    for (const QPlainTextEdit* editor : {ms, txt}) {
      QCOMPARE(editor->lineWrapMode(), QPlainTextEdit::NoWrap);
      QCOMPARE(editor->font().pointSizeF(), 12.0);
    }
    QVERIFY(Child<QRadioButton>(*window, "NoLineBreaksOption")->isChecked());
    QVERIFY(!Child<QCheckBox>(*window, "WithCountOption")->isChecked());
    QVERIFY(!window->IsCrlf());
    QVERIFY(!window->IsCodeNum());
    QCOMPARE(Child<QComboBox>(*window, "ModuleList")->font().pointSizeF(), 15.75);
  }

  // Each row is the text of Module_path.ini: the root on the first line, the module's name on the
  // second. The placeholder {root} or {bare} is filled in by the test, because the temporary
  // folder is not known while the rows are built.
  void startupWithModulePathIni_data() {
    QTest::addColumn<std::string>("ini");  // {root}: a root holding Alpha and Beta
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("rootKept");
    const QStringList both{"Alpha", "Beta"};
    QTest::newRow("name matches") << std::string("{root}\r\nBeta\r\n") << both << 1 << true;
    // A known root with an unknown name falls back to the first entry, index 0, instead of leaving
    // nothing selected. The next row shows that the name is compared with its case: "beta" is not
    // "Beta", so Alpha is selected.
    QTest::newRow("name matches nothing") << std::string("{root}\r\nGamma\r\n") << both << 0 << true;
    QTest::newRow("name differs in case") << std::string("{root}\r\nbeta\r\n") << both << 0 << true;
    // A game's module root: module folders and nothing else.
    QTest::newRow("root of folders only") << std::string("{bare}\r\nBeta\r\n") << QStringList{"Beta"} << 0 << true;
    // These rows leave start-up without a root: no text at all, no second line, and a root that is
    // not on the disk. Nothing is listed, the index stays -1, and the root that was read is not
    // kept.
    QTest::newRow("empty file") << std::string() << QStringList() << -1 << false;
    QTest::newRow("one line") << std::string("{root}\r\n") << QStringList() << -1 << false;
    QTest::newRow("root missing") << std::string("{root}/gone\r\nBeta\r\n") << QStringList() << -1 << false;
  }
  void startupWithModulePathIni() {
    QFETCH(std::string, ini);
    QFETCH(QStringList, listed);
    QFETCH(int, selected);
    QFETCH(bool, rootKept);
    Harness h;
    // The modules are made in the order Beta, Alpha, while the expected list is Alpha, Beta. The
    // test would fail if the window listed them as they were created.
    const fs::path root = MakeRoot(h.workFolder() / "Modules", {"Beta", "Alpha"});
    // Modules but no ordinary file of its own.
    const fs::path bare = h.workFolder() / "Bare";
    fs::create_directories(bare / "Beta");
    WriteFile(bare / "Beta" / "module.ini", "x");
    const fs::path used = ini.find("{bare}") != std::string::npos ? bare : root;
    for (const char* key : {"{root}", "{bare}"}) {
      // 6 is the length of both placeholders. The rest of the line stays, so "{root}/gone" becomes
      // a path below the root that does not exist.
      if (const auto at = ini.find(key); at != std::string::npos) ini.replace(at, 6, used.string());
    }
    h.WriteIni(ini);

    auto window = h.Open(false);
    auto* combo = Child<QComboBox>(*window, "ModuleList");
    QCOMPARE(Items(combo), listed);
    QCOMPARE(combo->currentIndex(), selected);
    QCOMPARE(window->ModRootPath(), rootKept ? used.string() : std::string());
    if (selected >= 0) {
      // ModPath ends with a separator, unlike the root, so code that appends a file name to it
      // needs none of its own.
      QCOMPARE(window->ModPath(), (used / listed[selected].toStdString()).string() + kSeparator);
    } else {
      QVERIFY(window->ModPath().empty());
    }
    // The selection's lines were printed before the window was seen.
    QVERIFY(window->console().lines().empty());
    QCOMPARE(window->console().MsgLineCount, 0);
  }

  // Three places can name the module, and each step adds a stronger one: the shipped default
  // selects Alpha, the user's file in the config folder then selects Beta, and the file beside the
  // program brings Alpha back. A new window is opened each time because the choice is read at
  // start-up.
  void theConfigFolderHoldsTheChoiceWhereTheProgramFolderCannot() {
    Harness h;
    const fs::path root = MakeRoot(h.workFolder() / "Modules", {"Alpha", "Beta"});
    // The default a distributed copy ships counts until the user has a choice of their own.
    WriteFile(h.programFolder() / "Module_path.default.ini", root.string() + "\r\nAlpha\r\n");
    QCOMPARE(h.Open(false)->ModPath(), (root / "Alpha").string() + kSeparator);
    fs::create_directories(h.configFolder());
    WriteFile(h.configFolder() / "Module_path.ini", root.string() + "\r\nBeta\r\n");
    QCOMPARE(h.Open(false)->ModPath(), (root / "Beta").string() + kSeparator);
    h.WriteIni(root.string() + "\r\nAlpha\r\n");  // both there: the program folder's wins
    QCOMPARE(h.Open(false)->ModPath(), (root / "Alpha").string() + kSeparator);

    // A load writes beside the program while it can, else in the config folder.
    fs::remove(h.configFolder() / "Module_path.ini");
    if (!h.RememberExampleModule()) QSKIP("the example module is not in this checkout");
    // Taken before the load as the reference. The load must leave the same bytes beside the
    // program, and later write those same bytes into the config folder.
    const std::string exampleIni = torvane::testing::ReadFile(h.programFolder() / "Module_path.ini");
    auto window = h.Open(false);
    Child<QPushButton>(*window, "LoadButton")->click();
    QVERIFY(window->tables().IsReady());
    // The copy in the config folder was removed above, so finding one here would mean that the
    // load wrote to the wrong place although the program's folder could be written.
    QVERIFY(!fs::exists(h.configFolder() / "Module_path.ini"));
    QCOMPARE(torvane::testing::ReadFile(h.programFolder() / "Module_path.ini"), exampleIni);

    fs::permissions(h.programFolder(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // Asks the system instead of trusting the mode bits just cleared, since root may write
    // regardless of them. Without this check the test would fail for such a user instead of being
    // skipped.
    const bool readOnly = ::access(h.programFolder().string().c_str(), W_OK) != 0;
    if (readOnly) Child<QPushButton>(*window, "LoadButton")->click();
    // The write bit goes back before the skip and the comparisons, because QSKIP and a failed
    // QCOMPARE leave the function at once and the folder would stay read-only.
    fs::permissions(h.programFolder(), fs::perms::owner_write, fs::perm_options::add);
    if (!readOnly) QSKIP("mode bits do not stop this user's writes (root); the core's tests cover it");
    // Failing to write beside the program does not fail the load: the tables are ready, and the
    // choice is found in the config folder instead.
    QVERIFY(window->tables().IsReady());
    QCOMPARE(torvane::testing::ReadFile(h.configFolder() / "Module_path.ini"), exampleIni);
  }

  // The toolkit derives AppConfigLocation from the application's name, and a test program has a
  // name of its own. The name is set to Torvane just long enough to ask for the path, and it is
  // put back before the comparison because a failing one returns early.
  void theCommandLineFindsTheConfigFolderTheWindowUses() {
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Torvane"));
    const QString window = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QCoreApplication::setApplicationName(name);
    QCOMPARE(QString::fromStdString(torvane::UserConfigFolder()), QDir::toNativeSeparators(window));
  }

  // No answer is set for the chooser, so it reports a cancel, which is an empty path. The ini
  // selects Beta, the second entry, so that a handler that listed the root again and selected the
  // first would be noticed.
  void cancellingTheFolderChooserChangesNothing() {
    Harness h;
    const fs::path root = MakeRoot(h.workFolder() / "Modules", {"Alpha", "Beta"});
    h.WriteIni(root.string() + "\r\nBeta\r\n");
    auto window = h.Open();
    Child<QPushButton>(*window, "ChooseRootButton")->click();
    QCOMPARE(h.chooserTitles, QStringList{QStringLiteral("请选择Module目录")});
    QCOMPARE(Items(Child<QComboBox>(*window, "ModuleList")), (QStringList{"Alpha", "Beta"}));
    QCOMPARE(Child<QComboBox>(*window, "ModuleList")->currentIndex(), 1);
    QCOMPARE(window->ModRootPath(), root.string());
    QCOMPARE(window->ModPath(), (root / "Beta").string() + kSeparator);
    QVERIFY(window->console().lines().empty());
  }

  // Follows three clicks. The first is cancelled and starts nowhere. The second also starts
  // nowhere, since a cancel leaves no root behind, and picks Modules. The third starts at Modules.
  // The recorded starts are therefore empty, empty, root.
  void theFolderChooserOpensAtTheModuleRoot() {
    Harness h;
    auto window = h.Open();
    Child<QPushButton>(*window, "ChooseRootButton")->click();  // none yet: wherever the chooser likes
    const fs::path root = MakeRoot(h.workFolder() / "Modules", {"Alpha"});
    h.chooser = [&] { return root.string(); };
    Child<QPushButton>(*window, "ChooseRootButton")->click();
    Child<QPushButton>(*window, "ChooseRootButton")->click();
    QCOMPARE(h.chooserStarts, (QStringList{QString(), QString(), QString::fromStdString(root.string())}));
  }

  // A portable copy remembers the modules it ships with by a path relative to
  // the program's folder; the folder the program is started from plays no part.
  void aRelativeRootIsTakenFromTheProgramFolder() {
    Harness h;
    const fs::path root = MakeRoot(h.programFolder() / "examples" / "modules", {"Alpha", "Beta"});
    h.WriteIni("examples/modules\r\nBeta\r\n");
    const fs::path started = fs::current_path();
    // The working folder is moved to a place where this test has made no examples/modules. If the
    // window resolved the relative path against it, the module list would come out empty.
    fs::current_path(h.workFolder());
    auto window = h.Open(false);
    // Put back straight after the window has opened. The working folder belongs to the whole
    // process, and a comparison that fails further down would otherwise leave it changed for the
    // tests that follow.
    fs::current_path(started);
    QCOMPARE(Items(Child<QComboBox>(*window, "ModuleList")), (QStringList{"Alpha", "Beta"}));
    QCOMPARE(window->ModRootPath(), std::string("examples/modules"));  // written back as it was read
    // Resolved, the path is in the system's own form throughout.
    const auto native = [](const std::string& path) { return QDir::toNativeSeparators(QString::fromStdString(path)); };
    QCOMPARE(native(window->ModPath()), native((root / "Beta").string() + kSeparator));
    Child<QPushButton>(*window, "ChooseRootButton")->click();
    QCOMPARE(h.chooserStarts.size(), 1);
    // The chooser is given the resolved folder although ModRootPath keeps the relative text. A
    // relative start would be read against the working folder.
    QCOMPARE(native(h.chooserStarts[0].toStdString()), native(root.string()));
  }

  // A load with nothing selected has to stop before it touches anything: one red line, no tables,
  // no remembered choice on disk and both editors as they were.
  void loadingWithoutAModuleSaysWhatToDo() {
    Harness h;
    auto window = h.Open();
    const QString ms = Child<QPlainTextEdit>(*window, "MsEditor")->toPlainText();
    Child<QPushButton>(*window, "LoadButton")->click();
    QCOMPARE(window->console().lines(), RedLines({"没有选择MOD！请先点“选择MOD文件夹”，选中放MOD的文件夹。"}));
    QCOMPARE(window->tables().IsDataLoaded, 0);
    QVERIFY(!fs::exists(h.programFolder() / "Module_path.ini"));
    QCOMPARE(Child<QPlainTextEdit>(*window, "MsEditor")->toPlainText(), ms);
    QCOMPARE(Child<QPlainTextEdit>(*window, "TxtEditor")->toPlainText(), kSample);

    // A root without modules leaves the list empty: the same line.
    const fs::path empty = h.workFolder() / "Empty";
    fs::create_directories(empty / "NotAModule");
    h.chooser = [&] { return empty.string(); };
    Child<QPushButton>(*window, "ChooseRootButton")->click();
    // Emptied after the choosing, so that the count below covers the lines of this load and not
    // those of the choice.
    window->console().ClearConsole();
    Child<QPushButton>(*window, "LoadButton")->click();
    QCOMPARE(window->console().lines().size(), std::size_t{1});
  }

  // Starts from a remembered root with another module in it, so the test shows the old list, root
  // and selection being replaced. Gamma is made before Delta, yet Delta comes first and is the one
  // selected.
  void choosingARootListsItsModulesAndSelectsTheFirst() {
    Harness h;
    const fs::path first = MakeRoot(h.workFolder() / "First", {"Alpha"});
    h.WriteIni(first.string() + "\r\nAlpha\r\n");
    // No ordinary file here: the chooser lists it all the same.
    const fs::path chosen = h.workFolder() / "Chosen";
    for (const char* m : {"Gamma", "Delta"}) {
      fs::create_directories(chosen / m);
      WriteFile(chosen / m / "module.ini", "x");
    }
    h.chooser = [&] { return chosen.string(); };
    auto window = h.Open();
    Child<QPushButton>(*window, "ChooseRootButton")->click();
    auto* combo = Child<QComboBox>(*window, "ModuleList");
    QCOMPARE(Items(combo), (QStringList{"Delta", "Gamma"}));
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(window->ModRootPath(), chosen.string());
    QCOMPARE(window->ModPath(), (chosen / "Delta").string() + kSeparator);
    QCOMPARE(window->console().lines(),
             RedLines({"当前选择MOD：Delta", "MOD路径：" + (chosen / "Delta").string() + kSeparator}));
  }

  // The root and the visible list change, but ModPath and ModPaths keep their earlier values. In
  // this state the list box is empty while ModPaths still has entries, so an index into one must
  // not be used for the other.
  void choosingARootWithoutModulesKeepsTheSelectedModule() {
    Harness h;
    const fs::path root = MakeRoot(h.workFolder() / "Modules", {"Alpha", "Beta"});
    h.WriteIni(root.string() + "\r\nBeta\r\n");
    const fs::path empty = h.workFolder() / "Empty";
    fs::create_directories(empty / "NotAModule");
    h.chooser = [&] { return empty.string(); };
    auto window = h.Open();
    const std::vector<std::string> pathsBefore = window->ModPaths();
    Child<QPushButton>(*window, "ChooseRootButton")->click();
    QCOMPARE(Child<QComboBox>(*window, "ModuleList")->count(), 0);
    QCOMPARE(window->ModRootPath(), empty.string());
    QCOMPARE(window->ModPath(), (root / "Beta").string() + kSeparator);
    QCOMPARE(window->ModPaths(), pathsBefore);
    QVERIFY(window->console().lines().empty());
  }

  // A module chosen in place of the folder that holds it: told so in one red
  // line, and nothing else changes.
  void choosingAModuleItselfSaysToChooseItsParent() {
    // The chosen folder is recognised by the module.ini directly inside it. The outcome is
    // otherwise that of a root without modules: the list is emptied, the root becomes the chosen
    // folder, and the selected module with its paths stays.
    Harness h;
    const fs::path root = MakeRoot(h.workFolder() / "Modules", {"Alpha", "Beta"});
    h.WriteIni(root.string() + "\r\nBeta\r\n");
    const fs::path module = root / "Alpha";
    fs::create_directories(module / "Resource");  // a subfolder without module.ini, as modules have
    h.chooser = [&] { return module.string(); };
    auto window = h.Open();
    const std::vector<std::string> pathsBefore = window->ModPaths();
    Child<QPushButton>(*window, "ChooseRootButton")->click();
    QCOMPARE(Child<QComboBox>(*window, "ModuleList")->count(), 0);
    QCOMPARE(window->ModRootPath(), module.string());
    QCOMPARE(window->ModPath(), (root / "Beta").string() + kSeparator);
    QCOMPARE(window->ModPaths(), pathsBefore);
    QCOMPARE(window->console().lines(),
             RedLines({"所选的文件夹本身就是一个MOD（里面有module.ini），请选择放MOD的上一级文件夹。"}));
    // The remembered choice must not be overwritten by the mistaken one. Either there is no file,
    // or it still holds what the test wrote.
    QVERIFY(!fs::exists(h.programFolder() / "Module_path.ini") ||
            torvane::testing::ReadFile(h.programFolder() / "Module_path.ini") == root.string() + "\r\nBeta\r\n");
  }

  // One row for each kind of failure the handler has to tell apart. An error of the program's own
  // keeps its number, here 70. Any other exception becomes number 5 with its text in brackets, and
  // exhausted memory becomes number 7 with no added text.
  void errorsWhileChoosingEndInTheTwoRedLines_data() {
    QTest::addColumn<int>("mode");  // 0: a folder that cannot be listed; 1, 2: the chooser throws
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("number");
    QTest::newRow("unlistable") << 0 << QString() << 75;
    QTest::newRow("our error") << 1 << QStringLiteral("没有权限（x）") << 70;
    QTest::newRow("any exception") << 2 << QStringLiteral("无效的过程调用或参数（boom）") << 5;
    QTest::newRow("memory runs out") << 3 << QStringLiteral("内存不足") << 7;
  }
  void errorsWhileChoosingEndInTheTwoRedLines() {
    QFETCH(int, mode);
    QFETCH(QString, description);
    QFETCH(int, number);
    Harness h;
    const fs::path missing = h.workFolder() / "gone";
    // Runs inside the button's handler, so what it throws crosses the same code as a failure of
    // the real chooser. An exception must end there, because Qt does not support one passing
    // through its event handling.
    h.chooser = [&]() -> std::string {
      if (mode == 1) throw torvane::TorvaneError(torvane::kErrPermissionDenied, "x");
      if (mode == 2) throw std::runtime_error("boom");
      if (mode == 3) throw std::bad_alloc();
      return missing.string();
    };
    auto window = h.Open();
    Child<QPushButton>(*window, "ChooseRootButton")->click();
    // The first row leaves the description empty because it contains the temporary path, which is
    // not known until the harness exists.
    if (description.isEmpty()) description = QStringLiteral("路径/文件访问错误（%1）").arg(QString::fromStdString(missing.string()));
    QCOMPARE(window->console().lines(),
             RedLines({"出错了：" + description.toStdString(), "错误号：" + std::to_string(number)}));
    // The root is stored before the folder is listed, so it keeps the chosen path even though
    // listing failed.
    if (mode == 0) QCOMPARE(window->ModRootPath(), missing.string());
  }

  void selectingAModulePrintsTwoRedLines() {
    Harness h;
    const fs::path root = MakeRoot(h.workFolder() / "Modules", {"Alpha", "Beta"});
    h.WriteIni(root.string() + "\r\nAlpha\r\n");
    auto window = h.Open();
    auto* combo = Child<QComboBox>(*window, "ModuleList");
    combo->setFocus();
    // A key press makes the combo box emit its signals for a choice made by the user.
    // setCurrentIndex changes the entry without emitting activated, so it would not stand for the
    // same action.
    QTest::keyClick(combo, Qt::Key_Down);  // the user picks the next entry
    QCOMPARE(combo->currentIndex(), 1);
    QCOMPARE(window->ModPath(), (root / "Beta").string() + kSeparator);
    QCOMPARE(window->console().lines(),
             RedLines({"当前选择MOD：Beta", "MOD路径：" + (root / "Beta").string() + kSeparator}));
  }

  // The steps run on one window and build on each other: each expected pair is the state after
  // every click so far. Clicking a check box flips it, so the second click on the count option
  // turns it off again, while the two radio buttons exclude each other.
  void optionsFollowTheirControls() {
    Harness h;
    auto window = h.Open();
    auto* noBreaks = Child<QRadioButton>(*window, "NoLineBreaksOption");
    auto* breaks = Child<QRadioButton>(*window, "LineBreaksOption");
    auto* count = Child<QCheckBox>(*window, "WithCountOption");
    const struct {
      QAbstractButton* click;
      bool isCrlf, isCodeNum;
    } steps[] = {{breaks, true, false}, {count, true, true}, {noBreaks, false, true}, {count, false, false},
                 {breaks, true, false}};
    for (const auto& step : steps) {
      QTest::mouseClick(step.click, Qt::LeftButton);
      QCOMPARE(window->IsCrlf(), step.isCrlf);
      QCOMPARE(window->IsCodeNum(), step.isCodeNum);
      QCOMPARE(breaks->isChecked(), step.isCrlf);
      QCOMPARE(noBreaks->isChecked(), !step.isCrlf);
    }
  }

  // Works through the layout with plain numbers and no window. Across, a control starts 105 twips
  // after its neighbour: the list ends at 6840 + 3405 = 10245, so the module-system button starts
  // at 10350. The about button hangs on the right edge: 21105 - 120 - 1695 = 19290.
  void layoutFiguresAtTheDesignSize() {
    const torvane::FormLayout l = torvane::ComputeLayout(21105, 12345);
    QCOMPARE(l.aboutLeft, 19290.0);
    QCOMPARE(l.moduleListWidth, 3405.0);
    QCOMPARE(l.moduleSystemLeft, 10350.0);
    QCOMPARE(l.clearModuleSystemLeft, 12555.0);
    QCOMPARE(l.chooseRootLeft, 12960.0);
    QCOMPARE(l.loadLeft, 14640.0);
    QCOMPARE(l.blocksLeft, 16320.0);
    QCOMPARE(l.msCodeWidth, 14140.0);
    // The MS editor takes 0.48 of the height: 12345 * 0.48 = 5925.6. The strip follows at 720 +
    // 5925.6 = 6645.6, and the TXT editor 735 below that, at 7380.6. The editor then fills what is
    // left down to 130 above the bottom edge: 12215 - 7380.6 = 4834.4.
    QCOMPARE(l.msCodeHeight, 5925.6);
    QCOMPARE(l.frameTop, 6645.6);
    QCOMPARE(l.txtCodeTop, 7380.6);
    QCOMPARE(l.txtCodeWidth, 14140.0);
    QCOMPARE(l.txtCodeHeight, 4834.4);
    QCOMPARE(l.consoleHeight, 12105.0);
    QCOMPARE(l.msgLineMax, 65);
    QCOMPARE(l.txtCodeTop + l.txtCodeHeight, 12345.0 - 130);
    QCOMPARE(l.msCodeTop, 720.0);
    for (double top : {l.moduleSystemTop, l.chooseRootTop, l.loadTop, l.blocksTop, l.aboutTop}) QCOMPARE(top, 120.0);
    QCOMPARE(l.frameWidth, 14055.0);
    QCOMPARE(l.frameHeight, 615.0);
    for (std::size_t i = 0; i < torvane::kStripControls.size(); ++i) {
      QCOMPARE(l.strip[i], torvane::kStripControls[i].topLeft());
    }
    QCOMPARE(torvane::ComputeLayout(20000, 12000).msgLineMax, 63);
    QCOMPARE(torvane::ComputeLayout(20000, 20000).msgLineMax, 107);
    QCOMPARE(torvane::ComputeLayout(20000, 12344.6).msgLineMax, 65);  // the height is rounded to a twip first
    // The limit is not held at zero. A window without height gives -2, and code that uses
    // msgLineMax must expect a negative number.
    QCOMPARE(torvane::ComputeLayout(20000, 0).msgLineMax, -2);
  }

  // Every width from a few hundred pixels to the designed one, at a 1024 x
  // 768 screen's height: no control leaves the window or covers another,
  // each keeps its designed size, and the window gives up room only where
  // the designed row does not fit.
  void narrowWidthsKeepEveryControlInTheWindow() {
    // 768 pixels at 15 twips each. The loop below goes one pixel at a time from 601 pixels, 9015
    // twips, to 1407 pixels, 21105 twips, so a width at which a row starts to wrap cannot be
    // stepped over.
    const double H = 768 * 15;
    for (double W = 9015; W <= 21105; W += 15) {
      const torvane::FormLayout l = torvane::ComputeLayout(W, H);
      const QPointF frame(torvane::kOptionStrip.left(), l.frameTop);
      std::vector<std::pair<QString, QRectF>> controls = {
          {"ConsoleView", {120, 120, 6615, l.consoleHeight}},
          {"ModuleList", {6840, 120, l.moduleListWidth, 435}},
          {"ModuleSystemButton", {l.moduleSystemLeft, l.moduleSystemTop, l.moduleSystemWidth, 495}},
          {"ClearModuleSystemButton", {l.clearModuleSystemLeft, l.clearModuleSystemTop, 300, 495}},
          {"ChooseRootButton", {l.chooseRootLeft, l.chooseRootTop, 1575, 495}},
          {"LoadButton", {l.loadLeft, l.loadTop, 1575, 495}},
          {"BlocksButton", {l.blocksLeft, l.blocksTop, 1575, 495}},
          {"AboutButton", {l.aboutLeft, l.aboutTop, 1695, 495}},
          {"MsEditor", {6840, l.msCodeTop, l.msCodeWidth, l.msCodeHeight}},
          {"TxtEditor", {6840, l.txtCodeTop, l.txtCodeWidth, l.txtCodeHeight}},
      };
      // The strip's positions are relative to the strip. Adding its origin brings them into the
      // window's coordinates, so they can be compared with the other controls.
      for (std::size_t i = 0; i < torvane::kStripControls.size(); ++i) {
        controls.push_back({QStringLiteral("strip %1").arg(i),
                            QRectF(frame + l.strip[i], torvane::kStripControls[i].size())});
      }
      const QString at = QStringLiteral(" at W %1").arg(W);
      const QRectF strip(frame, QSizeF(l.frameWidth, l.frameHeight));
      // The strip is checked apart from the list because it contains its own controls and would
      // count as covering them.
      QVERIFY2(strip.right() <= W && strip.bottom() <= l.txtCodeTop, qPrintable("OptionStrip" + at));
      for (std::size_t i = 0; i < controls.size(); ++i) {
        const auto& [name, r] = controls[i];
        QVERIFY2(r.width() > 0 && r.height() > 0, qPrintable(name + " has no room" + at));
        QVERIFY2(r.left() >= 0 && r.right() <= W - 120 && r.bottom() <= H - 120, qPrintable(name + " leaves the window" + at));
        if (name.startsWith("strip")) QVERIFY2(strip.contains(r), qPrintable(name + " leaves Frame1" + at));
        // Starting at i + 1 tests each pair once and never a control against itself. Rectangles
        // that merely share an edge do not intersect, so neighbours may touch.
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
          QVERIFY2(!r.intersects(controls[j].second), qPrintable(name + " covers " + controls[j].first + at));
        }
      }
      if (W >= 20415) {  // the strip fits as designed
        QCOMPARE(l.frameHeight, 615.0);
        for (std::size_t i = 0; i < torvane::kStripControls.size(); ++i) {
          QCOMPARE(l.strip[i], torvane::kStripControls[i].topLeft());
        }
      }
      // 18210 is the narrowest width for a single top row. From the right, the edge margin, the
      // six buttons and their gaps take 9570, and the row starts at 6840, which leaves 18210 -
      // 16410 = 1800 for the list. Below that, controls move to a second row.
      if (W >= 18210) {  // the top row shrinks its list but stays one row
        QCOMPARE(l.msCodeTop, 720.0);
        QCOMPARE(l.aboutTop, 120.0);
      }
      // The editors give up height to the rows added above and below the
      // strip, never the strip's place: the TXT editor still ends where designed.
      QCOMPARE(l.frameTop, 720 + H * 0.48);
      QCOMPARE(l.txtCodeTop + l.txtCodeHeight, H - 130);
    }

    // At 1024 pixels the module list shares the top row with the
    // module-system pair only, and the strip's second group has a row of its own.
    const torvane::FormLayout l = torvane::ComputeLayout(1024 * 15, H);
    // 15360 - 120 - 6840 - 105 - 2505 = 5790 twips for the list. 2505 is the module-system button,
    // the gap and the × together: 2100 + 105 + 300.
    QCOMPARE(l.moduleListWidth, 1024 * 15 - 120 - 6840.0 - 105 - 2505);
    QCOMPARE(l.clearModuleSystemLeft + 300, 1024 * 15 - 120.0);
    QCOMPARE(l.moduleSystemTop, 120.0);
    // An added row is 600 twips high. The second row stands at 120 + 600 = 720 and pushes the MS
    // editor to 1320, and the strip grows from 615 to 1215 for its own second row.
    QCOMPARE(l.chooseRootTop, 720.0);
    QCOMPARE(l.aboutTop, 720.0);
    QCOMPARE(l.aboutLeft, 1024 * 15 - 120 - 1695.0);
    QCOMPARE(l.msCodeTop, 1320.0);
    QCOMPARE(l.frameHeight, 1215.0);
    QCOMPARE(l.strip[torvane::kStripFirstAction], QPointF(0, 720));
    QCOMPARE(l.strip[torvane::kStripFirstAction - 1], torvane::kClearConsoleButton.topLeft());
  }

  // Checks the step from layout figures to widgets. TwipsRect shows which place was asked for, and
  // geometry shows what the widget got. For the buttons inside the strip, both are relative to the
  // strip and not to the window.
  void controlsStandWhereTheLayoutPutsThem() {
    Harness h;
    auto window = h.Open();
    ShowAtDesignSize(*window);
    const torvane::FormLayout l = torvane::ComputeLayout(21105, 12345);
    const struct {
      const char* name;
      QRectF twips;
    } expected[] = {
        {"ConsoleView", {120, 120, 6615, l.consoleHeight}},
        {"ModuleList", {6840, 120, 3405, 435}},
        {"ModuleSystemButton", {10350, 120, 2100, 495}},
        {"ClearModuleSystemButton", {12555, 120, 300, 495}},
        {"ChooseRootButton", {12960, 120, 1575, 495}},
        {"LoadButton", {14640, 120, 1575, 495}},
        {"AboutButton", {l.aboutLeft, 120, 1695, 495}},
        {"MsEditor", {6840, 720, l.msCodeWidth, l.msCodeHeight}},
        {"OptionStrip", {6960, l.frameTop, 14055, 615}},
        {"TxtEditor", {6840, l.txtCodeTop, l.txtCodeWidth, l.txtCodeHeight}},
        {"MsToTxtButton", {6120, 120, 1215, 495}},
        {"TxtToMsButton", {7440, 120, 1215, 495}},
        {"TestButton", {10800, 120, 1335, 495}},
    };
    for (const auto& e : expected) {
      QWidget* control = Child<QWidget>(*window, e.name);
      QCOMPARE(window->TwipsRect(control), e.twips);
      QCOMPARE(control->geometry(), PixelRect(*window, e.twips));
    }
    const QStringList captions{"选择MOD文件夹", "载入MOD数据", "关于……", "清屏", "编译MS码", "编译TXT码", "Test"};
    const char* buttons[] = {"ChooseRootButton", "LoadButton", "AboutButton", "ClearConsoleButton", "MsToTxtButton", "TxtToMsButton", "TestButton"};
    for (int i = 0; i < captions.size(); ++i) QCOMPARE(Child<QPushButton>(*window, buttons[i])->text(), captions[i]);
    // The options keep their designed places where their captions fit and
    // grow where they do not, pushing 清屏 along, never into a neighbour.
    const std::pair<const char*, QRectF> options[] = {{"NoLineBreaksOption", {0, 240, 975, 255}},
                                                      {"LineBreaksOption", {1080, 240, 855, 255}},
                                                      {"WithCountOption", {2040, 240, 1095, 255}},
                                                      {"ClearConsoleButton", {3240, 120, 1215, 495}}};
    // The first place still free, carried along the group. A control stands at its designed left
    // or at this value, whichever is further right. With designed widths the two agree: 0 + 975 +
    // 105 = 1080. Were the first option 1000 wide, the next would start at 1105.
    double left = 0;
    for (const auto& [name, designed] : options) {
      auto* control = Child<QWidget>(*window, name);
      const QRectF twips = window->TwipsRect(control);
      QCOMPARE(twips.left(), std::max(left, designed.left()));
      QCOMPARE(twips.top(), designed.top());
      QCOMPARE(twips.height(), designed.height());
      QVERIFY(twips.width() >= designed.width());
      // Font widths differ between systems, so the test asks for room for the caption instead of a
      // fixed width.
      QVERIFY2(control->width() >= control->sizeHint().width(), name);
      QCOMPARE(control->geometry(), PixelRect(*window, twips));
      left = twips.right() + 105;
    }
    QVERIFY(left - 105 < 6120);  // the first group ends before 编译MS码
    QCOMPARE(Child<QRadioButton>(*window, "NoLineBreaksOption")->text(), QStringLiteral("不换行"));
    QCOMPARE(Child<QRadioButton>(*window, "LineBreaksOption")->text(), QStringLiteral("换行"));
    QCOMPARE(Child<QCheckBox>(*window, "WithCountOption")->text(), QStringLiteral("显示数字"));
    QCOMPARE(window->console().MsgLineMax, 65);
  }

  // What the window was closed with comes back at the next start: text
  // typed and never translated is not lost. Untouched samples are not kept.
  void theEditorsTextsComeBackAtTheNextStart() {
    // Three runs over the same folders. The blocks matter: each window is closed and destroyed
    // before the next one opens and reads what it left. The first run shows that untouched samples
    // write no file, and the second leaves the texts that the third must find.
    Harness h;
    {
      auto window = h.Open();
      window->close();
    }
    QVERIFY(!fs::exists(h.programFolder() / "Last_MS_code.txt"));
    QVERIFY(!fs::exists(h.programFolder() / "Last_TXT_code.txt"));
    {
      auto window = h.Open();
      // Holds a quoted name outside ASCII, a line break and a last line without one, so a loss in
      // encoding or line endings on the way through the file would show.
      Child<QPlainTextEdit>(*window, "MsEditor")->setPlainText(QStringLiteral("(assign, \":甲\", 1),\n# 未编译"));
      Child<QPlainTextEdit>(*window, "TxtEditor")->setPlainText(QStringLiteral("2133 2 1 0 "));
      window->close();
    }
    auto window = h.Open();
    QCOMPARE(Child<QPlainTextEdit>(*window, "MsEditor")->toPlainText(), QStringLiteral("(assign, \":甲\", 1),\n# 未编译"));
    QCOMPARE(Child<QPlainTextEdit>(*window, "TxtEditor")->toPlainText(), QStringLiteral("2133 2 1 0 "));
  }

  // Under a window manager the whole frame, title bar and borders too,
  // stands inside the screen's available area, however late the manager
  // decorates the window. Runs on the display scripts/with_window_manager.sh
  // makes.
  void theFrameFitsTheScreenUnderAWindowManager() {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || qEnvironmentVariableIsEmpty("TORVANE_WINDOW_MANAGER")) {
      QSKIP("needs an X display with a window manager (scripts/with_window_manager.sh)");
    }
    Harness h;
    h.screenArea = QGuiApplication::primaryScreen()->availableGeometry();
    auto window = h.Open();
    // The frame arrives with the manager; give it time to come and the
    // window time to fit.
    QTRY_VERIFY_WITH_TIMEOUT(window->frameGeometry() != window->geometry(), 5000);
    QTest::qWait(500);
    QVERIFY2(h.screenArea.contains(window->frameGeometry()),
             qPrintable(QStringLiteral("frame %1,%2 %3x%4 in %5x%6")
                            .arg(window->frameGeometry().x())
                            .arg(window->frameGeometry().y())
                            .arg(window->frameGeometry().width())
                            .arg(window->frameGeometry().height())
                            .arg(h.screenArea.width())
                            .arg(h.screenArea.height())));
  }

  // The sizes in both columns include the frame. Width and height are corrected separately: 1000 x
  // 900 becomes 1334 x 900, with its height left alone.
  void tooSmallAWindowSnapsBackToTheMinimum_data() {
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("expected");  // at 96 dpi: 20000 x 12000 twips are 1334 x 800 pixels, rounded up
    QTest::newRow("too narrow") << QSize(1000, 900) << QSize(1334, 900);
    QTest::newRow("too low") << QSize(1500, 500) << QSize(1500, 800);
    QTest::newRow("both") << QSize(200, 100) << QSize(1334, 800);
    QTest::newRow("just right") << QSize(1334, 800) << QSize(1334, 800);
    QTest::newRow("large") << QSize(1600, 1000) << QSize(1600, 1000);
  }
  void tooSmallAWindowSnapsBackToTheMinimum() {
    QFETCH(QSize, requested);
    QFETCH(QSize, expected);
    Harness h;
    auto window = h.Open();
    if (qAbs(window->pixelsPerTwip() - 1.0 / 15) > 1e-9) QSKIP("the figures are for a 96-dpi screen");
    // resize sets the inner size while the rows give the outer one, so the frame is taken off
    // first. Without this a decorated window would come out larger than the row says, and the
    // exact row of 1334 x 800 would no longer test the limit.
    const QSize frame = window->frameGeometry().size() - window->size();
    window->resize(requested - frame);
    QTRY_COMPARE(window->frameGeometry().size(), expected);
    // The layout followed the final size.
    QCOMPARE(window->console().MsgLineMax,
             torvane::ComputeLayout(window->width() * 15.0, window->height() * 15.0).msgLineMax);
  }

  void aSmallScreenHoldsTheWholeWindow_data() {
    QTest::addColumn<QRect>("area");  // the screen less its panels
    QTest::newRow("1366 x 768 with a panel") << QRect(0, 0, 1366, 728);
    QTest::newRow("1280 x 720, panel on the left") << QRect(60, 0, 1220, 720);
    QTest::newRow("second screen") << QRect(1920, 100, 1024, 700);
  }
  void aSmallScreenHoldsTheWholeWindow() {
    QFETCH(QRect, area);
    Harness h;
    // The area is handed to the window in place of the real screen's, and it has to be set before
    // Open, where the window is fitted. That is how the rows can describe screens that the test
    // machine does not have.
    h.screenArea = area;
    auto window = h.Open();
    if (qAbs(window->pixelsPerTwip() - 1.0 / 15) > 1e-9) QSKIP("the figures are for a 96-dpi screen");
    const QSize design(window->ToPixels(torvane::kDesignInnerWidthTwips), window->ToPixels(torvane::kDesignInnerHeightTwips));
    QTRY_VERIFY(area.contains(window->frameGeometry()));
    // A dimension that fits keeps its designed size.
    const QSize frame = window->frameGeometry().size() - window->size();
    if (design.width() + frame.width() <= area.width()) QCOMPARE(window->width(), design.width());
    if (design.height() + frame.height() <= area.height()) QCOMPARE(window->height(), design.height());

    // Dragged smaller, it snaps back no further than the screen allows.
    window->resize(200, 100);
    // The minimum itself is capped by the screen, each dimension for itself. For the area 1366 x
    // 728 it is 1334 x 728: the width keeps the usual minimum and the height gives way. Without
    // the cap the window would be forced back out of the screen.
    const QSize minimum = QSize(1334, 800).boundedTo(area.size());
    QTRY_COMPARE(window->frameGeometry().size(), minimum);
    QVERIFY(area.contains(window->frameGeometry()));
    QCOMPARE(window->console().MsgLineMax,
             torvane::ComputeLayout(window->width() * 15.0, window->height() * 15.0).msgLineMax);
  }

  // A window capped to a small screen, in either language: no control runs
  // past the window's edge or covers another, every caption fits its
  // control, and the top row keeps its designed places while they fit.
  void noControlLeavesASmallWindowOrCoversAnother_data() {
    QTest::addColumn<QRect>("area");
    QTest::newRow("1366 x 728: designed places") << QRect(0, 0, 1366, 728);
    QTest::newRow("1320 x 720") << QRect(0, 0, 1320, 720);
    QTest::newRow("1280 x 720") << QRect(0, 0, 1280, 720);
    QTest::newRow("1280 x 800, panel on the left") << QRect(60, 0, 1220, 800);
    QTest::newRow("1152 x 864") << QRect(0, 0, 1152, 824);
    QTest::newRow("1024 x 768") << QRect(0, 0, 1024, 728);
    QTest::newRow("1024 x 600") << QRect(0, 0, 1024, 600);
    QTest::newRow("800 x 600") << QRect(0, 0, 800, 600);
  }
  void noControlLeavesASmallWindowOrCoversAnother() {
    QFETCH(QRect, area);
    Harness h;
    h.screenArea = area;
    auto window = h.Open();
    QTRY_VERIFY(area.contains(window->frameGeometry()));
    const char* names[] = {"ConsoleView",       "ModuleList", "ModuleSystemButton", "ClearModuleSystemButton",
                           "ChooseRootButton", "LoadButton",  "BlocksButton", "SourceFormOption",
                           "AboutButton",    "MsEditor",       "NoLineBreaksOption",   "LineBreaksOption", "WithCountOption",
                           "ClearConsoleButton",   "MsToTxtButton",   "TxtToMsButton",    "LanguageButton", "TestButton",
                           "TxtEditor"};
    // The captions differ in length between the languages, so the same window has to pass twice.
    // ChooseLanguage is expected to lay the window out again before it returns, since the places
    // are read straight after it.
    for (const torvane::Language language : {torvane::Language::kChinese, torvane::Language::kEnglish}) {
      window->ChooseLanguage(language);
      const QString in = language == torvane::Language::kEnglish ? " (English)" : "";
      std::vector<std::pair<QString, QRect>> placed;
      for (const char* name : names) {
        const QWidget* control = Child<QWidget>(*window, name);
        // The option controls are children of the strip, so their own geometry starts at its
        // corner. mapTo gives positions in the window, where they can be compared with the rest.
        const QRect r(control->mapTo(window.get(), QPoint(0, 0)), control->size());
        QVERIFY2(window->rect().contains(r), qPrintable(name + QStringLiteral(" runs past the window") + in));
        for (const auto& [other, o] : placed) {
          QVERIFY2(!r.intersects(o), qPrintable(name + QStringLiteral(" covers ") + other + in));
        }
        placed.push_back({name, r});
        // Radio buttons and check boxes need their mark and text; a button
        // its text inside the bevel.
        if (const auto* b = qobject_cast<const QAbstractButton*>(control)) {
          // A push button's size hint includes padding that its designed width need not offer, so
          // buttons are held to the text plus 4 pixels. Check boxes and radio buttons use the
          // hint, because it counts the mark beside the text.
          const int needs = qobject_cast<const QPushButton*>(b) || qobject_cast<const QToolButton*>(b)
                                ? b->fontMetrics().horizontalAdvance(b->text()) + 4
                                : b->sizeHint().width();
          QVERIFY2(needs <= b->width(), qPrintable(QStringLiteral("%1 \"%2\" needs %3 pixels, has %4%5")
                                                       .arg(name, b->text()).arg(needs).arg(b->width()).arg(in)));
        }
      }
    }
    window->ChooseLanguage(torvane::Language::kChinese);

    // Only the module list gives up width; the buttons keep their size.
    QVERIFY(window->TwipsRect(Child<QWidget>(*window, "ModuleList")).width() >= torvane::kModuleListMinWidth);
    for (const char* button : {"ChooseRootButton", "LoadButton", "BlocksButton"}) {
      QCOMPARE(window->TwipsRect(Child<QWidget>(*window, button)).size(), QSizeF(1575, 495));
    }
    const double W = window->width() / window->pixelsPerTwip();
    const QRectF about = window->TwipsRect(Child<QWidget>(*window, "AboutButton"));
    QCOMPARE(about.right(), W - 120);
    // 19815 is the designed row added up: the blocks button ends at 16320 + 1575 = 17895, then a
    // gap of 105, the about button's 1695 and the margin of 120. At 96 dpi and without a frame,
    // 1366 pixels are 20490 twips and pass, while 1320 pixels are 19800 and just miss.
    if (W >= 19815) {  // 关于…… fits at its designed place: the whole row is as designed
      QCOMPARE(window->TwipsRect(Child<QWidget>(*window, "BlocksButton")), QRectF(16320, 120, 1575, 495));
      QCOMPARE(window->TwipsRect(Child<QWidget>(*window, "ModuleList")), QRectF(6840, 120, 3405, 435));
    }
  }

  void aLargeScreenShowsTheDesignedSizeInItsMiddle() {
    Harness h;
    auto window = h.Open();
    const QSize design(window->ToPixels(torvane::kDesignInnerWidthTwips), window->ToPixels(torvane::kDesignInnerHeightTwips));
    QCOMPARE(window->size(), design);
    const QPoint offset = window->frameGeometry().center() - h.screenArea.center();
    // Where the frame arrives after the window was placed (wine), the window
    // is centred without it and sits half a title bar low.
    const QSize frame = window->frameGeometry().size() - window->size();
    // manhattanLength adds the horizontal and vertical distance. The allowance is half the frame's
    // width and height plus 8 pixels: a frame that adds 4 by 30 pixels permits 8 + 17 = 25.
    QVERIFY2(offset.manhattanLength() <= 8 + (frame.width() + frame.height()) / 2,
             "centred on the screen, give or take its frame");
  }

  void aMaximizedWindowHasNoMinimum() {
    Harness h;
    auto window = h.Open(false);
    window->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QSize screen = window->screen()->availableGeometry().size();
    // On a screen at least as large as the minimum, a maximized window would satisfy the minimum
    // anyway and the test would show nothing.
    if (screen.width() >= window->ToPixels(20000) && screen.height() >= window->ToPixels(12000)) {
      QSKIP("the screen is larger than the minimum");
    }
    QTRY_VERIFY(window->isMaximized());
    QTRY_COMPARE(window->frameGeometry().size(), screen);
  }

  void consoleLineLimitFollowsTheWindowHeight() {
    Harness h;
    auto window = h.Open();
    ShowAtDesignSize(*window);
    torvane::Console& console = window->console();
    QCOMPARE(console.MsgLineMax, 65);
    for (int i = 1; i <= 66; ++i) console.Print("line " + std::to_string(i), torvane::kWhite);
    QCOMPARE(console.MsgLineCount, 66);
    console.Print("line 67", torvane::kWhite);
    QCOMPARE(console.MsgLineCount, 1);
    QCOMPARE(console.lines().front().text, std::string("line 67"));

    // A smaller window keeps fewer lines; the next line clears the console.
    for (int i = 0; i < 64; ++i) console.Print("x", torvane::kWhite);
    window->resize(window->width(), window->ToPixels(12000));
    QTRY_COMPARE(console.MsgLineMax, 63);
    console.Print("after", torvane::kGreen);
    QCOMPARE(console.MsgLineCount, 1);

    // The clear button empties it whatever room is left.
    console.Print("more", torvane::kGreen);
    Child<QPushButton>(*window, "ClearConsoleButton")->click();
    QVERIFY(console.lines().empty());
    QCOMPARE(console.MsgLineCount, 0);
  }

  // The text goes through the messageBox service, which the harness records as pairs of title and
  // text. Nothing modal opens, so click returns without help from a timer.
  void theTestButtonShowsItsMessage() {
    Harness h;
    auto window = h.Open();
    Child<QPushButton>(*window, "TestButton")->click();
    QCOMPARE(h.boxes.size(), 1);
    QCOMPARE(h.boxes[0].first, QStringLiteral("提示"));
    QCOMPARE(h.boxes[0].second, QStringLiteral("这只是个测试按钮。^-^ "));
    QVERIFY(window->console().lines().empty());
  }

  void theRealMessageBoxIsModalWithOneOkButton() {
    bool seen = false;
    // ShowMessageBox does not return until the box is closed, so the checks are queued beforehand
    // and run in the event loop of the box itself. They have to end by pressing OK, or the test
    // would never go on.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      seen = true;
      QCOMPARE(box->windowTitle(), QStringLiteral("出错了"));
      QCOMPARE(box->text(), QStringLiteral("函数：Str10to16\n错误代号：13"));
      QCOMPARE(box->buttons().size(), 1);
      QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
      box->button(QMessageBox::Ok)->click();
    });
    torvane::ShowMessageBox(nullptr, QStringLiteral("出错了"), QStringLiteral("函数：Str10to16\n错误代号：13"));
    // Proves that the queued checks ran. Without it, a call that returned without opening a box
    // would pass.
    QVERIFY(seen);
  }

  void theAboutWindowIsModalAndCentred() {
    Harness h;
    auto window = h.Open();
    ShowAtDesignSize(*window);
    bool seen = false;
    // Queued before the click for the same reason as with the message box: the click below returns
    // once the about window is closed, and the last step in here closes it.
    QTimer::singleShot(0, [&] {
      QWidget* about = QApplication::activeModalWidget();
      QVERIFY(about);
      seen = true;
      QCOMPARE(about->objectName(), QStringLiteral("AboutWindow"));
      QCOMPARE(about->windowTitle(), QStringLiteral("关于程序"));
      QCOMPARE(about->size(), QSize(window->ToPixels(6855), window->ToPixels(3705)));
      // Equal minimum and maximum sizes are what keep the user from resizing the window.
      QCOMPARE(about->minimumSize(), about->maximumSize());
      QVERIFY(!(about->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
      // Equal cache keys mean that the two icons share their contents, so this compares the icon
      // without comparing pixels.
      QCOMPARE(about->windowIcon().cacheKey(), window->windowIcon().cacheKey());
      const QPoint offset = about->frameGeometry().center() - window->frameGeometry().center();
      QVERIFY2(offset.manhattanLength() <= 2, "centred on the main window");
      const QString lines = about->findChild<QLabel*>(QStringLiteral("AboutText"))->text();
      const QStringList expected{"程序名称：Torvane", "当前版本：V1.0.0.0", "发布时间：2024年10月28日",
                                 "作    者：Brannoc"};
      QCOMPARE(lines.split('\n').mid(0, 4), expected);
      // The contact line is checked by its label alone, so its contents can change without
      // touching the test. The number of lines is fixed at 6.
      QVERIFY(lines.split('\n').at(4).startsWith(QStringLiteral("联系方式：")));
      QCOMPARE(lines.split('\n').at(5), QStringLiteral("许可协议：MIT 许可证"));
      QCOMPARE(lines.split('\n').size(), 6);
      QVERIFY(!about->findChild<QLabel*>(QStringLiteral("AboutPicture"))->pixmap().isNull());
      auto* close = about->findChild<QPushButton*>(QStringLiteral("CloseButton"));
      QCOMPARE(close->text(), QStringLiteral("关 闭"));
      close->click();
    });
    Child<QPushButton>(*window, "AboutButton")->click();
    QVERIFY(seen);
    QVERIFY(!QApplication::activeModalWidget());
  }

  void translatingBeforeALoadIsRefused_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("TXT to MS") << QStringLiteral("TxtToMsButton");
    QTest::newRow("MS to TXT") << QStringLiteral("MsToTxtButton");
  }
  // Both directions depend on the tables of a load. Without them, the handler stops at one red
  // line, and neither editor may be changed, not even the one that would have received the result.
  void translatingBeforeALoadIsRefused() {
    QFETCH(QString, button);
    Harness h;
    auto window = h.Open();
    Child<QPushButton>(*window, button.toLatin1().constData())->click();
    QCOMPARE(window->console().lines(), RedLines({"没有加载任何MOD！"}));
    QCOMPARE(Child<QPlainTextEdit>(*window, "MsEditor")->toPlainText(), QStringLiteral("#请在此输入MS代码"));
    QCOMPARE(Child<QPlainTextEdit>(*window, "TxtEditor")->toPlainText(), kSample);
  }

  // Each row is used in both directions: the editor's text to CRLF bytes and those bytes back to
  // the same text. The row with two leading breaks guards against merging empty lines, and the
  // last one against turning a no-break space into a plain one.
  void editorLineBreaksBecomeCrLfAndBack_data() {
    QTest::addColumn<QString>("editor");
    QTest::addColumn<std::string>("crlf");
    QTest::newRow("empty") << QString() << std::string();
    QTest::newRow("one line") << QStringLiteral("a b ") << std::string("a b ");
    QTest::newRow("lines") << QStringLiteral("a\nb\n") << std::string("a\r\nb\r\n");
    QTest::newRow("empty lines") << QStringLiteral("\n\nx") << std::string("\r\n\r\nx");
    QTest::newRow("wide characters") << QStringLiteral("“甲”\n") << std::string("“甲”\r\n");
    QTest::newRow("no-break space stays") << QStringLiteral("a\u00A0b") << std::string("a\u00A0b");
  }
  void editorLineBreaksBecomeCrLfAndBack() {
    QFETCH(QString, editor);
    QFETCH(std::string, crlf);
    QCOMPARE(torvane::EditorTextToCrLf(editor), crlf);
    QCOMPARE(torvane::CrLfToEditorText(crlf), editor);
    // A lone CR ends a line as well when text goes into an editor.
    QCOMPARE(torvane::CrLfToEditorText("a\rb"), QStringLiteral("a\nb"));
    // The document's own separators, as an editor's raw text holds them.
    QCOMPARE(torvane::EditorTextToCrLf(QStringLiteral("a\u2029b\u2028c")), std::string("a\r\nb\r\nc"));
    QPlainTextEdit edit;
    edit.setPlainText(QStringLiteral("x\ny\u00A0z\n"));
    // toRawText is used because toPlainText replaces no-break spaces with ordinary ones. The price
    // is that lines are divided by U+2029 instead of a newline, which is why the conversion has to
    // accept the separators checked above.
    QCOMPARE(torvane::EditorTextToCrLf(edit.document()->toRawText()), std::string("x\r\ny\u00A0z\r\n"));
  }

  // 导出源码… writes the loaded module's source into a folder the user
  // chooses, with the command line's rules on that folder, and stops where
  // the progress dialog is cancelled.
  void exportingSourceFollowsTheFolderRules() {
    Harness h;
    if (!h.RememberExampleModule()) QSKIP("the example module is not in this checkout");
    auto window = h.Open();
    auto* exportButton = window->findChild<QAction*>(QStringLiteral("ExportSourceAction"));
    QVERIFY(exportButton != nullptr);
    exportButton->trigger();
    QCOMPARE(window->console().lines(), RedLines({"没有加载任何MOD！"}));
    // The refusal comes before the chooser opens, so the user is not asked for a folder that could
    // not be used.
    QVERIFY(h.chooserTitles.isEmpty());

    Child<QPushButton>(*window, "LoadButton")->click();
    QVERIFY(window->tables().IsReady());
    // ModPath ends with a separator and a chooser's answer does not, so the last character is
    // dropped to form the path a user would really pick.
    const std::string module = window->ModPath().substr(0, window->ModPath().size() - 1);
    const auto lastLine = [&] { return QString::fromStdString(window->console().lines().back().text); };
    const auto countLines = [&](const char* start) {
      int n = 0;
      // rfind with position 0 can match at the start alone, so this counts the lines that begin
      // with the text and not those that merely contain it.
      for (const ConsoleLine& line : window->console().lines()) n += line.text.rfind(start, 0) == 0;
      return n;
    };

    // Cancelling the chooser does nothing; the module's own folder is refused.
    const std::size_t before = window->console().lines().size();
    exportButton->trigger();
    QCOMPARE(window->console().lines().size(), before);
    h.chooser = [&] { return module; };
    exportButton->trigger();
    QVERIFY2(lastLine().startsWith(QStringLiteral("导出源码失败！不能写入MOD文件夹")), qPrintable(lastLine()));
    QCOMPARE(window->console().lines().back().colour, torvane::kRed);

    // A new folder: a line per file with its records, the bar over the files.
    const fs::path out = h.workFolder() / "source";
    h.chooser = [&] { return torvane::PathUtf8(out); };
    // Clears the earlier messages, so the count of written files below belongs to this export.
    Child<QPushButton>(*window, "ClearConsoleButton")->click();
    exportButton->trigger();
    QVERIFY(fs::exists(out / "module_troops.py"));
    QVERIFY(fs::exists(out / "variables.txt"));
    // The example module holds records the decompile refuses; the rest is
    // in place all the same.
    QVERIFY2(lastLine().startsWith(QStringLiteral("导出源码完成！")) ||
                 lastLine().startsWith(QStringLiteral("导出源码未全部完成：")),
             qPrintable(lastLine()));
    QVERIFY(countLines("已写出module_") >= 10);
    auto* bar = Child<QProgressDialog>(*window, "ExportProgress");
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(bar->maximum() > 10);
    // Nothing was asked while the folder was new. This is the starting point for the counts of 1
    // and 2 that follow.
    QVERIFY(h.questions.isEmpty());

    // Again into it: the user is asked first, and No leaves it alone.
    const std::string troops = torvane::testing::ReadFile(out / "module_troops.py");
    // A marker the export would never write. After No it must still be there, and after Yes the
    // file must equal the text saved from the first export, which shows that it was really
    // replaced.
    WriteFile(out / "module_troops.py", "mine");
    h.answer = [] { return false; };
    exportButton->trigger();
    QCOMPARE(h.questions.size(), 1);
    QCOMPARE(torvane::testing::ReadFile(out / "module_troops.py"), std::string("mine"));
    h.answer = [] { return true; };
    exportButton->trigger();
    QCOMPARE(h.questions.size(), 2);
    QCOMPARE(torvane::testing::ReadFile(out / "module_troops.py"), troops);

    // Cancel at the first file: a new folder is never put in place.
    const fs::path stopped = h.workFolder() / "stopped";
    h.chooser = [&] { return torvane::PathUtf8(stopped); };
    // The export runs inside trigger, so the cancel is queued first and arrives while the export
    // lets events through. Dialogs of earlier exports may still be children of the window under
    // the same name, hence the search over them and the test for the visible one.
    QTimer::singleShot(0, window.get(), [&] {
      for (auto* dialog : window->findChildren<QProgressDialog*>(QStringLiteral("ExportProgress"))) {
        if (dialog->isVisible()) dialog->cancel();
      }
    });
    exportButton->trigger();
    QVERIFY(!fs::exists(stopped));
    QVERIFY(lastLine().startsWith(QStringLiteral("导出源码失败！")));
    QCOMPARE(window->console().lines().back().colour, torvane::kRed);
  }

  // The module-system folder and the form are the user's until changed:
  // chosen, a loaded module is loaded again with the folder's constants;
  // both come back at the next start; the × drops the folder at once.
  void theModuleSystemChoicesAreRememberedAndCleared() {
    Harness h;
    if (!h.RememberExampleModule()) QSKIP("the example module is not in this checkout");
    const fs::path folder = h.workFolder() / "ms";
    fs::create_directories(folder);
    WriteFile(folder / "module_constants.py", "my_speed = 7 * 24\n");
    const std::string chosen = torvane::PathUtf8(folder);
    h.chooser = [&] { return chosen; };
    // Reads the constant from the loaded tables. The module itself does not define my_speed, so an
    // empty answer means that the folder was not read, and "168", which is 7 * 24, means that it
    // was read and the product worked out.
    auto speed = [](const MainWindow& w) { return std::string(torvane::Lookup(*w.tables().dicNameToCode, "my_speed")); };
    {
      auto window = h.Open();
      auto* clear = Child<QPushButton>(*window, "ClearModuleSystemButton");
      QVERIFY(!clear->isEnabled());
      Child<QPushButton>(*window, "LoadButton")->click();
      QVERIFY(window->tables().IsReady());
      QCOMPARE(speed(*window), "");
      Child<QPushButton>(*window, "ModuleSystemButton")->click();
      QCOMPARE(window->ModuleSystemFolder(), chosen);
      // There was no second press of the load button: choosing the folder has already loaded the
      // module again.
      QCOMPARE(speed(*window), "168");
      QVERIFY(clear->isEnabled());
      QVERIFY(Child<QPushButton>(*window, "ModuleSystemButton")->toolTip().contains(QString::fromStdString(chosen)));
      Child<QCheckBox>(*window, "SourceFormOption")->click();
      QVERIFY(window->IsSourceForm());
      // In the module-system form a quick string is its text.
      Child<QPlainTextEdit>(*window, "TxtEditor")->setPlainText(QStringLiteral("1106 2 1585267068834414592 0 "));
      Child<QPushButton>(*window, "TxtToMsButton")->click();
      QCOMPARE(Child<QPlainTextEdit>(*window, "MsEditor")->toPlainText(),
               QStringLiteral("(display_message,\"@Next_Page\",0x0),\n"));
      // The tooltip says what that form writes; the default form's does not.
      auto* txt = Child<torvane::CodeEditor>(*window, "TxtEditor");
      // Position 8 lies in the third number: "1106 2 " takes positions 0 to 6, and the number
      // starts at 7. The tooltip must show the text that the translation above wrote.
      QVERIFY(txt->toolTipText(8).endsWith(QStringLiteral("\n源码格式写作：\"@Next_Page\"")));
      Child<QCheckBox>(*window, "SourceFormOption")->click();
      QVERIFY(!txt->toolTipText(8).contains(QStringLiteral("源码格式")));
      // The third click leaves the option on, and this is the state that the file and the next
      // window are checked for.
      Child<QCheckBox>(*window, "SourceFormOption")->click();
      window->close();
    }
    // Two lines: the folder, then 1 for the module-system form.
    QCOMPARE(torvane::testing::ReadFile(h.programFolder() / "Module_system.ini"), chosen + "\r\n1\r\n");
    auto window = h.Open();
    QCOMPARE(window->ModuleSystemFolder(), chosen);
    QVERIFY(window->IsSourceForm());
    QVERIFY(Child<QCheckBox>(*window, "SourceFormOption")->isChecked());
    Child<QPushButton>(*window, "LoadButton")->click();
    QCOMPARE(speed(*window), "168");
    Child<QPushButton>(*window, "ClearModuleSystemButton")->click();
    QVERIFY(window->ModuleSystemFolder().empty());
    // Clearing the folder loads the module again as well, so the constant disappears from the
    // tables without another press of the load button.
    QCOMPARE(speed(*window), "");
    QVERIFY(!Child<QPushButton>(*window, "ClearModuleSystemButton")->isEnabled());
    // The folder's line stays, but empty, so that the form remains on the second line. Dropping
    // the line would make the 1 be read as a folder.
    QCOMPARE(torvane::testing::ReadFile(h.programFolder() / "Module_system.ini"), std::string("\r\n1\r\n"));
  }

  void endToEndOnTheExampleModule() {
    const fs::path root = fs::path(TORVANE_SOURCE_DIR) / "examples" / "modules";
    Harness h;
    if (!h.RememberExampleModule()) QSKIP("the example module is not in this checkout");
    auto window = h.Open();
    ShowAtDesignSize(*window);
    QCOMPARE(Child<QComboBox>(*window, "ModuleList")->currentText(), QStringLiteral("Example"));
    QCOMPARE(window->ModPath(), (root / "Example").string() + kSeparator);

    Child<QPushButton>(*window, "LoadButton")->click();
    QVERIFY(window->tables().IsReady());
    QCOMPARE(window->console().lines().back().colour, torvane::kRed);  // the closing dashes

    auto* ms = Child<QPlainTextEdit>(*window, "MsEditor");
    auto* txt = Child<QPlainTextEdit>(*window, "TxtEditor");
    Child<QPushButton>(*window, "TxtToMsButton")->click();
    QCOMPARE(ms->toPlainText(), QStringLiteral("(troop_get_slot,\":var_0\",\"trp_coast_crossbowman_2\",slot_troop_age),\n"));
    QCOMPARE(window->console().lines().back().colour, torvane::kGreen);

    // Emptied first, so the sample found afterwards can only come from translating the MS editor's
    // text back. This makes it a full round trip.
    txt->clear();
    Child<QPushButton>(*window, "MsToTxtButton")->click();
    QCOMPARE(txt->toPlainText(), kSample);
    QVERIFY(h.boxes.isEmpty());

    // Either translation replaces the other editor's text as one edit:
    // Ctrl+Z brings back what the user had there, Ctrl+Shift+Z the result.
    const QString msLine = QStringLiteral("(troop_get_slot,\":var_0\",\"trp_coast_crossbowman_2\",slot_troop_age),\n");
    const struct {
      const char* button;
      QPlainTextEdit* from;
      QString source;
      QPlainTextEdit* to;
      QString typed;
    } replaced[] = {{"TxtToMsButton", txt, kSample, ms, QStringLiteral("# mine\n(assign, \":x\", 1),\n\nlast")},
                    {"MsToTxtButton", ms, msLine, txt, QStringLiteral("1 2\n3 ")}};
    // setPlainText clears the undo history, so the setup leaves nothing to undo, and the old text
    // is then typed key by key as a user would do it. One Ctrl+Z must undo the whole translation:
    // if it were a deletion followed by an insertion, the first undo would show an empty editor.
    for (const auto& r : replaced) {
      r.from->setPlainText(r.source);
      r.to->setPlainText(QString());
      r.to->setFocus();
      const QStringList lines = r.typed.split('\n');
      for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) QTest::keyClick(r.to, Qt::Key_Return);
        QTest::keyClicks(r.to, lines[i]);
      }
      // Read back from the editor instead of taken from the table, so the undo is compared with
      // what the editor really held.
      const QString typed = r.to->toPlainText();
      Child<QPushButton>(*window, r.button)->click();
      const QString result = r.to->toPlainText();
      // If the result equalled the typed text, the undo and redo checks would pass without showing
      // anything.
      QVERIFY(result != typed);
      r.to->setFocus();
      QTest::keyClick(r.to, Qt::Key_Z, Qt::ControlModifier);
      QCOMPARE(r.to->toPlainText(), typed);
      QTest::keyClick(r.to, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
      QCOMPARE(r.to->toPlainText(), result);
      QTest::keyClick(r.to, Qt::Key_Z, Qt::ControlModifier);
      QCOMPARE(r.to->toPlainText(), typed);
    }
    ms->setPlainText(msLine);
    txt->setPlainText(kSample);

    // A line that fails is marked in the MS editor, and the TXT editor keeps its text.
    ms->setPlainText(ms->toPlainText() + QStringLiteral("(no_such_operation, 1),\n"));
    Child<QPushButton>(*window, "MsToTxtButton")->click();
    QCOMPARE(txt->toPlainText(), kSample);
    auto* marked = static_cast<torvane::CodeEditor*>(ms);
    QVERIFY(marked->HasFaultMark());
    QCOMPARE(marked->faultMark().cursor.block().text(), QStringLiteral("(no_such_operation, 1),"));

    window->close();
    // Closing releases the loaded tables while the window object still exists, so code that runs
    // after the close cannot count on them.
    QVERIFY(!window->tables().HasMaps());
  }
};

// Supplies main with an application object and runs the private slots as tests. A slot whose name
// ends in _data is not a test but fills the rows for its namesake. The class is declared in a
// source file, so the generated moc code has to be included after it.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
