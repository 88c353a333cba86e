/*
 * Drives the chooser through a real main window, pressing buttons and keys as a user would, and
 * judges the outcome by the console, the editors and the files written. Harness supplies the work
 * folder and answers in place of the folder dialog and the yes/no question, recording what was
 * asked. Most tests start from Loaded, which opens a window and loads a module into it, and skip
 * themselves when the example module is absent. Written blocks go to a folder of the harness and
 * are read back from there.
 */
#include "app/block_chooser.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "app/code_editor.h"
#include "app/main_window.h"
#include "app/window_test_support.h"
#include "moddata/block_files.h"

namespace fs = std::filesystem;
using torvane::BlockChooser;
using torvane::CodeEditor;
using torvane::MainWindow;
using torvane::testing::Child;
using torvane::testing::Harness;
using torvane::testing::ReadFile;

namespace {

QString Text(const CodeEditor* editor) { return editor->document()->toPlainText(); }
void Press(const QObject& w, const char* button) { Child<QPushButton>(w, button)->click(); }
// Needs at least one console line, since back() on an empty list is undefined.
std::string LastLine(const MainWindow& w) { return w.console().lines().back().text; }

// Opens the block named `name` exactly, as the user would with the filter.
void OpenBlock(BlockChooser& chooser, const QString& name) {
  // The name is split at its blanks like any filter: "…/trigger 0 (-60)" becomes three words.
  // Another block could contain them all and come first, hence the check after Enter.
  chooser.SetFilter(name);
  QTest::keyClick(Child<QLineEdit>(chooser, "BlockFilter"), Qt::Key_Return);
  if (chooser.shownBlock() != name) qFatal("the block did not open");
}

const fs::path kExampleModule = fs::path(TORVANE_SOURCE_DIR) / "examples" / "modules" / "Example";

}  // namespace

class BlockChooserTest : public QObject {
  Q_OBJECT

  // A shown window with the example module (or, given `module`, another
  // module of the same root form) loaded; null without the example module.
  std::unique_ptr<MainWindow> Loaded(Harness& h, const fs::path& module = kExampleModule) {
    if (!h.RememberExampleModule()) return nullptr;
    // The ini takes the parent folder and the module's own folder name on separate lines, so a
    // module at mods/Broken gives "mods" and "Broken". It is written before the window opens.
    h.WriteIni(module.parent_path().string() + "\r\n" + module.filename().string() + "\r\n");
    auto window = h.Open();
    Press(*window, "LoadButton");
    // QVERIFY returns without a value and so cannot be used in a function that returns a pointer;
    // qFatal ends the run instead.
    if (!window->tables().IsReady()) qFatal("the module did not load");
    return window;
  }

 private slots:
  void theChooserWaitsForALoad() {
    Harness h;
    if (!h.RememberExampleModule()) QSKIP("the example module is not in this checkout");
    auto window = h.Open();
    Press(*window, "BlocksButton");
    QCOMPARE(LastLine(*window), std::string("没有加载任何MOD！"));
    // Without a module the button only reports to the console and no chooser is created.
    QVERIFY(window->blockChooser() == nullptr);
  }

