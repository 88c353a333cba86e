/*
 * Picks the fonts from what Qt's font database reports at each call.
 */
#include "app/window_fonts.h"

#include <QFontDatabase>

namespace torvane {

QString InstalledCjkFamily() {
  for (const char* family : {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Sans SC", "Noto Serif CJK SC",
                             "AR PL UMing CN", "SimSun"}) {
    const QString name = QString::fromLatin1(family);
    if (QFontDatabase::hasFamily(name)) return name;
  }
  return {};
}

QFont EditorFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSizeF(12);
  // Steers Qt to another typewriter face if the family cannot be matched.
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

QFont ModuleListFont() {
  QFont font;
  const QString cjk = InstalledCjkFamily();
  // With no CJK family found, the application's default family stays and only the size changes.
  if (!cjk.isEmpty()) font.setFamily(cjk);
  font.setPointSizeF(15.75);
  return font;
}

}  // namespace torvane
