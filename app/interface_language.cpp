/*
 * Reads and writes the one-line language file, and swaps the application's translators when the
 * language changes. Installing or removing a translator makes Qt send LanguageChange events, which
 * the event filter set up by FollowLanguage turns into calls that set a widget's texts again. The
 * translators are found again by object name, so no pointer to them is kept here.
 */
#include "app/interface_language.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTranslator>
#include <QWidget>
#include <filesystem>
#include <system_error>

#include "app/qt_translations.h"
#include "support/text_files.h"
#include "support/utf8_path.h"

namespace torvane {

namespace {

// The translator UseLanguage installs for the window's own English texts.
constexpr char kWindowTranslator[] = "torvane_window_translator";

class LanguageFollower : public QObject {
 public:
  // The widget is the parent, so the follower and its callback die with it.
  LanguageFollower(QWidget* widget, std::function<void()> setTexts)
      : QObject(widget), setTexts_(std::move(setTexts)) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::LanguageChange && watched == parent()) setTexts_();
    // False lets the widget handle the event itself too.
    return false;
  }

 private:
  std::function<void()> setTexts_;
};

}  // namespace

std::optional<Language> ReadLanguageIni(const std::string& folder) {
  const std::string text = ReadTextUtf8(JoinPath(folder, kLanguageIniFile));
  // With no line break, find_first_of gives npos and the whole text is parsed.
  return ParseLanguage(text.substr(0, text.find_first_of("\r\n")));
}

void WriteLanguageIni(const std::string& folder, Language language) {
  std::error_code ec;
  if (!folder.empty()) std::filesystem::create_directories(Utf8Path(folder), ec);
  ReplaceFileAtomically(JoinPath(folder, kLanguageIniFile), std::string(LanguageCode(language)) + "\r\n");
}

void UseLanguage(Language language) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  for (QTranslator* t : app->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (t->objectName() == QLatin1String(kWindowTranslator) || t->objectName() == QLatin1String(kQtTranslator)) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
  }
  // Chinese is the source text, so only Qt's own catalogue is needed.
  if (language == Language::kChinese) {
    InstallQtTranslations(*app);
    return;
  }
  auto* window = new QTranslator(app);
  window->setObjectName(QLatin1String(kWindowTranslator));
  if (!window->load(QStringLiteral(":/torvane/i18n/torvane_en.qm")) || !QCoreApplication::installTranslator(window)) {
    delete window;
  }
}

void FollowLanguage(QWidget* widget, std::function<void()> setTexts) {
  // Called before the move below empties setTexts.
  setTexts();
  new LanguageFollower(widget, std::move(setTexts));
}

}  // namespace torvane
