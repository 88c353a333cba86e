/*
 * Lets a program open the main window and drive it without a user. OpenMainWindow comes first,
 * since the other calls act on the window it returns or on the arguments of the running
 * application. Errors reach the window's console through the application's report callback.
 */
#include "app/scripted_run.h"

#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStringList>

#include "app/main_window.h"
#include "app/trapping_application.h"

namespace torvane {

std::unique_ptr<MainWindow> OpenMainWindow(TrappingApplication& app) {
  QApplication::setApplicationName(QStringLiteral("Torvane"));
  QApplication::setApplicationVersion(QStringLiteral(TORVANE_VERSION));
  // The desktop entry the window belongs to, for its icon and name in docks.
  QGuiApplication::setDesktopFileName(QStringLiteral("torvane"));
  // The window puts Qt's own texts into its language (qtbase_zh_CN for Chinese).
  auto window = std::make_unique<MainWindow>();
  MainWindow* shown = window.get();
  // The handler keeps a plain pointer, which stays good when the unique_ptr is moved to the
  // caller; no error may be reported once the window is destroyed.
  app.report = [shown](const TorvaneError& error) { shown->console().ReportError(error); };
  window->show();
  return window;
}

QString SwitchValue(const QString& name) {
  const QString prefix = QStringLiteral("--") + name + QStringLiteral("=");
  const QStringList arguments = QCoreApplication::arguments();
  // Argument 0 is the program itself. The first match wins: "--demo-screenshot=a.png" gives
  // "a.png".
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i].startsWith(prefix)) return arguments[i].mid(prefix.size());
  }
  return {};
}

void Press(MainWindow& window, const char* button) {
  if (auto* b = window.findChild<QPushButton*>(QString::fromLatin1(button))) b->click();
}

bool SaveScreenshot(MainWindow& window, const QString& file) {
  QPixmap picture;
  if (QScreen* screen = window.screen()) {
    const QRect frame = window.frameGeometry();
    picture = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  }
  // Null when the window has no screen or the platform refuses to read it back.
  if (picture.isNull()) picture = window.grab();
  return picture.save(file, "PNG");
}

}  // namespace torvane
