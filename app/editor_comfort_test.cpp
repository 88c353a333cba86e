// The editors' comforts, on the window users see: the fault marked after a
// failed translation, the colouring of MS code and its red underline for
// unknown names, the tooltip on TXT numbers, the keyboard shortcuts, file
// drops and the find bar.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <QToolTip>
#include <QTranslator>
#include <QUrl>

#include "app/code_editor.h"
#include "app/find_bar.h"
#include "app/main_window.h"
#include "app/ms_highlighter.h"
#include "app/qt_translations.h"
#include "app/window_test_support.h"
#include "support/console.h"
#include "support/text_files.h"

using torvane::CodeEditor;
using torvane::FindBar;
using torvane::MainWindow;
using torvane::MsHighlighter;
using torvane::MsPiece;
using torvane::testing::Child;
using torvane::testing::Harness;
using torvane::testing::kSample;
using torvane::testing::WriteFile;

namespace {

CodeEditor* Ms(const MainWindow& w) { return Child<CodeEditor>(w, "MsEditor"); }
CodeEditor* Txt(const MainWindow& w) { return Child<CodeEditor>(w, "TxtEditor"); }
// click() runs the connected handlers before it returns, so a test can read the result on its next
// line. On a disabled button it does nothing.
void Press(const MainWindow& w, const char* button) { Child<QPushButton>(w, button)->click(); }

// The texts of a line that carry the red wavy underline.
QStringList Underlined(const QTextBlock& block) {
  QStringList words;
  // These are the ranges laid over the block for display only. They are not stored in the document
  // as character formats, so a cursor's charFormat() would not show them.
  for (const QTextLayout::FormatRange& r : block.layout()->formats()) {
    if (r.format.underlineStyle() == QTextCharFormat::WaveUnderline) words << block.text().mid(r.start, r.length);
  }
  return words;
}

// The first range that covers `at` wins; a range ends before start + length. Where no range covers
// it the result is a default format without a brush, which is how a test can tell an uncoloured
// character.
QTextCharFormat FormatAt(const QTextBlock& block, int at) {
  for (const QTextLayout::FormatRange& r : block.layout()->formats()) {
    if (at >= r.start && at < r.start + r.length) return r.format;
  }
  return {};
}

// The middle of the character at `position`, in viewport coordinates.
QPoint CharacterPoint(const CodeEditor* editor, int position) {
  // The caret is measured before and after the character and the middle of the two is taken. That
  // needs a character at `position` whose following caret is on the same visual line; at a wrap or
  // a line end the two x values belong to different lines.
  QTextCursor c(editor->document());
  c.setPosition(position);
  const QRect left = editor->cursorRect(c);
  c.setPosition(position + 1);
  const QRect right = editor->cursorRect(c);
  return QPoint((left.left() + right.left()) / 2, left.center().y());
}

// Sends the help event straight to the viewport instead of waiting out a real hover, and gives an
// empty string when no tip comes up. Hiding the earlier tip first keeps its text from being taken
// for the answer.
QString ToolTipAt(CodeEditor* editor, QPoint point) {
  // A hidden tip lingers a moment; wait until it is gone.
  QToolTip::hideText();
  // QVERIFY returns without a value, so a helper that gives back a string cannot use it; qFatal
  // ends the whole run instead.
  if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); })) qFatal("the tooltip stays");
  QHelpEvent help(QEvent::ToolTip, point, editor->viewport()->mapToGlobal(point));
  QApplication::sendEvent(editor->viewport(), &help);
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The expected tip goes through Qt's own conversion to rich text, so line ends and quotes are
// compared in their escaped form. The wrap mode is part of that markup and has to match too.
QString Tip(const char* plain) { return Qt::convertFromPlainText(QString::fromUtf8(plain), Qt::WhiteSpaceNoWrap); }

// Plays a file drop as enter, then drop, both sent synchronously. The events only point to `mime`,
// which must outlive them. A QVERIFY that fails here marks the test as failed but leaves just this
// helper; the calling test goes on.
void Drop(CodeEditor* editor, const QString& file) {
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(file)});
  const QPoint at(10, 10);
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(editor->viewport(), &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(editor->viewport(), &drop);
  QVERIFY(drop.isAccepted());
}

// hasFocus() is true only inside the active window, so tests that check the focus or press
// shortcuts call this first.
void Activate(MainWindow& window) {
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window)) qFatal("the window never became active");
}

// The bar's object name is the editor's with a suffix: "TxtEditor" gives "TxtEditor_FindBar". The
// temporary string lives until the whole expression is done, so c_str() stays valid during the
// lookup.
FindBar* BarOf(const MainWindow& w, const char* editor) {
  return Child<FindBar>(w, (std::string(editor) + "_FindBar").c_str());
}

}  // namespace

// Makes std::string usable as a data column. The dropped files' bytes travel in it because they
// may hold NULs and sequences that are valid in no encoding.
Q_DECLARE_METATYPE(std::string)

class EditorComfortTest : public QObject {
  Q_OBJECT

  // A shown window with the example module loaded; null (and the test
  // skipped) without the module.
  std::unique_ptr<MainWindow> Loaded(Harness& h) {
    // The null goes back to the caller because QSKIP returns from the function it stands in, and
    // here that would skip nothing. Each caller must therefore test the pointer before using the
    // window.
    if (!h.RememberExampleModule()) return nullptr;
    auto window = h.Open();
    Activate(*window);
    Press(*window, "LoadButton");
    // Read directly after the click, so the load has to be complete when the button's handler
    // returns.
    if (!window->tables().IsReady()) qFatal("the example module did not load");
    return window;
  }

