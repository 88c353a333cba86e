// The window's tools for a whole module: 查找引用 and its panel, 比较模组…,
// completion in the MS editor and the line that names the operation under
// the cursor.

#include <QAbstractItemView>
#include <QCompleter>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QMouseEvent>
#include <QApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "app/block_chooser.h"
#include "app/code_editor.h"
#include "app/main_window.h"
#include "app/module_compare.h"
#include "app/module_index_for_qt.h"
#include "app/ms_completion.h"
#include "app/operation_line.h"
#include "app/uses_panel.h"
#include "app/window_test_support.h"
#include "moddata/block_files.h"

namespace fs = std::filesystem;
using torvane::CodeEditor;
using torvane::MainWindow;
using torvane::testing::Child;
using torvane::testing::Harness;
using torvane::testing::ReadFile;
using torvane::testing::WriteFile;

namespace {

const fs::path kExampleModule = fs::path(TORVANE_SOURCE_DIR) / "examples" / "modules" / "Example";
// Global variable 1 of the example module, as its blocks write it.
const std::string kGlobal1 = "144115188075855873";

QString Text(const CodeEditor* editor) { return editor->document()->toPlainText(); }
std::string LastLine(const MainWindow& w) { return w.console().lines().back().text; }

// Puts the cursor in `editor` at the first `needle`, plus `past` characters.
void PutCursor(CodeEditor* editor, const QString& needle, int past = 1) {
  const int at = Text(editor).indexOf(needle);
  if (at < 0) qFatal("no %s in the editor", qPrintable(needle));
  QTextCursor cursor(editor->document());
  cursor.setPosition(at + past);
  editor->setTextCursor(cursor);
  editor->setFocus(Qt::OtherFocusReason);
}

// The uses of a token in the blocks of a module, counted on their bytes
// alone: every blank-parted token equal to it.
std::size_t CountTokenInBlocks(const fs::path& module, const std::string& token) {
  const torvane::ModuleBlocks blocks = torvane::ReadModuleBlocks(module.string());
  std::size_t count = 0;
  for (const torvane::BlockFile& file : blocks.files) {
    for (const torvane::OperationBlock& block : file.blocks) {
      const std::string text(file.Text(block));
      const std::regex whole("(^| )" + token + "(?= |$)");
      count += static_cast<std::size_t>(std::distance(std::sregex_iterator(text.begin(), text.end(), whole),
                                                      std::sregex_iterator()));
    }
  }
  return count;
}

// Whether `inner` lies inside the window's own rectangle.
bool InWindow(const QWidget& window, const QWidget* inner) {
  return window.rect().contains(QRect(inner->mapTo(&window, QPoint(0, 0)), inner->size()));
}

}  // namespace

