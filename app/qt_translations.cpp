#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

namespace torvane {

bool InstallQtTranslations(QCoreApplication& app, const QString& folder) {
  // Where this Qt keeps them, else translations/ beside the program, as a
  // portable copy carries them.
  const QStringList folders = folder.isEmpty()
                                  ? QStringList{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                                QCoreApplication::applicationDirPath() + QStringLiteral("/translations")}
                                  : QStringList{folder};
  // Owned by the application, so it lives as long as the texts it gives.
  auto* translator = new QTranslator(&app);
  translator->setObjectName(QLatin1String(kQtTranslator));
  for (const QString& from : folders) {
    if (translator->load(QStringLiteral("qtbase_zh_CN"), from) && QCoreApplication::installTranslator(translator)) {
      return true;
    }
  }
  delete translator;
  return false;
}

}  // namespace torvane