 private slots:
  void aFailingMsLineIsMarkedUntilTheTextChanges() {
    Harness h;
    auto window = Loaded(h);
    if (!window) QSKIP("the example module is not in this checkout");
    CodeEditor* ms = Ms(*window);
    // Far enough down that the editor has to scroll to show it.
    QString text;
    for (int i = 0; i < 200; ++i) text += QStringLiteral("(assign, \":a\", %1),\n").arg(i);
    text += QStringLiteral("    (no_such_operation, 1),\n(assign, \":a\", 1),\n");
    ms->setPlainText(text);
    ms->moveCursor(QTextCursor::Start);
    Press(*window, "MsToTxtButton");

    QCOMPARE(window->console().lines().back().text, std::string("错误行号：201"));
    QVERIFY(ms->HasFaultMark());
    const QTextEdit::ExtraSelection& mark = ms->faultMark();
    QCOMPARE(mark.cursor.blockNumber(), 200);
    // A fault in MS code marks the line over the editor's full width; a fault in TXT code marks
    // just the token.
    QVERIFY(mark.format.property(QTextFormat::FullWidthSelection).toBool());
    QVERIFY(mark.format.hasProperty(QTextFormat::BackgroundBrush));
    QCOMPARE(ms->extraSelections().size(), 1);
    // The cursor stands at the start of the line, which is in view.
    QCOMPARE(ms->textCursor().position(), ms->document()->findBlockByNumber(200).position());
    QVERIFY(!ms->textCursor().hasSelection());
    QVERIFY(ms->viewport()->rect().contains(ms->cursorRect()));
    QVERIFY(ms->hasFocus());

    // Recolouring the text (a reload does) is no change of the text.
    Press(*window, "LoadButton");
    QVERIFY(ms->HasFaultMark());
    // A single typed character is enough to drop the mark, since the marked line may no longer be
    // the faulty one.
    QTest::keyClick(ms, Qt::Key_X);
    QVERIFY(!ms->HasFaultMark());
    QVERIFY(ms->extraSelections().isEmpty());
  }