class UnderstandModuleTest : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> Loaded(Harness& h) {
    if (!h.RememberExampleModule()) return nullptr;
    auto window = h.Open();
    Child<QPushButton>(*window, "LoadButton")->click();
    if (!window->tables().IsReady()) qFatal("the module did not load");
    return window;
  }

 private slots:
  void findUsesNeedsALoadAndSomethingUnderTheCursor() {
    Harness h;
    if (!h.RememberExampleModule()) QSKIP("the example module is not in this checkout");
    auto window = h.Open();
    QVERIFY(window->moduleIndex() == nullptr);
    QVERIFY(window->operationLine()->isHidden());
    QTest::keyClick(window.get(), Qt::Key_F12, Qt::ShiftModifier);
    QCOMPARE(LastLine(*window), std::string("没有加载任何MOD！"));
    Child<QPushButton>(*window, "LoadButton")->click();
    QVERIFY(window->moduleIndex() != nullptr);
    QVERIFY(!window->operationLine()->isHidden());
    auto* ms = Child<CodeEditor>(*window, "MsEditor");
    ms->setPlainText(QStringLiteral("(assign, reg0, 1), # a comment"));
    for (const QString& at : {QStringLiteral("assign"), QStringLiteral(" 1)"), QStringLiteral("comment")}) {
      PutCursor(ms, at);
      QTest::keyClick(window.get(), Qt::Key_F12, Qt::ShiftModifier);
      QCOMPARE(window->console().lines().back().colour, torvane::kRed);
      QVERIFY2(LastLine(*window).starts_with("光标处没有可查找引用的名称或数字"), LastLine(*window).c_str());
      QVERIFY(window->usesPanel()->isHidden());
    }
  }

  void usesPanelListsEveryUseAndOpensItsBlock() {
    Harness h;
    auto window = Loaded(h);
    if (!window) QSKIP("the example module is not in this checkout");
    const std::size_t expected = CountTokenInBlocks(kExampleModule, kGlobal1);
    QVERIFY(expected >= 2);

    // The number under the TXT editor's cursor.
    auto* txt = Child<CodeEditor>(*window, "TxtEditor");
    auto* ms = Child<CodeEditor>(*window, "MsEditor");
    txt->setPlainText(QString::fromStdString("2133 2 " + kGlobal1 + " 0 "));
    PutCursor(txt, QString::fromStdString(kGlobal1), 5);
    QTest::keyClick(window.get(), Qt::Key_F12, Qt::ShiftModifier);
    torvane::UsesPanel* panel = window->usesPanel();
    QVERIFY(panel->isVisible());
    QTreeWidget* list = panel->list();
    QCOMPARE(static_cast<std::size_t>(list->topLevelItemCount()), expected);
    // Under the editors, inside the TXT editor's place, which gives it room.
    QVERIFY(InWindow(*window, panel));
    QVERIFY(txt->geometry().bottom() < panel->geometry().top());
    QVERIFY(ms->geometry().bottom() < panel->geometry().top());

    // Enter on a use opens its block and selects the operation's line.
    const QTreeWidgetItem* second = list->topLevelItem(1);
    const QString block = second->text(0);
    const int operation = second->text(1).split(QLatin1Char(' ')).front().remove(QStringLiteral("（写）")).toInt();
    list->setCurrentItem(list->topLevelItem(1));
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(window->blockChooser() != nullptr);
    QCOMPARE(window->blockChooser()->shownBlock(), block);
    const QTextCursor selected = ms->textCursor();
    QCOMPARE(selected.blockNumber(), operation - 1);
    QCOMPARE(selected.selectedText().trimmed(), second->text(2));
    QVERIFY(second->text(2).contains(QStringLiteral("$")));  // the global by its name

    // The same global by its name in the MS editor finds the same uses.
    const QString name = second->text(2).section(QLatin1Char('"'), 1, 1);
    QVERIFY2(name.startsWith(QLatin1Char('$')), qPrintable(second->text(2)));
    PutCursor(ms, name, 2);
    QTest::keyClick(window.get(), Qt::Key_F12, Qt::ShiftModifier);
    QCOMPARE(static_cast<std::size_t>(list->topLevelItemCount()), expected);
    QVERIFY(LastLine(*window).find(std::to_string(expected) + "处") != std::string::npos);
    // A double-click opens a use too.
    QTreeWidgetItem* first = list->topLevelItem(0);
    list->scrollToItem(first);
    const QRect row = list->visualItemRect(first);
    // The press and the double-click a mouse gives, as the list receives them.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                                    QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
      QMouseEvent click(type, row.center(), list->viewport()->mapToGlobal(row.center()), Qt::LeftButton,
                        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(list->viewport(), &click);
    }
    QCOMPARE(window->blockChooser()->shownBlock(), first->text(0));

    // Floating, it is a window of its own and the editors take its place
    // back; a use still opens from it, and docking puts it under them again.
    const int dockedTxtBottom = txt->geometry().bottom();
    const QRect dockedOnScreen(panel->mapToGlobal(QPoint(0, 0)), panel->size());
    QTest::mouseClick(Child<QToolButton>(*panel, "UsesFloat"), Qt::LeftButton);
    QVERIFY(panel->floating() && panel->isWindow() && panel->isVisible());
    QCOMPARE(panel->geometry(), dockedOnScreen);  // floats where it stood
    QVERIFY(txt->geometry().bottom() > dockedTxtBottom);
    list->setCurrentItem(list->topLevelItem(1));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(window->blockChooser()->shownBlock(), block);
    // On the screen: a place off every screen is not taken back.
    const QRect floated(QPoint(20, 30), QSize(dockedOnScreen.width() / 2, dockedOnScreen.height()));
    panel->setGeometry(floated);
    QTest::mouseDClick(Child<QLabel>(*panel, "UsesTitle"), Qt::LeftButton);
    QVERIFY(!panel->floating() && !panel->isWindow() && panel->isVisible());
    QCOMPARE(txt->geometry().bottom(), dockedTxtBottom);

    // Its height, its being shown, and where it floated come back at the next start.
    panel->SetWantedHeight(window->ToPixels(3000));
    window->close();
    window.reset();
    auto again = h.Open();
    QVERIFY(again->usesPanel()->isVisible());
    QVERIFY(!again->usesPanel()->floating());
    QCOMPARE(again->usesPanel()->wantedHeight(), again->ToPixels(3000));
    QVERIFY(fs::exists(h.programFolder() / torvane::kUsesPanelIniFile) ||
            fs::exists(h.configFolder() / torvane::kUsesPanelIniFile));
    again->usesPanel()->SetFloating(true);
    QCOMPARE(again->usesPanel()->geometry(), floated);
    again->close();
    again.reset();
    auto third = h.Open();
    QVERIFY(third->usesPanel()->floating() && third->usesPanel()->isVisible());
    QCOMPARE(third->usesPanel()->geometry(), floated);
  }

  void aSlotNameFindsTheUsesOfThatSlotOnly() {
    Harness h;
    auto window = Loaded(h);
    if (!window) QSKIP("the example module is not in this checkout");
    // troop_get_age reads troop slot 18 once.
    const torvane::ModuleIndex& index = *window->moduleIndex();
    const std::size_t slotUses = torvane::UsesOfSlot(index, torvane::TroopSlotNames, 18).size();
    QVERIFY(slotUses >= 1);
    auto* ms = Child<CodeEditor>(*window, "MsEditor");
    ms->setPlainText(QStringLiteral("(troop_get_slot, \":x\", \"trp_player\", 18),"));
    PutCursor(ms, QStringLiteral("18"));
    QTest::keyClick(window.get(), Qt::Key_F12, Qt::ShiftModifier);
    QCOMPARE(static_cast<std::size_t>(window->usesPanel()->list()->topLevelItemCount()), slotUses);
  }

  void compareModulesListsTheChangedBlockSideBySideAndOpensIt() {
    Harness h;
    auto window = Loaded(h);
    if (!window) QSKIP("the example module is not in this checkout");
    const fs::path copy = h.workFolder() / "Changed";
    fs::copy(kExampleModule, copy, fs::copy_options::recursive);
    std::string scripts = ReadFile(copy / "scripts.txt");
    const std::string from = " 2133 2 " + kGlobal1 + " 0 ";
    const std::size_t at = scripts.find(from);
    QVERIFY(at != std::string::npos);
    scripts.replace(at, from.size(), " 2133 2 " + kGlobal1 + " 7 ");
    WriteFile(copy / "scripts.txt", scripts);

    // The module against itself: nothing changed.
    h.chooser = [] { return kExampleModule.string(); };
    QTest::keyClick(window.get(), Qt::Key_F8, Qt::ControlModifier);
    QVERIFY(window->moduleCompare() != nullptr);
    QCOMPARE(window->moduleCompare()->list()->topLevelItemCount(), 0);

    h.chooser = [&] { return copy.string(); };
    QTest::keyClick(window.get(), Qt::Key_F8, Qt::ControlModifier);
    QTest::qWait(0);  // the previous one closes
    torvane::ModuleCompare* compare = window->moduleCompare();
    QVERIFY(compare != nullptr && compare->isVisible());
    QTreeWidget* list = compare->list();
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("scripts.txt"));
    QCOMPARE(list->topLevelItem(0)->childCount(), 1);
    QTreeWidgetItem* changed = list->topLevelItem(0)->child(0);
    QCOMPARE(changed->text(1), QStringLiteral("改动"));
    list->setCurrentItem(changed);
    // Side by side, row beside row, the changed row marked on both sides.
    const QStringList left = Text(compare->baseView()).split(QLatin1Char('\n'));
    const QStringList right = Text(compare->otherView()).split(QLatin1Char('\n'));
    QCOMPARE(left.size(), right.size());
    int differing = 0;
    for (int i = 0; i < left.size(); ++i) differing += left[i] != right[i];
    QCOMPARE(differing, 1);
    QCOMPARE(compare->baseView()->extraSelections().size(), 1);
    QCOMPARE(compare->otherView()->extraSelections().size(), 1);
    const int row = compare->otherView()->extraSelections().front().cursor.blockNumber();
    QVERIFY2(right[row].contains(QStringLiteral(",7)")), qPrintable(right[row]));
    QVERIFY2(left[row].contains(QStringLiteral(",0)")), qPrintable(left[row]));

    // Opened from it: the base module's block, as the chooser opens it.
    Child<QPushButton>(*compare, "CompareOpenButton")->click();
    QVERIFY(window->blockChooser() != nullptr);
    QCOMPARE(window->blockChooser()->shownBlock().toStdString(), compare->comparison().diff.blocks[0].baseName);
    QCOMPARE(Text(Child<CodeEditor>(*window, "MsEditor")), left.join(QLatin1Char('\n')) + QLatin1Char('\n'));
  }

  void completionOffersTheModulesNamesRankedForThePosition() {
    Harness h;
    auto window = Loaded(h);
    if (!window) QSKIP("the example module is not in this checkout");
    auto* ms = Child<CodeEditor>(*window, "MsEditor");
    ms->clear();
    ms->setFocus(Qt::OtherFocusReason);
    QCompleter* completer = window->msCompletion()->completer();
    QVERIFY(!completer->popup()->isVisible());
    // Two characters open nothing; the third does.
    QTest::keyClicks(ms, QStringLiteral("(troop_get_slot, \":x\", \"tr"));
    QVERIFY(!completer->popup()->isVisible());
    QTest::keyClicks(completer->popup(), QStringLiteral("p"));
    QVERIFY(completer->popup()->isVisible());
    // After a quote, only names in quotes.
    const QString offered = completer->popup()->currentIndex().data().toString();
    QVERIFY2(offered.startsWith(QStringLiteral("\"trp_")), qPrintable(offered));
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    const QString chosen = completer->popup()->currentIndex().data().toString();
    QVERIFY(chosen.startsWith(QStringLiteral("\"trp_")) && chosen != offered);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    QVERIFY(!completer->popup()->isVisible());
    QCOMPARE(Text(ms), QStringLiteral("(troop_get_slot, \":x\", ") + chosen);

    // Ctrl+Space at the operation: operations come first.
    QTest::keyClicks(ms, QStringLiteral("),"));
    QTest::keyClick(ms, Qt::Key_Return);
    QTest::keyClicks(ms, QStringLiteral("(tro"));
    QVERIFY(completer->popup()->isVisible());
    QTest::keyClick(ms, Qt::Key_Escape);
    QVERIFY(!completer->popup()->isVisible());
    QTest::keyClick(ms, Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(completer->popup()->isVisible());
    QCOMPARE(completer->popup()->currentIndex().data().toString().left(3), QStringLiteral("tro"));
    QVERIFY(!completer->popup()->currentIndex().data().toString().startsWith(QLatin1Char('"')));
    QTest::keyClick(ms, Qt::Key_Escape);

    // Ranked by what the module's code puts at the position: where operand
    // 2 of troop_get_slot held troops, troops come first; where it held
    // locals, the block's locals do.
    const torvane::SymbolTables& tables = window->tables();
    const int opcode = 520;  // troop_get_slot
    QCOMPARE(QString::fromStdString(tables.OpNames[opcode]), QStringLiteral("troop_get_slot"));
    const std::vector<std::string> locals = {"\":x\"", "\":troop\""};
    for (const auto& [kind, first] : {std::pair{5, std::string("\"trp_")}, std::pair{17, std::string("\":")}}) {
      torvane::OperandKinds kinds;
      for (int i = 0; i < 10; ++i) kinds.Count(opcode, 2, kind);
      kinds.Count(opcode, 2, torvane::kPlainOperand);
      torvane::CompletionNames names;
      names.SetNames(&tables, &kinds);
      const std::vector<std::string> found = names.Candidates("\"", opcode, 2, locals, 50);
      QVERIFY(!found.empty());
      QVERIFY2(found.front().starts_with(first), found.front().c_str());
      // Operations go last at an operand.
      const std::vector<std::string> all = names.Candidates("tr", opcode, 2, locals, 100000);
      QVERIFY(std::find(all.begin(), all.end(), "troop_get_slot") != all.end());
      QCOMPARE(all.back().front() == '"', false);
    }
  }

  void theOperationLineNamesTheOperandUnderTheCursor() {
    Harness h;
    auto window = Loaded(h);
    if (!window) QSKIP("the example module is not in this checkout");
    auto* ms = Child<CodeEditor>(*window, "MsEditor");
    QLabel* line = window->operationLine();
    ms->setPlainText(QStringLiteral("(troop_get_slot, \":x\", \"trp_player\", 18),"));
    PutCursor(ms, QStringLiteral("trp_player"), 3);
    // Operand 2 of troop_get_slot marked, with the kind the example's one
    // troop_get_slot holds there (a local) and its count.
    QVERIFY2(line->text().contains(QStringLiteral("<b>troop_get_slot</b>")), qPrintable(line->text()));
    QVERIFY2(line->text().contains(QStringLiteral("<b>▶操作数2：局部变量，1/1次</b>")), qPrintable(line->text()));
    QVERIFY(line->text().contains(QStringLiteral("操作数3：普通数字，1/1次")));
    PutCursor(ms, QStringLiteral("troop_get"));
    QVERIFY(line->text().startsWith(QStringLiteral("▶<b>troop_get_slot</b>")));
    // A module-system folder's header_operations.py names the operands too.
    std::vector<std::vector<std::string>> named(521);
    named[520] = {"<destination>", "<troop_id>", "<slot_no>"};
    torvane::MsCursorPlace place;
    place.onCode = true;
    place.operation = "troop_get_slot";
    place.opcode = 520;
    place.operands = {"\":x\"", "\"trp_player\"", "18"};
    place.field = 2;
    const QString withNames = torvane::DescribeOperation(place, torvane::OperandKinds{}, &named);
    QVERIFY2(withNames.contains(QStringLiteral("&lt;troop_id&gt; 操作数2")), qPrintable(withNames));
    // Under the MS editor, above the option strip.
    QVERIFY(InWindow(*window, line));
    QVERIFY(ms->geometry().bottom() < line->geometry().top());
    QVERIFY(line->geometry().bottom() < Child<QWidget>(*window, "OptionStrip")->geometry().top());

    // Read through the one MS line reader: comments, odd spacing.
    const struct {
      const char* line;
      std::size_t at;
      bool onCode;
      std::size_t field;
    } cases[] = {
        {"(assign, \":x\", 1),", 2, true, 0},   {"(assign, \":x\", 1),", 9, true, 1},
        {"(assign,\":x\",1),", 14, true, 2},    {"  (neg|assign , 1 ) , # x", 19, true, 1},
        {"(assign, 1), # assign, 2", 20, false, 0}, {"", 0, false, 0},
    };
    for (const auto& c : cases) {
      const torvane::MsCursorPlace place = torvane::PlaceInMsLine(c.line, c.at, &*window->tables().dicNameToCode);
      QCOMPARE(place.onCode, c.onCode);
      QCOMPARE(place.field, c.field);
      if (c.onCode) QCOMPARE(place.operation, std::string("assign"));
      if (c.onCode) QCOMPARE(place.opcode, 2133);
    }
  }

  void theNewPartsFitSmallScreens() {
    for (const QRect area : {QRect(0, 0, 1366, 728), QRect(0, 0, 1024, 728)}) {
      Harness h;
      h.screenArea = area;
      auto window = Loaded(h);
      if (!window) QSKIP("the example module is not in this checkout");
      auto* txt = Child<CodeEditor>(*window, "TxtEditor");
      txt->setPlainText(QString::fromStdString("2133 2 " + kGlobal1 + " 0 "));
      PutCursor(txt, QString::fromStdString(kGlobal1), 5);
      QTest::keyClick(window.get(), Qt::Key_F12, Qt::ShiftModifier);
      QVERIFY(window->usesPanel()->isVisible());
      for (const QWidget* part : {static_cast<QWidget*>(window->usesPanel()), static_cast<QWidget*>(window->operationLine()),
                                  static_cast<QWidget*>(txt)}) {
        QVERIFY2(InWindow(*window, part), qPrintable(part->objectName()));
        QVERIFY2(part->height() > 12, qPrintable(part->objectName() + QString::number(part->height())));
      }
    }
  }
};

QTEST_MAIN(UnderstandModuleTest)
#include "understand_module_test.moc"
