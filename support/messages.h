#ifndef TORVANE_SUPPORT_MESSAGES_H_
#define TORVANE_SUPPORT_MESSAGES_H_

#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/message_ids.h"

namespace torvane {

// The languages of the interface. Chinese is the tool's own and the default.
// Every message of the core and the console is a MessageId with its
// arguments; one table (messages.cpp) holds each id's Chinese and English
// forms, with "{}" for the parts that vary. An argument is a message again:
// data (counts, file names, module names, tokens) stands as it is in both
// languages, and a nested message (an error description inside "出错了：{}")
// is shown in the language of the line around it, by its own id.
enum class Language { kChinese, kEnglish };

// "en", "en_US", "en-GB.UTF-8", "english" and the like give English; "zh",
// "zh_CN", "chinese" and the like Chinese; anything else nothing.
std::optional<Language> ParseLanguage(std::string_view name);

// The code a settings file or a command line uses: "zh_CN" or "en".
const char* LanguageCode(Language language);

// TORVANE_LANG when it names a language, else nothing. The system's own
// language is never looked at: Chinese stays the default everywhere.
std::optional<Language> LanguageFromEnvironment();

// A message to show: an id and its arguments, kept as they are so that it
// can be shown in either language at any time.
class Message {
 public:
  Message() = default;
  // Data, the same in every language.
  Message(std::string data) : text_(std::move(data)) {}          // NOLINT: data converts implicitly
  Message(std::string_view data) : text_(data) {}               // NOLINT
  Message(const char* data) : text_(data) {}                    // NOLINT
  template <std::integral Number>
    requires(!std::same_as<Number, bool> && !std::same_as<Number, char>)
  Message(Number number) : text_(std::to_string(number)) {}     // NOLINT
  Message(MessageId id, std::vector<Message> args) : id_(id), args_(std::move(args)) {}

  // The message with its text, once shown, cut after `chars` characters
  // (marked "…") and its line breaks shown as blanks: a detail that has to
  // fit on one console line.
  Message Clipped(std::size_t chars) &&;

  MessageId id() const { return id_; }
  // Whether this is the empty text.
  bool empty() const { return id_ == MessageId::kVerbatim && text_.empty(); }
  const std::vector<Message>& args() const { return args_; }

  std::string Render(Language language) const;

 private:
  void RenderTo(Language language, std::string& out) const;

  MessageId id_ = MessageId::kVerbatim;
  std::string text_;  // the data of kVerbatim
  std::vector<Message> args_;
  std::size_t clip_ = 0;  // 0: whole
};

// The message `id` with `args`, each an argument of Message (a nested
// message, a text or a number).
template <typename... Args>
Message Msg(MessageId id, Args&&... args) {
  return Message(id, std::vector<Message>{Message(std::forward<Args>(args))...});
}

// `items` joined by the list form `form` (MessageId::kListAnd and the like),
// the first alone when there is one; nothing when there are none.
Message JoinMessages(MessageId form, std::vector<Message> items);

// `message` in `language`.
inline std::string Render(Language language, const Message& message) { return message.Render(language); }

// The table, for the tests: every id's Chinese and English forms.
struct MessageText {
  MessageId id;
  const char* chinese;
  const char* english;
};
const MessageText* MessageTable(std::size_t& count);

}  // namespace torvane

#endif  // TORVANE_SUPPORT_MESSAGES_H_
