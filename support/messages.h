#ifndef TORVANE_SUPPORT_MESSAGES_H_
#define TORVANE_SUPPORT_MESSAGES_H_

#include <optional>
#include <string>
#include <string_view>

namespace torvane {

// The languages of the interface. Chinese is the tool's own: every message is
// written in Chinese where it is raised, and the Chinese interface shows it
// as it stands. The English interface shows each message through one table
// (messages.cpp) that holds every message text of the core and of the
// console once, with its English form. Table entries may hold "{}" for the
// parts that vary (counts, file names, module names, tokens); those parts are
// looked up in the table in turn, so a nested message (an error description
// inside "出错了：") is translated as well, and what the table does not know,
// such as a module's names, passes through unchanged.
enum class Language { kChinese, kEnglish };

// "en", "en_US", "en-GB.UTF-8", "english" and the like give English; "zh",
// "zh_CN", "chinese" and the like Chinese; anything else nothing.
std::optional<Language> ParseLanguage(std::string_view name);

// The code a settings file or a command line uses: "zh_CN" or "en".
const char* LanguageCode(Language language);

// TORVANE_LANG when it names a language, else nothing. The system's own
// language is never looked at: Chinese stays the default everywhere.
std::optional<Language> LanguageFromEnvironment();

// `text` in `language`. Chinese returns it unchanged; English translates it
// through the table, line by line for a text of several lines (CR LF or LF).
std::string Translate(Language language, std::string_view text);

// The Chinese texts of the table, for the test that every message of the
// sources stands in it.
struct MessageText {
  const char* chinese;
  const char* english;
};
const MessageText* MessageTable(std::size_t& count);

}  // namespace torvane

#endif  // TORVANE_SUPPORT_MESSAGES_H_
