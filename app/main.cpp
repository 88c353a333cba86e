// torvane: the window program. It takes no options of its own; two hidden
// switches drive it for scripts:
// --demo-screenshot=FILE, the demo of scripts/screenshot.sh: load the
//   selected module, compile a small coloured MS block to TXT code one
//   operation a line, add a line with a misspelt operation, hover over a troop
//   number, save a picture of the window to FILE and quit.
// --smoke-test=FILE, the check of a built program on its platform: load the
//   selected module, translate the start-up TXT sample to MS code and back,
//   save a picture to FILE and quit with 0 only when the sample came back
//   as it was.

#include <QApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QString>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>

#include "app/code_editor.h"
#include "app/main_window.h"
#include "app/trapping_application.h"

namespace {

QString SwitchValue(int argc, char** argv, const QString& name) {
  const QString prefix = QStringLiteral("--") + name + QStringLiteral("=");
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (arg.startsWith(prefix)) return arg.mid(prefix.size());
  }
  return {};
}

void Press(torvane::MainWindow& window, const char* button) {
  if (auto* b = window.findChild<QPushButton*>(QString::fromLatin1(button))) b->click();
}

// Names of the bundled example module.
// The demo's comments, in the window's language.
const char kDemoComment[] = "# 付工资：老兵多拿一份\n";
const char kDemoCommentEn[] = "# Pay day: veterans get one share more\n";
const char kDemoMsCode[] =
    "(try_begin),\n"
    "    (this_or_next|eq, \"$g_day\", 1),\n"
    "    (ge, \"$g_player_gold\", 50),\n"
    "    (troop_get_slot, \":age\", \"trp_hero_aldric\", slot_troop_age),\n"
    "    (store_random_in_range, reg0, 0, 10),\n"
    "    (val_add, \":age\", reg0),\n"
    "    (display_message, \"str_yes\", 0xFF0000),\n"
    "(else_try),\n"
    "    (assign, \"$g_player_gold\", 0),\n"
    "(try_end),\n";
const char kDemoMisspelt[] = "(troop_get_slto, \":age\", \"trp_hero_brenna\", slot_troop_age),";
const char kDemoMisspeltComment[] = " # 拼错了\n";
const char kDemoMisspeltCommentEn[] = " # misspelt\n";

// A tooltip over the first character of `text` in `editor`, as hovering there does.
void Hover(torvane::CodeEditor* editor, const QString& text) {
  const int at = editor->toPlainText().indexOf(text);
  if (at < 0) return;
  QTextCursor c(editor->document());
  c.setPosition(at + 1);
  const QPoint point = editor->cursorRect(c).center();
  QHelpEvent help(QEvent::ToolTip, point, editor->viewport()->mapToGlobal(point));
  QApplication::sendEvent(editor->viewport(), &help);
}

bool SaveScreenshot(torvane::MainWindow& window, const QString& file) {
  // The picture the display server shows, frame and all where there is one;
  // the window's own rendering where the server cannot be read back.
  QPixmap picture;
  if (QScreen* screen = window.screen()) {
    const QRect frame = window.frameGeometry();
    picture = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  }
  if (picture.isNull()) picture = window.grab();
  return picture.save(file, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  torvane::TrappingApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Torvane"));
  QApplication::setApplicationVersion(QStringLiteral(TORVANE_VERSION));
  // The desktop entry the window belongs to, for its icon and name in docks.
  QGuiApplication::setDesktopFileName(QStringLiteral("torvane"));
  // The window puts Qt's own texts into its language (qtbase_zh_CN for Chinese).

  torvane::MainWindow window;
  app.report = [&window](const torvane::TorvaneError& error) { window.console().ReportError(error); };
  window.show();

  const QString smokeShot = SwitchValue(argc, argv, QStringLiteral("smoke-test"));
  if (!smokeShot.isEmpty()) {
    QTimer::singleShot(300, &window, [&window, smokeShot] {
      auto* ms = window.findChild<torvane::CodeEditor*>(QStringLiteral("tMsCode"));
      auto* txt = window.findChild<torvane::CodeEditor*>(QStringLiteral("tTxtCode"));
      if (!ms || !txt) QApplication::exit(1);
      const QString sample = txt->toPlainText();
      Press(window, "Cmd_SetDic");
      Press(window, "Cmd_TxttoMs");
      const bool toMs = ms->toPlainText().startsWith(QStringLiteral("(troop_get_slot,\":var_0\",\"trp_"));
      txt->clear();
      Press(window, "Cmd_MsToTxt");
      const bool back = !sample.isEmpty() && txt->toPlainText() == sample;
      QTimer::singleShot(500, &window, [&window, smokeShot, ok = toMs && back] {
        QApplication::exit(SaveScreenshot(window, smokeShot) && ok ? 0 : 1);
      });
    });
  }

  const QString screenshot = SwitchValue(argc, argv, QStringLiteral("demo-screenshot"));
  if (!screenshot.isEmpty()) {
    QTimer::singleShot(300, &window, [&window, screenshot] {
      window.move(0, 0);
      Press(window, "Cmd_SetDic");
      auto* ms = window.findChild<torvane::CodeEditor*>(QStringLiteral("tMsCode"));
      auto* txt = window.findChild<torvane::CodeEditor*>(QStringLiteral("tTxtCode"));
      if (auto* lines = window.findChild<QRadioButton*>(QStringLiteral("Opt_isCrlf_1"))) lines->click();
      if (ms && txt) {
        const bool english = window.language() == torvane::Language::kEnglish;
        ms->setPlainText(QString::fromUtf8(english ? kDemoCommentEn : kDemoComment) + QString::fromUtf8(kDemoMsCode));
        Press(window, "Cmd_MsToTxt");
        ms->moveCursor(QTextCursor::End);
        ms->insertPlainText(QString::fromUtf8(kDemoMisspelt) +
                            QString::fromUtf8(english ? kDemoMisspeltCommentEn : kDemoMisspeltComment));
        Hover(txt, QStringLiteral("360287970189"));
      }
      // Let the last paints reach the display before it is read back.
      QTimer::singleShot(500, &window, [&window, screenshot] {
        QApplication::exit(SaveScreenshot(window, screenshot) ? 0 : 1);
      });
    });
  }
  return app.exec();
}