  void aChosenBlockIsTranslatedAndWrittenBack() {
    Harness h;
    auto window = Loaded(h);
    if (!window) QSKIP("the example module is not in this checkout");
    Press(*window, "BlocksButton");
    BlockChooser* chooser = window->blockChooser();
    QVERIFY(chooser != nullptr && chooser->isVisible());
    QCOMPARE(LastLine(*window), std::string("成功读取代码块共19个。"));
    // With an empty filter the visible count equals the number of blocks read.
    QCOMPARE(chooser->VisibleBlockCount(), 19);
    auto* tree = Child<QTreeWidget>(*chooser, "BlockTree");
    QCOMPARE(tree->topLevelItemCount(), 11);
    // Rows keep a fixed order of files, and a missing file still has its row, so the tests can
    // address files by index.
    QCOMPARE(tree->topLevelItem(6)->text(0), QStringLiteral("presentations.txt（2个块）"));
    QCOMPARE(tree->topLevelItem(5)->text(0), QStringLiteral("conversation.txt（没有此文件）"));
    // Nothing has been opened yet, so there is no block to write back.
    QVERIFY(!Child<QPushButton>(*chooser, "WriteBackButton")->isEnabled());

    // Typing filters; every word must be in the name; Enter opens the first.
    auto* filter = Child<QLineEdit>(*chooser, "BlockFilter");
    // Upper case shows that case is ignored. Of the two blocks in presentations.txt only
    // prsnt_game_credits contains both words; prsnt_town_menu lacks "game", which gives the 1/2
    // below.
    QTest::keyClicks(filter, QStringLiteral("PRSNT game"));
    QCOMPARE(chooser->VisibleBlockCount(), 1);
    QVERIFY(tree->topLevelItem(0)->isHidden());
    QVERIFY(!tree->topLevelItem(6)->isHidden());
    QCOMPARE(tree->topLevelItem(6)->text(0), QStringLiteral("presentations.txt（1/2个块）"));
    CodeEditor* txt = Child<CodeEditor>(*window, "TxtEditor");
    CodeEditor* ms = Child<CodeEditor>(*window, "MsEditor");
    // Kept to show that opening a block replaces the editor's text as a single undoable change.
    const QString before = Text(txt);
    QTest::keyClick(filter, Qt::Key_Return);
    const QString name = QStringLiteral("presentations.txt/prsnt_game_credits[0]/trigger 0 (-60)");
    QCOMPARE(chooser->shownBlock(), name);
    // 显示数字 is off: the block without its count, translated.
    QCOMPARE(Text(txt), QStringLiteral("2133 2 144115188075855875 0 "));
    QVERIFY(Text(ms).startsWith(QStringLiteral("(assign,")));
    // rfind with position 0 can match only at the start, so a result of 0 means the line begins
    // with this text.
    QCOMPARE(LastLine(*window).rfind("成功编译1条txt代码", 0), 0u);
    txt->undo();
    QCOMPARE(Text(txt), before);  // one undo step away

    // With 显示数字 the count comes along.
    Child<QCheckBox>(*window, "WithCountOption")->click();
    filter->clear();
    QCOMPARE(chooser->VisibleBlockCount(), 19);
    chooser->SetFilter(QStringLiteral("tableau_game_character_sheet"));
    QTest::keyClick(filter, Qt::Key_Return);
    // The leading 1 is the number of operations, the part left out while the option was off.
    QCOMPARE(Text(txt), QStringLiteral("1 21 1 1224979098644774912 "));

    // An empty block empties the MS editor rather than leave another's code.
    chooser->SetFilter(QStringLiteral("mnu_camp[2]"));
    QTest::keyClick(filter, Qt::Key_Return);
    // With the option still on, a block without operations is its bare count.
    QCOMPARE(Text(txt), QStringLiteral("0 "));
    QCOMPARE(Text(ms), QString());

    // Written back: the MS editor's code in place of the shown block, into
    // the folder chosen, never into the module's own.
    chooser->SetFilter(QStringLiteral("prsnt_town_menu"));
    QTest::keyClick(filter, Qt::Key_Return);
    // Setting the text this way still counts as editing the shown block, so the write-back below
    // is accepted.
    ms->setPlainText(QStringLiteral("(assign, reg0, 1),\n(assign, reg1, 2),\n"));
    const fs::path out = h.workFolder() / "patched";
    // Answers the folder dialog; `out` is captured by reference and must outlive the presses that
    // use it.
    h.chooser = [&] { return out.string(); };
    QVERIFY(Child<QPushButton>(*chooser, "WriteBackButton")->isEnabled());
    Press(*chooser, "WriteBackButton");
    // On failure the last console line is printed, which carries the program's own reason.
    QVERIFY2(fs::exists(out / "presentations.txt"), LastLine(*window).c_str());
    // The folder chooser opens first beside the module, then where it wrote.
    const auto native = [](const fs::path& path) { return QDir::toNativeSeparators(QString::fromStdString(path.string())); };
    QCOMPARE(QDir::toNativeSeparators(h.chooserStarts.last()), native(kExampleModule.parent_path()));
    QCOMPARE(LastLine(*window).rfind("已写入" + (out / "presentations.txt").string(), 0), 0u);
    // Reading the result with the program's own reader shows that the file is still well formed
    // after a block of another length was put in.
    const torvane::BlockFile back =
        torvane::ReadBlockFile("presentations.txt", ReadFile(out / "presentations.txt"), {});
    QVERIFY(!back.error);
    // The count 2 comes first, then each operation: "(assign, reg0, 1)" is written as 2133, its 2
    // operands, 72057594037927936 for reg0 and the value 1. reg1 is one higher.
    QCOMPARE(std::string(back.Text(back.blocks[1])), std::string("2 2133 2 72057594037927936 1 2133 2 72057594037927937 2 "));
    // The neighbouring block must come through unchanged.
    QCOMPARE(std::string(back.Text(back.blocks[0])), std::string("1 2133 2 144115188075855875 0 "));

    const std::string moduleFile = ReadFile(kExampleModule / "presentations.txt");
    // The added "." spells the module's folder differently, so a refusal based on comparing plain
    // path strings would not be enough.
    h.chooser = [&] { return (kExampleModule / ".").string(); };
    Press(*chooser, "WriteBackButton");
    // The dialog now starts where the last successful write went.
    QCOMPARE(QDir::toNativeSeparators(h.chooserStarts.last()), native(out));
    QCOMPARE(LastLine(*window), std::string("写回失败！不能写入MOD文件夹或其中的文件夹，请另选一个文件夹。"));
    QCOMPARE(ReadFile(kExampleModule / "presentations.txt"), moduleFile);

    // Code that does not compile marks its line and writes nothing more.
    ms->setPlainText(QStringLiteral("(assign, reg0, 1),\n(no_such_operation, 1),\n"));
    const std::string written = ReadFile(out / "presentations.txt");
    h.chooser = [&] { return out.string(); };
    Press(*chooser, "WriteBackButton");
    QVERIFY(ms->HasFaultMark());
    QCOMPARE(ReadFile(out / "presentations.txt"), written);
  }

