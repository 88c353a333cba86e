#include "app/scripted_run.h"

#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include "app/main_window.h"

namespace torvane {

QString SwitchValue(int argc, char** argv, const QString& name) {
  const QString prefix = QStringLiteral("--") + name + QStringLiteral("=");
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    if (arg.startsWith(prefix)) return arg.mid(prefix.size());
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
  if (picture.isNull()) picture = window.grab();
  return picture.save(file, "PNG");
}

}  // namespace torvane
