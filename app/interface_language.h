#ifndef TORVANE_APP_INTERFACE_LANGUAGE_H_
#define TORVANE_APP_INTERFACE_LANGUAGE_H_

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "support/messages.h"

class QWidget;

namespace torvane {

// The language of the window. Chinese is the default whatever the system's
// language; English is chosen in the window (remembered in Language.ini
// beside Module_path.ini) or with TORVANE_LANG=en. The window's own texts
// go through Qt's translation system (their Chinese is the source text, the
// English stands in torvane_en.ts), its console lines through the core's
// message table, and Qt's own dialogs follow: Chinese from Qt's qtbase_zh_CN
// catalogue, English as Qt has them.

inline constexpr char kLanguageIniFile[] = "Language.ini";

// The language a Language.ini in `folder` names ("zh_CN" or "en" on its
// first line); nothing when there is none or it names none. Never throws.
std::optional<Language> ReadLanguageIni(const std::string& folder);

// Replaces `folder`/Language.ini atomically, creating `folder` when it is
// missing. Throws TorvaneError on failure.
void WriteLanguageIni(const std::string& folder, Language language);

// Installs the translations of `language` into the application in place of
// those an earlier call installed. Every widget then gets a LanguageChange
// event.
void UseLanguage(Language language);

// Calls `setTexts` now and again whenever `widget` gets a LanguageChange
// event, so the texts it sets follow the language.
void FollowLanguage(QWidget* widget, std::function<void()> setTexts);

}  // namespace torvane

#endif  // TORVANE_APP_INTERFACE_LANGUAGE_H_