  // The steps of a user who opened one block and then put another block's
  // code into the MS editor: 写回文件… refuses to write it over the first.
  void aReplacedMsEditorIsNotWrittenOverTheShownBlock() {
    const fs::path native = fs::path(TORVANE_SHARED_DIR) / "modules" / "Native";
    if (!fs::exists(native / "module.ini")) QSKIP("no real module beside the checkout");
    Harness h;
    auto window = Loaded(h, native);
    // Loaded wants the example module even when another one is given, so null is possible here
    // too.
    if (!window) QSKIP("the example module is not in this checkout");
    // F8 opens the chooser just as the button does.
    QTest::keyClick(window.get(), Qt::Key_F8);
    BlockChooser* chooser = window->blockChooser();
    QVERIFY(chooser != nullptr);
    const QString name = QStringLiteral("scripts.txt/script_game_enable_cheat_menu[7]");
    OpenBlock(*chooser, name);
    QVERIFY(window->MsHoldsShownBlock());
    // Another script's TXT code pasted into the TXT editor and compiled.
    const auto [file, other] = chooser->module().Find("scripts.txt/script_game_start[0]");
    QVERIFY(other != nullptr && other->operations > 8);
    std::string_view otherText = file->Text(*other);
    // Drops the count and its blank, turning "1 2133 2 …" into "2133 2 …", the form the TXT editor
    // shows while the count option is off.
    otherText.remove_prefix(otherText.find(' ') + 1);
    CodeEditor* txt = Child<CodeEditor>(*window, "TxtEditor");
    QApplication::clipboard()->setText(QString::fromUtf8(otherText.data(), static_cast<qsizetype>(otherText.size())));
    txt->selectAll();
    txt->paste();
    // F6 compiles the TXT editor into the MS editor, replacing the code that belonged to the shown
    // block.
    QTest::keyClick(window.get(), Qt::Key_F6);
    QVERIFY(!window->MsHoldsShownBlock());
    const fs::path out = h.workFolder() / "patched";
    h.chooser = [&] { return out.string(); };
    Press(*chooser, "WriteBackButton");
    QCOMPARE(LastLine(*window), "写回失败！MS代码框中已不是块" + name.toStdString() +
                                    "的代码，请在代码块窗口中重新打开这个块。");
    QVERIFY(!fs::exists(out / "scripts.txt"));
    // The refusal comes before the folder dialog, so the user is not asked for a folder in vain.
    QVERIFY(h.chooserTitles.isEmpty());
  }

