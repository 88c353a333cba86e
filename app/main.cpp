// torvane: the window program. It takes no options of its own; one hidden
// switch, --demo-screenshot=FILE, drives the scripted demo of
// scripts/screenshot.sh: load the selected module, translate the start-up
// sample both ways, save a picture of the window to FILE and quit.

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QWindow>

#include "app/main_window.h"

namespace {

QString DemoScreenshotPath(int argc, char** argv) {
  const QString prefix = QStringLiteral("--demo-screenshot=");
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (arg.startsWith(prefix)) return arg.mid(prefix.size());
  }
  return {};
}

void Press(torvane::MainWindow& window, const char* button) {
  if (auto* b = window.findChild<QPushButton*>(QString::fromLatin1(button))) b->click();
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
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Torvane"));
  QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));

  torvane::MainWindow window;
  window.show();

  const QString screenshot = DemoScreenshotPath(argc, argv);
  if (!screenshot.isEmpty()) {
    QTimer::singleShot(300, &window, [&window, screenshot] {
      window.move(0, 0);
      Press(window, "Cmd_SetDic");
      Press(window, "Cmd_TxttoMs");
      Press(window, "Cmd_MsToTxt");
      // Let the last paints reach the display before it is read back.
      QTimer::singleShot(500, &window, [&window, screenshot] {
        QApplication::exit(SaveScreenshot(window, screenshot) ? 0 : 1);
      });
    });
  }
  return app.exec();
}
