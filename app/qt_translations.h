#ifndef TORVANE_APP_QT_TRANSLATIONS_H_
#define TORVANE_APP_QT_TRANSLATIONS_H_

#include <QString>

class QCoreApplication;

namespace torvane {

// Puts Qt's own texts (the folder chooser, the editors' context menu, the
// buttons of message boxes) into the window's language, Chinese, from the
// qtbase_zh_CN catalogue in `folder` (default: where this Qt keeps its
// translations). Without the catalogue Qt keeps its English texts and the
// program runs as before. Returns whether the catalogue was installed.
// The catalogue's translator is a child of `app` named kQtTranslator.
bool InstallQtTranslations(QCoreApplication& app, const QString& folder = {});

inline constexpr char kQtTranslator[] = "torvane_qt_translator";

}  // namespace torvane

#endif  // TORVANE_APP_QT_TRANSLATIONS_H_