  // The MS editor holds the shown block through the user's edits, and no
  // longer once something else takes its place.
  void whatTheMsEditorHoldsDecidesTheWriteBack_data() {
    QTest::addColumn<QString>("step");
    // Whether the MS editor still holds the shown block after the step. The same value decides
    // below if a file is written.
    QTest::addColumn<bool>("holds");
    QTest::newRow("typed") << "typed" << true;
    QTest::newRow("compiled from TXT") << "F6" << false;
    QTest::newRow("a whole text pasted") << "paste" << false;
    QTest::newRow("a file dropped") << "drop" << false;
    QTest::newRow("the module loaded again") << "load" << false;
    // Starts with "F6" and ends with "reopen", so it runs the compile branch and then opens the
    // block again, which restores the link between editor and block.
    QTest::newRow("opened again after F6") << "F6 reopen" << true;
  }
  void whatTheMsEditorHoldsDecidesTheWriteBack() {
    QFETCH(QString, step);
    QFETCH(bool, holds);
    Harness h;
    auto window = Loaded(h);
    if (!window) QSKIP("the example module is not in this checkout");
    Press(*window, "BlocksButton");
    BlockChooser* chooser = window->blockChooser();
    const QString name = QStringLiteral("presentations.txt/prsnt_town_menu[1]/trigger 0 (-60)");
    OpenBlock(*chooser, name);
    CodeEditor* ms = Child<CodeEditor>(*window, "MsEditor");
    const QString code = QStringLiteral("(assign, reg0, 1),\n(assign, reg1, 2),\n");
    if (step == "typed") {
      // Goes to the end first so that the typing adds to the block's code rather than replacing
      // it.
      QTest::keyClick(ms, Qt::Key_End, Qt::ControlModifier);
      QTest::keyClick(ms, Qt::Key_Return);
      QTest::keyClicks(ms, QStringLiteral("(assign, reg2, 3),"));
    } else if (step.startsWith("F6")) {
      // This is the code of the other block in the file, while prsnt_town_menu is the one shown.
      Child<CodeEditor>(*window, "TxtEditor")->setPlainText(QStringLiteral("2133 2 144115188075855875 0 "));
      Press(*window, "TxtToMsButton");
      if (step.endsWith("reopen")) OpenBlock(*chooser, name);
    } else if (step == "paste") {
      QApplication::clipboard()->setText(code);
      // Selecting everything makes the paste a replacement of the whole text; that is what ends
      // the hold, where typing does not.
      ms->selectAll();
      ms->paste();
    } else if (step == "drop") {
      const fs::path file = h.workFolder() / "other.ms";
      torvane::testing::WriteFile(file, code.toStdString());
      QMimeData mime;
      mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
      // Qt delivers drags to the viewport of a scrolling editor, and the enter event has to
      // precede the drop. Both events only point to `mime`, which must stay alive until they are
      // sent.
      QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(ms->viewport(), &enter);
      QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(ms->viewport(), &drop);
      // Confirms that the drop really replaced the text before the hold is judged.
      QVERIFY(ms->Text().startsWith(QStringLiteral("(assign, reg0, 1),")));
    } else if (step == "load") {
      // Loading the same module again is enough to end the hold, although the chooser still names
      // the block, as the refusal checked below shows.
      Press(*window, "LoadButton");
    }
    QCOMPARE(window->MsHoldsShownBlock(), holds);
    const fs::path out = h.workFolder() / "patched";
    h.chooser = [&] { return out.string(); };
    Press(*chooser, "WriteBackButton");
    QCOMPARE(fs::exists(out / "presentations.txt"), holds);
    if (holds) {
      // The folder chooser and the console name the block and its file.
      QVERIFY(h.chooserTitles.last().contains(name));
      QVERIFY(h.chooserTitles.last().contains(QStringLiteral("presentations.txt")));
      const std::string naming = "写回块" + name.toStdString() + "到" + (out / "presentations.txt").string() + "……";
      const auto& lines = window->console().lines();
      // Searched among all lines because the report of the finished write comes after this one.
      QVERIFY(std::any_of(lines.begin(), lines.end(), [&](const auto& line) { return line.text == naming; }));
    } else {
      QCOMPARE(LastLine(*window).rfind("写回失败！MS代码框中已不是块" + name.toStdString(), 0), 0u);
    }
  }

