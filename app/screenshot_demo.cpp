// torvane-screenshot: takes the README's screenshot (scripts/screenshot.sh
// runs it). It opens the window as torvane does, loads the selected module,
// compiles a small coloured MS block to TXT code one operation a line, adds a
// line with a misspelt operation, hovers over a troop number, saves a picture
// of the window to the file of --demo-screenshot=FILE and quits. With
// --understand=PREFIX it shows the uses panel, the completion popup and, with
// --compare-with=FOLDER, a comparison instead, one picture each. Not
// installed: it is a tool of the project, not of its users.

#include <QApplication>
#include <QHelpEvent>
#include <QScreen>
#include <QTreeWidget>
#include <QRadioButton>
#include <QString>
#include <QTextCursor>
#include <QTimer>

#include "app/code_editor.h"
#include "app/interface_language.h"
#include "app/main_window.h"
#include "app/module_compare.h"
#include "app/ms_completion.h"
#include "support/console.h"
#include "app/scripted_run.h"
#include "app/trapping_application.h"
#include "app/uses_panel.h"

namespace {

using torvane::Press;
using torvane::SaveScreenshot;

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

}  // namespace

int main(int argc, char** argv) {
  torvane::TrappingApplication app(argc, argv);
  const std::unique_ptr<torvane::MainWindow> opened = torvane::OpenMainWindow(app);
  torvane::MainWindow& window = *opened;

  // --understand=PREFIX [--compare-with=FOLDER]: the uses panel, completion
  // and the comparison with FOLDER on the loaded module, as PREFIX-uses.png,
  // PREFIX-uses-floating.png (the panel floating), PREFIX-completion.png and
// PREFIX-compare.png of the whole screen.
  const QString understand = torvane::SwitchValue(QStringLiteral("understand"));
  if (!understand.isEmpty()) {
    QTimer::singleShot(300, &window, [&window, understand] {
      const auto grab = [](const QString& file) {
        QApplication::processEvents();
        QGuiApplication::primaryScreen()->grabWindow(0).save(file, "PNG");
      };
      Press(window, "LoadButton");
      auto* ms = window.findChild<torvane::CodeEditor*>(QStringLiteral("MsEditor"));
      ms->setPlainText(QStringLiteral("(troop_get_slot, \":rank\", \"trp_player\", slot_troop_renown),\n(troop_"));
      QTextCursor at(ms->document());
      at.setPosition(ms->toPlainText().indexOf(QStringLiteral("trp_player")) + 2);
      ms->setTextCursor(at);
      ms->setFocus();
      window.FindUses();
      QTimer::singleShot(400, &window, [&window, ms, understand, grab] {
        grab(understand + QStringLiteral("-uses.png"));
        // The same panel floating, over the bottom right of the window.
        torvane::UsesPanel* panel = window.usesPanel();
        panel->SetFloating(true);
        panel->move(window.geometry().right() - panel->width() * 2 / 3, window.geometry().bottom() - panel->height());
        QApplication::processEvents();
        grab(understand + QStringLiteral("-uses-floating.png"));
        panel->SetFloating(false);
        ms->setFocus();
        ms->moveCursor(QTextCursor::End);
        ms->insertPlainText(QStringLiteral("get_slot, \":x\", \"trp_"));
        window.msCompletion()->Complete(true);
        QTimer::singleShot(400, &window, [&window, understand, grab] {
          grab(understand + QStringLiteral("-completion.png"));
          const QString other = torvane::SwitchValue(QStringLiteral("compare-with"));
          if (other.isEmpty()) return QApplication::exit(0);
          torvane::ModuleSession base;
          base.UseModuleFolder(window.ModPath().substr(0, window.ModPath().size() - 1));
          torvane::Console console;
          base.SetFolders({window.programFolder(), {}, {}, {}});
          if (!base.Load(console)) return QApplication::exit(1);
          auto comparison = torvane::CompareWithLoaded(base, other.toStdString(), console);
          if (!comparison) return QApplication::exit(1);
          auto* compare = new torvane::ModuleCompare(std::move(comparison), base.tables(), window.language(), &window);
          compare->resize(window.size() * 0.95);
          compare->move(window.pos());
          compare->show();
          if (compare->list()->topLevelItemCount() > 0 && compare->list()->topLevelItem(0)->childCount() > 0) {
            compare->list()->setCurrentItem(compare->list()->topLevelItem(0)->child(0));
          }
          QTimer::singleShot(400, &window, [understand, grab] {
            grab(understand + QStringLiteral("-compare.png"));
            QApplication::exit(0);
          });
        });
      });
    });
    return app.exec();
  }

  const QString screenshot = torvane::SwitchValue(QStringLiteral("demo-screenshot"));
  if (screenshot.isEmpty()) return 2;
  {
    QTimer::singleShot(300, &window, [&window, screenshot] {
      window.move(0, 0);
      Press(window, "LoadButton");
      auto* ms = window.findChild<torvane::CodeEditor*>(QStringLiteral("MsEditor"));
      auto* txt = window.findChild<torvane::CodeEditor*>(QStringLiteral("TxtEditor"));
      if (auto* lines = window.findChild<QRadioButton*>(QStringLiteral("LineBreaksOption"))) lines->click();
      if (ms && txt) {
        const bool english = window.language() == torvane::Language::kEnglish;
        ms->setPlainText(QString::fromUtf8(english ? kDemoCommentEn : kDemoComment) + QString::fromUtf8(kDemoMsCode));
        Press(window, "MsToTxtButton");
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
