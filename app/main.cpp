// torvane: the window program. It takes no options of its own; one hidden
// switch drives it for scripts:
// --smoke-test=FILE, the check of a built program on its platform: load the
//   selected module, translate the start-up TXT sample to MS code and back,
//   save a picture to FILE and quit with 0 only when the sample came back
//   as it was and Qt's own texts are in Chinese.
// (The README's screenshot is taken by a program of its own,
// torvane-screenshot, which is not installed.)

#include <QApplication>
#include <QString>
#include <QTimer>

#include "app/code_editor.h"
#include "app/main_window.h"
#include "app/scripted_run.h"
#include "app/trapping_application.h"

using torvane::Press;
using torvane::SaveScreenshot;
using torvane::SwitchValue;

int main(int argc, char** argv) {
  torvane::TrappingApplication app(argc, argv);
  const std::unique_ptr<torvane::MainWindow> opened = torvane::OpenMainWindow(app);
  torvane::MainWindow& window = *opened;

  const QString smokeShot = SwitchValue(QStringLiteral("smoke-test"));
  if (!smokeShot.isEmpty()) {
    QTimer::singleShot(300, &window, [&window, smokeShot] {
      auto* ms = window.findChild<torvane::CodeEditor*>(QStringLiteral("MsEditor"));
      auto* txt = window.findChild<torvane::CodeEditor*>(QStringLiteral("TxtEditor"));
      if (!ms || !txt) QApplication::exit(1);
      const QString sample = txt->toPlainText();
      Press(window, "LoadButton");
      Press(window, "TxtToMsButton");
      const bool toMs = ms->toPlainText().startsWith(QStringLiteral("(troop_get_slot,\":var_0\",\"trp_"));
      txt->clear();
      Press(window, "MsToTxtButton");
      const bool back = !sample.isEmpty() && txt->toPlainText() == sample;
      // Qt's own catalogue came along: its buttons speak Chinese.
      const bool qtChinese = QCoreApplication::translate("QPlatformTheme", "OK") == QStringLiteral("确定");
      QTimer::singleShot(500, &window, [&window, smokeShot, ok = toMs && back && qtChinese] {
        QApplication::exit(SaveScreenshot(window, smokeShot) && ok ? 0 : 1);
      });
    });
  }

  return app.exec();
}