  // MS code without an operation writes an empty block only when the user
  // says so, and the question names the block.
  void anEmptyBlockIsWrittenOnlyWhenTheUserSaysSo() {
    Harness h;
    auto window = Loaded(h);
    if (!window) QSKIP("the example module is not in this checkout");
    Press(*window, "BlocksButton");
    BlockChooser* chooser = window->blockChooser();
    const QString name = QStringLiteral("presentations.txt/prsnt_town_menu[1]/trigger 0 (-60)");
    OpenBlock(*chooser, name);
    // A comment and a blank line compile without a fault but give no operation.
    Child<CodeEditor>(*window, "MsEditor")->setPlainText(QStringLiteral("# nothing left\n\n"));
    const fs::path out = h.workFolder() / "patched";
    h.chooser = [&] { return out.string(); };
    Press(*chooser, "WriteBackButton");
    // No answer has been set in the harness, and the question then counts as declined: no folder
    // is asked for and no file appears.
    QCOMPARE(h.questions.size(), 1);
    QVERIFY(h.questions[0].second.contains(name));
    QVERIFY(h.chooserTitles.isEmpty());
    QVERIFY(!fs::exists(out / "presentations.txt"));

    // The code is untouched, so the second press raises the same question again and this time goes
    // on to write.
    h.answer = [] { return true; };
    Press(*chooser, "WriteBackButton");
    QCOMPARE(h.questions.size(), 2);
    QVERIFY2(fs::exists(out / "presentations.txt"), LastLine(*window).c_str());
    const torvane::BlockFile back =
        torvane::ReadBlockFile("presentations.txt", ReadFile(out / "presentations.txt"), {});
    QVERIFY(!back.error);
    QCOMPARE(std::string(back.Text(back.blocks[1])), std::string("0 "));
  }

  // A block file that does not read is named in the interface's language:
  // Chinese in the Chinese window, English once English is chosen.
  void aFileThatDoesNotReadIsNamedInTheWindowsLanguage() {
    Harness h;
    if (!h.RememberExampleModule()) QSKIP("the example module is not in this checkout");
    const fs::path module = h.programFolder() / "mods" / "Broken";
    fs::create_directories(module);
    // The fault is put into a copy, leaving the example module as the other tests expect it.
    fs::copy(kExampleModule, module, fs::copy_options::recursive);
    std::string menus = ReadFile(module / "menus.txt");
    // The inner find locates the record and the outer one the end of its line, so " xx" lands just
    // before the line break. The reader then meets a blank where the line should end, which is the
    // fault quoted below.
    menus.insert(menus.find("\r\n", menus.find("mno_continue")), " xx");
    torvane::testing::WriteFile(module / "menus.txt", menus);
    auto window = Loaded(h, module);
    Press(*window, "BlocksButton");
    BlockChooser* chooser = window->blockChooser();
    const auto lines = window->console().lines();
    // The fault is the second line from the end, because one more line follows it. `lines` is a
    // copy and does not grow with the console.
    QCOMPARE(QString::fromStdString(lines[lines.size() - 2].text),
             QStringLiteral("读取代码块失败！menus.txt 第4行，字节位置122：应为行尾，实为空格"));
    auto* tree = Child<QTreeWidget>(*chooser, "BlockTree");
    QTreeWidgetItem* item = tree->topLevelItem(4);
    QCOMPARE(item->text(0), QStringLiteral("menus.txt（读取失败）"));
    QCOMPARE(item->toolTip(0), QStringLiteral("menus.txt 第4行，字节位置122：应为行尾，实为空格"));

    window->ChooseLanguage(torvane::Language::kEnglish);
    // The same row is asked again: a change of language rewrites the tooltip in place without
    // rebuilding the tree.
    QCOMPARE(item->toolTip(0), QStringLiteral("menus.txt, line 4, byte 122: expected the line end, found a blank"));
    // SetModule deletes the old rows, so `item` must not be used after a reload.
    Press(*chooser, "ReloadBlocksButton");
    const auto english = window->console().lines();
    QCOMPARE(QString::fromStdString(english[english.size() - 2].text),
             QStringLiteral("Reading the code blocks failed! menus.txt, line 4, byte 122: expected the line end, found a blank"));
    // Back to the language in which the other tests compare their console text.
    window->ChooseLanguage(torvane::Language::kChinese);
  }

