#ifndef TORVANE_TRANSLATE_TXT_TOKENS_H_
#define TORVANE_TRANSLATE_TXT_TOKENS_H_

#include <cstddef>
#include <string_view>

namespace torvane {

// Walks the tokens of a TXT code block that has lost its line breaks and its
// outer blanks, split at every single blank: two blanks in a row give an
// empty token. Tokens are views into the text.
class TxtTokenReader {
 public:
  explicit TxtTokenReader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return done_; }

  // The next token; call only when !AtEnd(). position() is then its 1-based
  // place among all tokens.
  std::string_view Next() {
    ++position_;
    const std::size_t space = text_.find(' ', pos_);
    std::string_view token;
    if (space == std::string_view::npos) {
      token = text_.substr(pos_);
      pos_ = text_.size();
      done_ = true;
    } else {
      token = text_.substr(pos_, space - pos_);
      pos_ = space + 1;
    }
    return token;
  }

  int position() const { return position_; }

  // How many tokens are left, counted without reading them (linear in the rest).
  std::size_t Remaining() const {
    if (done_) return 0;
    std::size_t n = 1;
    for (std::size_t i = pos_; i < text_.size(); ++i) n += text_[i] == ' ';
    return n;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int position_ = 0;
  bool done_ = false;
};

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_TXT_TOKENS_H_