  void aMalformedTxtBlockMarksItsToken_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("marked");
    QTest::addColumn<int>("at");
    // `at` is a zero-based offset into the whole text: "4" stands at 0, "0" at 2 and "5000" at 4.
    QTest::newRow("operation number above 3000") << QStringLiteral("4 0 5000 0 3 0") << QStringLiteral("5000") << 4;
    // The offset runs on across lines and counts the line ends: "4 0 \n" is 5 characters and "31 2
    // 1 1 \n" is 10, so "abc" starts at 15.
    QTest::newRow("on a later line") << QStringLiteral("4 0 \n31 2 1 1 \nabc 0 \n3 0") << QStringLiteral("abc") << 15;
    // The count asks for 7 operands where 2 tokens are left. The mark belongs on the count itself,
    // at offset 7, and not on the end of the text where the tokens run out.
    QTest::newRow("count beyond the tokens") << QStringLiteral("4 0 31 7 1 1") << QStringLiteral("7") << 7;
    // The empty token between the blanks at 3 and 4 has no characters to mark, so both blanks are
    // marked and the cursor goes to the first.
    QTest::newRow("two blanks: the empty token") << QStringLiteral("4 0  3 0") << QStringLiteral("  ") << 3;
  }
  void aMalformedTxtBlockMarksItsToken() {
    QFETCH(QString, text);
    QFETCH(QString, marked);
    QFETCH(int, at);
    Harness h;
    auto window = Loaded(h);
    if (!window) QSKIP("the example module is not in this checkout");
    CodeEditor* txt = Txt(*window);
    txt->setPlainText(text);
    Press(*window, "TxtToMsButton");
    QVERIFY(txt->HasFaultMark());
    QCOMPARE(txt->faultMark().cursor.selectedText(), marked);
    QVERIFY(!txt->faultMark().format.property(QTextFormat::FullWidthSelection).toBool());
    QCOMPARE(txt->textCursor().position(), at);
    QVERIFY(txt->hasFocus());
  }

  void aFailedTranslationLeavesBothEditorsAlone_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("ms");
    QTest::addColumn<QString>("txt");
    // A valid line goes before most of the faults, so the translator has already produced
    // something when it fails. None of that may reach the other editor.
    const QString good = QStringLiteral("(assign, \":a\", 1),\n");
    QTest::newRow("MS: unknown operation") << "MsToTxtButton" << good + "(asign, \":a\", 1),\n" << kSample;
    QTest::newRow("MS: unknown data") << "MsToTxtButton" << good + "(assign, \"trp_nobody\", 1),\n" << kSample;
    QTest::newRow("MS: empty first line") << "MsToTxtButton" << "\n" + good << kSample;
    QTest::newRow("TXT: malformed block") << "TxtToMsButton" << good << QStringLiteral("2133 2 1224979098644774912 1 x 0");
    QTest::newRow("TXT: one token") << "TxtToMsButton" << good << QStringLiteral("4");
  }
  void aFailedTranslationLeavesBothEditorsAlone() {
    QFETCH(QString, button);
    QFETCH(QString, ms);
    QFETCH(QString, txt);
    Harness h;
    auto window = Loaded(h);
    if (!window) QSKIP("the example module is not in this checkout");
    Ms(*window)->setPlainText(ms);
    Txt(*window)->setPlainText(txt);
    Child<QPushButton>(*window, button.toLatin1().constData())->click();
    // Shows that the translation really ran and failed. Without this check the two comparisons
    // below would also pass if the button did nothing.
    QCOMPARE(window->console().lines().back().colour, torvane::kRed);
    QCOMPARE(Ms(*window)->toPlainText(), ms);
    QCOMPARE(Txt(*window)->toPlainText(), txt);
  }

  void msCodeIsColouredByKind() {
    Harness h;
    auto window = h.Open();
    CodeEditor* ms = Ms(*window);
    const QString line = QStringLiteral("(this_or_next|troop_slot_eq, \"trp_player\", slot_troop_age, \":n\"), # x");
    ms->setPlainText(line + QStringLiteral("\n(assign, \"$g_day\", reg1, 0x10),"));
    // Blocks are taken only after the text is set, because setPlainText replaces the document's
    // blocks.
    const QTextBlock first = ms->document()->firstBlock();
    const QTextBlock second = first.next();
    const struct {
      QTextBlock block;
      const char* piece;
      MsPiece kind;
    } expected[] = {
        {first, "this_or_next", MsPiece::kFlag},   {first, "troop_slot_eq", MsPiece::kOperation},
        {first, "\"trp_player\"", MsPiece::kObject}, {first, "slot_troop_age", MsPiece::kConstant},
        {first, "\":n\"", MsPiece::kLocal},          {first, "# x", MsPiece::kComment},
        {second, "\"$g_day\"", MsPiece::kGlobal},    {second, "reg1", MsPiece::kRegister},
        {second, "0x10", MsPiece::kNumber},
    };
    for (const auto& e : expected) {
      const QString piece = QString::fromUtf8(e.piece);
      // indexOf gives the first occurrence, so a piece added to the table must not appear earlier
      // in its line inside another word.
      const int at = e.block.text().indexOf(piece);
      QVERIFY2(at >= 0, e.piece);
      // The wanted colour is asked of the highlighter itself. The test thus fixes which kind a
      // piece belongs to, and a new palette needs no change here.
      const QColor want = MsHighlighter::Format(e.kind, false).foreground().color();
      QCOMPARE(FormatAt(e.block, at).foreground().color(), want);
      // The last character is checked as well as the first, so a range that starts right but ends
      // too early fails.
      QCOMPARE(FormatAt(e.block, at + piece.size() - 1).foreground().color(), want);
    }
    QVERIFY(!FormatAt(first, 0).foreground().style());  // "(" has no colour
  }

  void aMisspeltNameIsUnderlinedOnlyAfterALoad() {
    Harness h;
    // Does not go through Loaded(), because the state before the load has to be seen first.
    if (!h.RememberExampleModule()) QSKIP("the example module is not in this checkout");
    auto window = h.Open();
    CodeEditor* ms = Ms(*window);
    ms->setPlainText(QStringLiteral("(troop_get_slto, reg0, \"trp_player\", slot_troop_age),\n"
                                    "(this_or_next|eqal, \":a\", 1),\n"
                                    "(troop_get_slot, reg0, \"trp_player\", slot_troop_age),"));
    const QTextBlock first = ms->document()->firstBlock();
    const QTextBlock third = ms->document()->findBlockByNumber(2);
    // Until a module is loaded there are no names to compare with, so even the misspelt ones stay
    // without underline.
    for (QTextBlock b = first; b.isValid(); b = b.next()) QCOMPARE(Underlined(b), QStringList());

    Press(*window, "LoadButton");
    QCOMPARE(Underlined(first), QStringList{"troop_get_slto"});
    // Each side of the "|" is judged by itself: the valid flag before it is not underlined along
    // with the unknown operation.
    QCOMPARE(Underlined(first.next()), QStringList{"eqal"});
    QCOMPARE(Underlined(third), QStringList());

    // As the user types: a name becomes unknown, and known again.
    QTextCursor c(third);
    // "player" has 6 characters, so the cursor lands between the "r" and the closing quote, and
    // what is typed next becomes part of the name.
    c.setPosition(third.position() + third.text().indexOf(QStringLiteral("player")) + 6);
    ms->setTextCursor(c);
    ms->setFocus();
    QTest::keyClicks(ms, QStringLiteral("_x"));
    // The underline covers the quotes too, as the whole quoted string is one piece.
    QCOMPARE(Underlined(ms->document()->findBlockByNumber(2)), QStringList{"\"trp_player_x\""});
    QTest::keyClick(ms, Qt::Key_Backspace);
    QTest::keyClick(ms, Qt::Key_Backspace);
    QCOMPARE(Underlined(ms->document()->findBlockByNumber(2)), QStringList());
  }

  void aNumberUnderTheMouseExplainsItself_data() {
    QTest::addColumn<QString>("hover");  // the mouse on the first character of this text
    QTest::addColumn<bool>("codeNum");
    QTest::addColumn<QString>("tip");
    // The tip splits the operand into tag and number: 5 × 2^56 + 194 = 360287970189639874.
    QTest::newRow("troop operand") << QStringLiteral("360287970189639874") << false
                                   << Tip("troop_get_slot 的第2个参数\ntag_troop（5），编号 194\n"
                                          "名字：\"trp_coast_crossbowman_2\"");
    // The flag sits above the operation number: 0x40000000 + 31 = 1073741855.
    QTest::newRow("flagged opcode") << QStringLiteral("1073741855") << false
                                    << Tip("操作码 1073741855 = 0x4000001F\n标志：this_or_next\n操作 31：eq");
    // "5" alone would first be found inside 1073741855. The text that follows it makes the match
    // land on the operand, and only the part up to the blank counts as the number.
    QTest::newRow("plain operand") << QStringLiteral("5 \n520") << false << Tip("this_or_next|eq 的第2个参数\n普通数字");
    // The same number as in the opcode row, read differently: with the count option on, the first
    // number is the count of operations.
    QTest::newRow("leading count") << QStringLiteral("1073741855") << true
                                   << Tip("操作条数：读时跳过，不作检查");
  }
  void aNumberUnderTheMouseExplainsItself() {
    QFETCH(QString, hover);
    QFETCH(bool, codeNum);
    QFETCH(QString, tip);
    Harness h;
    auto window = Loaded(h);
    if (!window) QSKIP("the example module is not in this checkout");
    // The option is switched on before the text is set, so that the whole text is read with a
    // leading count.
    if (codeNum) QTest::mouseClick(Child<QCheckBox>(*window, "WithCountOption"), Qt::LeftButton);
    CodeEditor* txt = Txt(*window);
    txt->setPlainText(QStringLiteral("1073741855 2 1224979098644774912 5 \n") + kSample);
    // On the number's first character and on its last.
    const int at = txt->toPlainText().indexOf(hover);
    // The length of the hovered number alone: for "5 \n520" it is 1, so both probes below hit the
    // same character.
    const int length = hover.contains(' ') ? hover.indexOf(' ') : hover.size();
    QCOMPARE(ToolTipAt(txt, CharacterPoint(txt, at)), tip);
    QCOMPARE(ToolTipAt(txt, CharacterPoint(txt, at + length - 1)), tip);
  }

  void noTooltipBesideTheNumbers() {
    Harness h;
    auto window = h.Open();
    CodeEditor* txt = Txt(*window);
    txt->setPlainText(QStringLiteral("4 0\n3 0"));
    // Only the height of this caret is used. It stands at the start of the first line, and the
    // point below takes its x from the viewport's right edge, well past the three characters.
    const QRect endOfLine = txt->cursorRect(QTextCursor(txt->document()->firstBlock()));
    QCOMPARE(ToolTipAt(txt, QPoint(txt->viewport()->width() - 5, endOfLine.center().y())), QString());
    QCOMPARE(ToolTipAt(txt, CharacterPoint(txt, 1)), QString());  // the blank
    QVERIFY(ToolTipAt(Ms(*window), CharacterPoint(Ms(*window), 1)).isEmpty());
  }

  void qtsOwnTextsSpeakTheWindowsLanguage() {
    // A folder without catalogues must be reported as a failure, the same answer that makes the
    // next line skip the test.
    QVERIFY(!torvane::InstallQtTranslations(*qApp, QStringLiteral("/no/such/folder")));
    if (!torvane::InstallQtTranslations(*qApp)) QSKIP("Qt's Chinese catalogue is not installed (qt6-translations-l10n)");
    Harness h;
    auto window = h.Open();
    QStringList entries;
    {
      // The caller owns this menu. Its texts are translated when it is built, so copying them out
      // is enough and the menu can go before the translators do.
      std::unique_ptr<QMenu> menu(Txt(*window)->createStandardContextMenu());
      for (const QAction* a : menu->actions()) {
        if (!a->isSeparator()) entries << a->text();
      }
    }
    // The application outlives this test, so the translators are taken out again before the
    // checks: a failing check returns at once and would leave Qt's texts in Chinese for the tests
    // that follow. findChildren gives a separate list, which deleting the children does not
    // disturb.
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
    // The entries carry their keys after a tab: "粘贴(&P)\tCtrl+V".
    const QString seen = entries.join(QStringLiteral(" | "));
    QVERIFY2(entries.filter(QStringLiteral("粘贴(&P)")).size() == 1, qPrintable(seen));
    QVERIFY2(entries.filter(QStringLiteral("全选")).size() == 1, qPrintable(seen));
  }

  void shortcutsPressTheirButtons_data() {
    // Key and modifiers travel as plain ints and are cast back where the key is pressed.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("shown");
    QTest::newRow("F5 loads") << int(Qt::Key_F5) << int(Qt::NoModifier) << "LoadButton" << "F5";
    QTest::newRow("F6 compiles TXT code") << int(Qt::Key_F6) << int(Qt::NoModifier) << "TxtToMsButton" << "F6";
    QTest::newRow("F7 compiles MS code") << int(Qt::Key_F7) << int(Qt::NoModifier) << "MsToTxtButton" << "F7";
    QTest::newRow("Ctrl+L clears") << int(Qt::Key_L) << int(Qt::ControlModifier) << "ClearConsoleButton" << "Ctrl+L";
  }
  void shortcutsPressTheirButtons() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, button);
    QFETCH(QString, shown);
    Harness h;
    auto window = h.Open();
    Activate(*window);
    auto* target = Child<QPushButton>(*window, button.toLatin1().constData());
    // The tip is put together from the button's own text and the shortcut in full-width brackets,
    // so it has to follow the text when that changes.
    QCOMPARE(target->toolTip(), target->text() + QStringLiteral("（") + shown + QStringLiteral("）"));
    // From either editor, and the editor's text stays as it was.
    for (CodeEditor* editor : {Ms(*window), Txt(*window)}) {
      editor->setFocus();
      const QString before = editor->toPlainText();
      // Gives the console something to clear. Otherwise the check for an empty console at the end
      // could pass without Ctrl+L having any effect.
      window->console().Print("x", torvane::kWhite);
      // A new spy for each editor, so exactly one click must come from each key press. An editor
      // that keeps the key for itself gives 0.
      QSignalSpy clicked(target, &QPushButton::clicked);
      QTest::keyClick(editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
      QCOMPARE(clicked.count(), 1);
      // The two translating buttons may write into an editor, so the text is compared only for the
      // others.
      if (button != "MsToTxtButton" && button != "TxtToMsButton") QCOMPARE(editor->toPlainText(), before);
    }
    if (button == "ClearConsoleButton") QVERIFY(window->console().lines().empty());
  }

  void aDroppedFileBecomesTheEditorsText_data() {
    QTest::addColumn<std::string>("bytes");
    QTest::addColumn<QString>("text");
    // The mark's three bytes must not show up as a character in the editor, and each CR LF becomes
    // a single line end.
    QTest::newRow("UTF-8 with a byte-order mark")
        << std::string("\xEF\xBB\xBF# 甲\r\n(assign, \":a\", 1),\r\n") << QStringLiteral("# 甲\n(assign, \":a\", 1),\n");
    QTest::newRow("UTF-8") << std::string("# “乙”\n4 0 ") << QStringLiteral("# “乙”\n4 0 ");
    QTest::newRow("GBK") << torvane::EncodeAnsi("# 编译\r\n(try_begin),") << QStringLiteral("# 编译\n(try_begin),");
    // An empty file counts as text: ReadDroppedFile skips the read for size 0 and passes on an
    // empty string, so the drop empties the editor instead of being refused.
    QTest::newRow("empty") << std::string() << QString();
  }
  void aDroppedFileBecomesTheEditorsText() {
    QFETCH(std::string, bytes);
    QFETCH(QString, text);
    Harness h;
    auto window = h.Open();
    Activate(*window);
    const auto file = h.workFolder() / "dropped.txt";
    WriteFile(file, bytes);
    for (CodeEditor* editor : {Ms(*window), Txt(*window)}) {
      const QString before = editor->toPlainText();
      Drop(editor, QString::fromStdString(file.string()));
      QCOMPARE(editor->toPlainText(), text);
      QVERIFY(editor->hasFocus());
      // The drop has to be one undoable edit. Replacing the text with setPlainText would clear the
      // undo history, and this step would bring nothing back.
      editor->undo();  // one step brings the old text back
      QCOMPARE(editor->toPlainText(), before);
    }
    // A drop that succeeds says nothing on the console.
    QVERIFY(window->console().lines().empty());
  }

  // A file that is no text in any encoding a drop reads is refused with a
  // red line; the editor keeps its text.
  void aDroppedFileThatIsNotTextIsRefused_data() {
    QTest::addColumn<std::string>("bytes");
    QTest::newRow("PNG") << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 24);
    // The length is passed because the constructor would otherwise stop at the first NUL. A single
    // NUL is enough for refusal, though all the other characters are plain ASCII.
    QTest::newRow("a NUL in ASCII") << std::string("(assign, reg0, 1),\0\n", 21);
    // substr drops the first two bytes, FF FE, which would be read as a UTF-16 byte-order mark.
    // What is left starts with FF, which is valid neither in UTF-8 nor as a first byte in GBK.
    QTest::newRow("invalid in UTF-8 and GBK") << std::string("\xFF\xFE\xFF\x80\x80 abc", 9).substr(2);
    // The byte-order mark is a proper one, but the two characters after it are NUL, so knowing the
    // encoding does not save the file.
    QTest::newRow("UTF-16 holding NULs") << std::string("\xFF\xFE\0\0\0\0", 6);
  }
  void aDroppedFileThatIsNotTextIsRefused() {
    QFETCH(std::string, bytes);
    Harness h;
    auto window = h.Open();
    const auto file = h.workFolder() / "picture.png";
    WriteFile(file, bytes);
    for (CodeEditor* editor : {Ms(*window), Txt(*window)}) {
      const QString before = editor->toPlainText();
      // Drop() requires the drop event to be accepted even here: the refusal comes from reading
      // the file, after the editor has taken the drop.
      Drop(editor, QString::fromStdString(file.string()));
      QCOMPARE(editor->toPlainText(), before);
      QCOMPARE(window->console().lines().back().text,
               "不是文本文件，未载入：" + QDir::toNativeSeparators(QString::fromStdString(file.string())).toStdString());
      QCOMPARE(window->console().lines().back().colour, torvane::kRed);
    }
  }

  // Tab types a tab in an editor; Ctrl+Tab and Ctrl+Shift+Tab leave it,
  // Alt+1 and Alt+2 come back, and the options answer Alt+N, Alt+O, Alt+W,
  // Alt+M in either language.
  void theKeyboardReachesEveryControl() {
    Harness h;
    auto window = h.Open();
    Activate(*window);
    CodeEditor* ms = Ms(*window);
    CodeEditor* txt = Txt(*window);
    // Sent to the window rather than to an editor, since Alt+1 has to work wherever the focus is.
    QTest::keyClick(window.get(), Qt::Key_1, Qt::AltModifier);
    QVERIFY(ms->hasFocus());
    QTest::keyClick(ms, Qt::Key_Tab);
    QVERIFY(ms->hasFocus());
    QVERIFY(ms->toPlainText().contains(QLatin1Char('\t')));
    QTest::keyClick(ms, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), Child<QWidget>(*window, "NoLineBreaksOption"));
    QTest::keyClick(window.get(), Qt::Key_2, Qt::AltModifier);
    QVERIFY(txt->hasFocus());
    // Qt reports Shift+Tab as Key_Backtab, so this and not Key_Tab is the key a real
    // Ctrl+Shift+Tab delivers.
    QTest::keyClick(txt, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!txt->hasFocus());
    QCOMPARE(QApplication::focusWidget(), Child<QWidget>(*window, "SourceFormOption"));
    for (const torvane::Language language : {torvane::Language::kChinese, torvane::Language::kEnglish}) {
      window->ChooseLanguage(language);
      // Lets the events queued by the language switch run before the access keys of the new texts
      // are tried.
      QCoreApplication::processEvents();
      // O and N choose between two line ends, while W and M each toggle an option and are pressed
      // twice. Every option is thus back where it began when the second language has its turn.
      QTest::keyClick(window.get(), Qt::Key_O, Qt::AltModifier);
      // An access key clicks after the button's brief press is shown.
      QTRY_VERIFY(window->IsCrlf());
      QTest::keyClick(window.get(), Qt::Key_N, Qt::AltModifier);
      QTRY_VERIFY(!window->IsCrlf());
      QTest::keyClick(window.get(), Qt::Key_W, Qt::AltModifier);
      QTRY_VERIFY(window->IsCodeNum());
      QTest::keyClick(window.get(), Qt::Key_W, Qt::AltModifier);
      QTRY_VERIFY(!window->IsCodeNum());
      QTest::keyClick(window.get(), Qt::Key_M, Qt::AltModifier);
      QTRY_VERIFY(window->IsSourceForm());
      QTest::keyClick(window.get(), Qt::Key_M, Qt::AltModifier);
      QTRY_VERIFY(!window->IsSourceForm());
    }
    // Back to Chinese, the language in which the other tests' expected texts are written.
    window->ChooseLanguage(torvane::Language::kChinese);
  }

  void aLongTxtLineIsShownInPiecesAndStaysOneLine() {
    Harness h;
    auto window = Loaded(h);
    if (!window) QSKIP("the example module is not in this checkout");
    CodeEditor* txt = Txt(*window);
    // The example's sample block, 3000 times on one line: 150 000 characters.
    QString line;
    for (int i = 0; i < 3000; ++i) line += kSample;
    // ReplaceText cuts a long line into blocks with soft breaks in between; Text() puts the line
    // together again. Plain document calls such as blockCount() see the pieces.
    txt->ReplaceText(line + QStringLiteral("\n4 0 "));
    QVERIFY(txt->blockCount() > line.size() / CodeEditor::kPiece);
    for (QTextBlock b = txt->document()->firstBlock(); b.isValid(); b = b.next()) {
      // length() includes the block's separator, which is not part of the piece.
      QVERIFY(b.length() - 1 <= CodeEditor::kPiece);
    }
    QCOMPARE(txt->Text(), line + QStringLiteral("\n4 0 "));
    QVERIFY(!CodeEditor::StartsAfterSoftBreak(txt->document()->lastBlock()));  // the real break stays one

    // Copied, it is the one line it was.
    txt->selectAll();
    txt->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), line + QStringLiteral("\n4 0 "));

    // The translator reads one line: 3000 operations and the last one.
    Press(*window, "TxtToMsButton");
    // Each operation ends with a line end, the last one included: 3000 + 1.
    QCOMPARE(Ms(*window)->toPlainText().count(QLatin1Char('\n')), 3001);

    // Backspace at the start of a piece deletes the blank the break stands for.
    const QTextBlock second = txt->document()->firstBlock().next();
    QVERIFY(CodeEditor::StartsAfterSoftBreak(second));
    // A soft break stands for exactly one blank, so offsets in the document and in the joined line
    // agree. The blank that the break replaces is therefore at pieceStart - 1 in `line`.
    const int pieceStart = second.position();
    QTextCursor at(second);
    txt->setTextCursor(at);
    txt->setFocus();
    QTest::keyClick(txt, Qt::Key_Backspace);
    QString joined = line;
    joined.remove(pieceStart - 1, 1);
    QCOMPARE(txt->Text(), joined + QStringLiteral("\n4 0 "));
    txt->undo();
    QCOMPARE(txt->Text(), line + QStringLiteral("\n4 0 "));
    // Undo must bring back the soft break and not just the text: a real break in its place would
    // split the line in two.
    QVERIFY(CodeEditor::StartsAfterSoftBreak(txt->document()->firstBlock().next()));

    // Enter inside a piece is a real line break.
    at = QTextCursor(txt->document()->firstBlock().next());
    at.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
    const int split = at.position();
    txt->setTextCursor(at);
    QTest::keyClick(txt, Qt::Key_Return);
    QString broken = line;
    broken.insert(split, QLatin1Char('\n'));
    QCOMPARE(txt->Text(), broken + QStringLiteral("\n4 0 "));
    txt->undo();

    // A pasted long line comes in pieces, a pasted break is a real one.
    txt->ReplaceText(QStringLiteral("31 2 1 1 "));
    QTextCursor end = txt->textCursor();
    end.movePosition(QTextCursor::End);
    txt->setTextCursor(end);
    // The pasted CR LF has to become one real break without a stray CR, while the long line after
    // it is cut with soft ones.
    QGuiApplication::clipboard()->setText(QStringLiteral("\r\n") + line);
    txt->paste();
    QCOMPARE(txt->Text(), QStringLiteral("31 2 1 1 \n") + line);
    QVERIFY(txt->blockCount() > line.size() / CodeEditor::kPiece);
    // One undo takes back the whole paste, the cutting into pieces included.
    txt->undo();
    QCOMPARE(txt->Text(), QStringLiteral("31 2 1 1 "));
  }

  void theFindBarCountsAndWalksTheMatches() {
    Harness h;
    auto window = h.Open();
    ShowAtDesignSize(*window);
    Activate(*window);
    CodeEditor* ms = Ms(*window);
    CodeEditor* txt = Txt(*window);
    // Taken before the bar opens, because the bar gets its room from the editor; the checks below
    // and the one after Esc compare with it.
    const QRect txtPlace = txt->geometry();
    // Without regard to case "eq" is found 6 times: in "(eq", "(EQ", "(neq", ":eq" and twice in
    // the comment. With case "EQ" drops out and 5 are left.
    txt->setPlainText(QStringLiteral("(eq, 1, 1),\n(EQ, 2, 2),\n(neq, \":eq\", 3),\n# eq eq aaa"));
    txt->setFocus();
    QTest::keyClick(txt, Qt::Key_F, Qt::ControlModifier);

    FindBar* bar = BarOf(*window, "TxtEditor");
    QVERIFY(bar->isVisible());
    QVERIFY(!BarOf(*window, "MsEditor")->isVisible());
    // Under the editor, inside the editor's place.
    QCOMPARE(bar->geometry().bottom(), txtPlace.bottom());
    // QRect::bottom() is the last row inside the rectangle, so + 1 means that the bar follows the
    // editor without gap or overlap.
    QCOMPARE(txt->geometry().bottom() + 1, bar->geometry().top());
    QCOMPARE(txt->geometry().top(), txtPlace.top());
    auto* field = Child<QLineEdit>(*bar, "FindText");
    QVERIFY(field->hasFocus());
    auto* count = Child<QLabel>(*bar, "FindCount");

    const struct {
      const char* needle;
      bool matchCase;
      int matches;
      const char* label;
    } cases[] = {
        {"eq", false, 6, "第 1 处，共 6 处"},
        {"eq", true, 5, "第 1 处，共 5 处"},
        {"aa", false, 1, "第 1 处，共 1 处"},  // matches do not overlap
        {"nothing", false, 0, "无匹配"},
        {"", false, 0, ""},
    };
    auto* matchCase = Child<QCheckBox>(*bar, "FindMatchCase");
    for (const auto& c : cases) {
      // The current match is counted from the cursor, so each case starts at the top to make the
      // label say match 1.
      txt->moveCursor(QTextCursor::Start);
      // Between the first two cases the needle stays "eq", and setting the same text again signals
      // no change. The new count must therefore come from the tick alone.
      matchCase->setChecked(c.matchCase);
      field->setText(QString::fromUtf8(c.needle));
      QCOMPARE(bar->MatchCount(), c.matches);
      QCOMPARE(count->text(), QString::fromUtf8(c.label));
    }

    // Next and previous walk the matches and wrap round at either end.
    matchCase->setChecked(false);
    txt->moveCursor(QTextCursor::Start);
    field->setText(QStringLiteral("eq"));
    QCOMPARE(bar->CurrentMatch(), 1);
    QCOMPARE(txt->textCursor().selectedText(), QStringLiteral("eq"));
    auto* next = Child<QPushButton>(*bar, "FindNext");
    auto* previous = Child<QPushButton>(*bar, "FindPrevious");
    next->click();
    QCOMPARE(bar->CurrentMatch(), 2);
    QCOMPARE(txt->textCursor().selectedText(), QStringLiteral("EQ"));
    previous->click();
    // From match 2 the first click goes to 1 and the second wraps round to 6.
    previous->click();
    QCOMPARE(bar->CurrentMatch(), 6);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(bar->CurrentMatch(), 1);
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(bar->CurrentMatch(), 6);
    QCOMPARE(count->text(), QStringLiteral("第 6 处，共 6 处"));

    // The count follows the text.
    txt->moveCursor(QTextCursor::End);
    txt->insertPlainText(QStringLiteral(" eq"));
    QTRY_COMPARE(bar->MatchCount(), 7);
    // The cursor stands behind the inserted text, so the match before it is the new seventh.
    previous->click();
    QCOMPARE(bar->CurrentMatch(), 7);

    // Esc closes it: the editor has its place and the focus back.
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QCOMPARE(txt->geometry(), txtPlace);
    QVERIFY(txt->hasFocus());

    // Ctrl+F from the MS editor opens the MS editor's bar with the selection,
    // and Esc in the editor closes it.
    ms->setPlainText(QStringLiteral("(eq, 1, 1),\n(eq, 2, 2),"));
    QTextCursor c(ms->document());
    // Positions 1 to 3 enclose the "eq" after the opening bracket.
    c.setPosition(1);
    c.setPosition(3, QTextCursor::KeepAnchor);
    ms->setTextCursor(c);
    ms->setFocus();
    QTest::keyClick(ms, Qt::Key_F, Qt::ControlModifier);
    FindBar* msBar = BarOf(*window, "MsEditor");
    QVERIFY(msBar->isVisible());
    QCOMPARE(Child<QLineEdit>(*msBar, "FindText")->text(), QStringLiteral("eq"));
    QCOMPARE(msBar->MatchCount(), 2);
    // The selection that filled the field is itself the current match; opening the bar does not
    // move on to the second.
    QCOMPARE(msBar->CurrentMatch(), 1);
    ms->setFocus();
    QTest::keyClick(ms, Qt::Key_Escape);
    QVERIFY(!msBar->isVisible());
  }

  // Under a narrow editor (a window capped to a small screen) the bar keeps
  // every control whole and inside it, in either language, by putting 区分
  // 大小写 and the count in a second row; where there is room, one row.
  void theFindBarFitsANarrowEditor_data() {
    QTest::addColumn<QRect>("area");
    QTest::addColumn<bool>("oneRow");
    QTest::newRow("1366 x 728") << QRect(0, 0, 1366, 728) << true;
    QTest::newRow("1024 x 768") << QRect(0, 0, 1024, 728) << false;
    QTest::newRow("800 x 600") << QRect(0, 0, 800, 600) << false;
  }
  void theFindBarFitsANarrowEditor() {
    QFETCH(QRect, area);
    QFETCH(bool, oneRow);
    Harness h;
    // Has to be set before Open(), so that the window is fitted to this area when it appears.
    h.screenArea = area;
    auto window = h.Open();
    QTRY_VERIFY(area.contains(window->frameGeometry()));
    CodeEditor* txt = Txt(*window);
    // Taken once the window has settled and before the bar opens; the editor and the bar together
    // must fill it afterwards.
    const QRect place = txt->geometry();
    txt->setPlainText(QStringLiteral("eq eq eq eq eq eq eq eq eq eq eq eq"));
    txt->setFocus();
    QTest::keyClick(txt, Qt::Key_F, Qt::ControlModifier);
    FindBar* bar = BarOf(*window, "TxtEditor");
    Child<QLineEdit>(*bar, "FindText")->setText(QStringLiteral("eq"));
    for (const torvane::Language language : {torvane::Language::kChinese, torvane::Language::kEnglish}) {
      window->ChooseLanguage(language);
      // New texts change the size hints, and the layout answers through posted events. Without
      // these two calls the geometry read below could still be that of the previous language.
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
      const QString in = language == torvane::Language::kEnglish ? " (English)" : "";
      // An empty count would take no room, and the fit would be checked without it.
      QVERIFY(!Child<QLabel>(*bar, "FindCount")->text().isEmpty());
      // The editor and its bar share the editor's place.
      QCOMPARE(bar->geometry().bottom(), place.bottom());
      QCOMPARE(bar->geometry().left(), place.left());
      QCOMPARE(bar->width(), place.width());
      QCOMPARE(txt->geometry().bottom() + 1, bar->geometry().top());
      QVERIFY(bar->height() < place.height() / 2);

      // Each control is compared with those before it, so every pair is checked for overlap once.
      std::vector<const QWidget*> seen;
      for (const QWidget* w : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isHidden()) continue;
        const QString name = w->objectName().isEmpty() ? QStringLiteral("the label") : w->objectName();
        QVERIFY2(bar->rect().contains(w->geometry()), qPrintable(name + " runs out of the bar" + in));
        // Only buttons need their full preferred width, or their text would be cut. The search
        // field may shrink, down to the limit checked after the loop.
        if (qobject_cast<const QAbstractButton*>(w)) {
          QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(name + " is squeezed" + in));
        }
        for (const QWidget* other : seen) {
          QVERIFY2(!w->geometry().intersects(other->geometry()), qPrintable(name + " covers " + other->objectName() + in));
        }
        seen.push_back(w);
      }
      const QRect field = Child<QLineEdit>(*bar, "FindText")->geometry();
      QVERIFY2(field.width() >= 10 * bar->fontMetrics().averageCharWidth(), qPrintable("the field is too short" + in));
      if (oneRow) {
        // The middle of the check box must lie within the field's height; in a second row it would
        // be below it. Where oneRow is false nothing is asked about the number of rows.
        const int middle = Child<QCheckBox>(*bar, "FindMatchCase")->geometry().center().y();
        QVERIFY2(field.top() <= middle && middle <= field.bottom(), qPrintable("the bar takes two rows" + in));
      }
    }
    window->ChooseLanguage(torvane::Language::kChinese);
  }

 private:
  static void ShowAtDesignSize(MainWindow& window) {
    window.resize(window.ToPixels(torvane::kDesignInnerWidthTwips), window.ToPixels(torvane::kDesignInnerHeightTwips));
    // The size is written out in numbers here, so a change to the design constants fails the test
    // instead of passing unnoticed. The comparison is repeated for a while because the window
    // system may apply a resize late.
    QTRY_COMPARE(window.size(), QSize(window.ToPixels(21105), window.ToPixels(12345)));
  }
};

// Runs all the test slots in one process with a single QApplication. Translators, clipboard and
// other application-wide state therefore carry over from one test to the next unless a test puts
// them back.
QTEST_MAIN(EditorComfortTest)
#include "editor_comfort_test.moc"