  void aSmallScreenHoldsTheChooserAndItsButtons() {
    Harness h;
    h.screenArea = QRect(0, 0, 1366, 728);  // 1366 x 768 less a panel
    auto window = Loaded(h);
    if (!window) QSKIP("the example module is not in this checkout");
    Press(*window, "BlocksButton");
    // Room for a title bar above it.
    QVERIFY(window->blockChooser()->height() <= 728 - 60);
    QCOMPARE(window->blockChooser()->width(), 620);  // what fits keeps its size
  }

  // The chooser first opens beside the window, off the editors, and then
  // where the user left it, at the size the user gave it, start after start.
  void theChooserOpensBesideTheWindowThenWhereItWasLeft() {
    Harness h;
    // Wide enough for the chooser to stand beside the main window without overlapping it.
    h.screenArea = QRect(0, 0, 2800, 1400);
    QRect moved;
    {
      auto window = Loaded(h);
      if (!window) QSKIP("the example module is not in this checkout");
      Press(*window, "BlocksButton");
      BlockChooser* chooser = window->blockChooser();
      QVERIFY(!chooser->frameGeometry().intersects(window->geometry()));
      QVERIFY(h.screenArea.contains(chooser->frameGeometry()));
      moved = QRect(QPoint(300, 200), QSize(500, 400));
      chooser->move(moved.topLeft());
      chooser->resize(moved.size());
      // Hiding and pressing the button again tests the place within one run; the second window
      // below tests it across a restart.
      chooser->hide();
      Press(*window, "BlocksButton");
      QCOMPARE(QRect(chooser->pos(), chooser->size()), moved);
      // The window is closed and then destroyed at the end of the scope, so the next one can know
      // the place only from what was stored. Both use the same harness.
      window->close();
    }
    auto window = Loaded(h);
    Press(*window, "BlocksButton");
    QCOMPARE(QRect(window->blockChooser()->pos(), window->blockChooser()->size()), moved);
  }

  void theRealModuleListsAndFiltersEveryBlock() {
    const fs::path native = fs::path(TORVANE_SHARED_DIR) / "modules" / "Native";
    if (!fs::exists(native / "module.ini")) QSKIP("no real module beside the checkout");
    Harness h;
    auto window = Loaded(h, native);
    if (!window) QSKIP("the example module is not in this checkout");
    Press(*window, "BlocksButton");
    BlockChooser* chooser = window->blockChooser();
    QCOMPARE(LastLine(*window), std::string("成功读取代码块共9116个。"));
    QCOMPARE(chooser->VisibleBlockCount(), 9116);
    auto* filter = Child<QLineEdit>(*chooser, "BlockFilter");
    QTest::keyClicks(filter, QStringLiteral("lord_start"));
    // The arrow is inserted because keyClicks sends key presses for plain characters only. The
    // filter now holds four words: "lord_start", "→", "lord_talk)" and "conditions".
    filter->insert(QStringLiteral(" → lord_talk) conditions"));
    QVERIFY(chooser->VisibleBlockCount() > 0);
    QVERIFY(chooser->VisibleBlockCount() < 20);
    // Down in the filter moves through the blocks let through.
    auto* tree = Child<QTreeWidget>(*chooser, "BlockTree");
    // Filtering has already made the first match current, so Down must leave it for another
    // visible row.
    const QTreeWidgetItem* first = tree->currentItem();
    QTest::keyClick(filter, Qt::Key_Down);
    QVERIFY(tree->currentItem() != first);
    QVERIFY(!tree->currentItem()->isHidden());
    QTest::keyClick(filter, Qt::Key_Return);
    QVERIFY(chooser->shownBlock().startsWith(QStringLiteral("conversation.txt/dialog[")));
    QVERIFY(chooser->shownBlock().endsWith(QStringLiteral("/conditions")));
    QCOMPARE(LastLine(*window).rfind("成功编译", 0), 0u);
  }
};

// Supplies main() with the QApplication that widgets need. The moc file is included below because
// the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(BlockChooserTest)
#include "block_chooser_test.moc"
