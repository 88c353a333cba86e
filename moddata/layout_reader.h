#ifndef TORVANE_MODDATA_LAYOUT_READER_H_
#define TORVANE_MODDATA_LAYOUT_READER_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "moddata/block_files.h"

namespace torvane {

// Thrown inside a file's reader at its first fault; caught once per file.
struct Fault {
  std::size_t at;
  Message reason;
};

// Cuts "-60.000000" to "-60" and "0.100000" to "0.1" for block names.
std::string ShortFloat(std::string_view f);

// Reads one block file by the compiler's layout, field by field, and
// collects its blocks. Every read checks the byte it stands on, so a fault
// is found where it is, never past the end; the first one throws a Fault
// whose reason says what was expected and what stands there ("应为空格，实为行尾").
// The operations inside a block are read by TxtBlockReader, as all TXT code is.
class LayoutReader {
 public:
  LayoutReader(std::string_view fileName, std::string_view text, std::vector<OperationBlock>& blocks)
      : file_(fileName), text_(text), blocks_(blocks) {}

  // Line ends are those of the first line; every other one must match.
  void CheckLineEnds();

  [[noreturn]] void Fail(Message what, std::size_t at) const;
  // "应为X，实为Y" at the current byte.
  [[noreturn]] void Expected(Message what) const;

  bool AtEnd() const { return pos_ >= text_.size(); }
  bool AtLineEnd() const { return pos_ < text_.size() && (text_[pos_] == '\r' || text_[pos_] == '\n'); }
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  std::size_t pos() const { return pos_; }
  char Before() const { return pos_ > 0 ? text_[pos_ - 1] : '\0'; }
  std::string_view Slice(std::size_t from, std::size_t to) const { return text_.substr(from, to - from); }
  void Seek(std::size_t pos) { pos_ = pos; }

  void Literal(std::string_view s) {
    if (text_.substr(pos_, s.size()) != s) Expected("\"" + std::string(s) + "\"");
    pos_ += s.size();
  }

  void Space() {
    if (Peek() != ' ') Expected(Msg(MessageId::kFieldBlank));
    ++pos_;
  }

  void Newline() {
    if (!AtLineEnd()) Expected(Msg(MessageId::kFieldLineEnd));
    pos_ += crlf_ ? 2 : 1;
    ++line_;
  }

  void EndOfFile() {
    if (!AtEnd()) Expected(Msg(MessageId::kFieldEndOfFile));
  }

  // A %d number: "-"? then "0" or digits without a leading zero.
  std::string_view Int(MessageId what, bool allowMinus = true) {
    const std::size_t start = pos_;
    if (!SkipInt(allowMinus)) FailInt(Msg(what), start, allowMinus);
    return text_.substr(start, pos_ - start);
  }

  // Int without building its name unless it fails.
  template <typename Name>
  void IntNamed(const Name& what, bool allowMinus) {
    const std::size_t start = pos_;
    if (!SkipInt(allowMinus)) FailInt(what(), start, allowMinus);
  }

  // A count: a %d number that is not negative. Counts past 10^9 cannot be
  // met by any file a reader could hold; they are refused before they are
  // looped over.
  std::size_t Count(MessageId what) {
    const std::size_t start = pos_;
    const std::string_view digits = Int(what, false);
    if (digits.size() > kMaxCountDigits) Fail(Msg(MessageId::kFaultTooLarge, Msg(what)), start);
    std::size_t n = 0;
    for (char c : digits) n = n * 10 + static_cast<std::size_t>(c - '0');
    return n;
  }

  // A %f number: "-"? digits "." six digits.
  std::string_view Float(MessageId what);

  // A field without blanks, up to the next blank or line end; `mayBeEmpty`
  // for texts the compiler may leave empty.
  std::string_view Word(MessageId what, bool mayBeEmpty = false) {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !IsStop(text_[pos_])) ++pos_;
    if (pos_ == start && !mayBeEmpty) Expected(Msg(what));
    return text_.substr(start, pos_ - start);
  }

  // A field written as it stands in the source, which may hold blanks: the
  // first reading of it, with 0, 1, … blanks inside, after which `rest`
  // reads without a fault. The fault of the reading without blanks is the
  // one reported.
  std::string_view RawField(MessageId what, const std::function<void()>& rest);

  // The compiler's block: a blank, the count, then per operation the opcode,
  // the argument count and the arguments, each followed by a blank.
  void Block(std::string name);

  // A trigger list: the count, a line end, a line per trigger (the event
  // code, a blank, the block) and an empty line.
  void TriggerList(const std::string& owner);

  // The end of the current line.
  std::size_t LineEnd() const {
    std::size_t p = pos_;
    while (p < text_.size() && text_[p] != '\r' && text_[p] != '\n') ++p;
    return p;
  }

  std::size_t LineOf(std::size_t at) const;

  std::string Prefix() const { return std::string(file_) + "/"; }

  // Names a block read before the name was known.
  void NameLastBlock(std::size_t fromEnd, std::string name) { blocks_[blocks_.size() - 1 - fromEnd].name = std::move(name); }

 private:
  static constexpr std::size_t kMaxCountDigits = 9;

  static bool IsStop(char c) { return c == ' ' || c == '\r' || c == '\n'; }

  bool SkipInt(bool allowMinus) {
    std::size_t p = pos_;
    if (allowMinus && p < text_.size() && text_[p] == '-') ++p;
    const std::size_t digits = p;
    while (p < text_.size() && text_[p] >= '0' && text_[p] <= '9') ++p;
    if (p == digits || (p < text_.size() && !IsStop(text_[p]))) return false;
    if (text_[digits] == '0' && p - digits > 1) return false;
    if (digits > pos_ && p - digits == 1 && text_[digits] == '0') return false;
    pos_ = p;
    return true;
  }

  // Steps over `token`, the token of a block that TxtBlockReader read at
  // the current byte, and the blank after it, when they are what the
  // compiler writes: a %d number, then one blank. Anything else is read
  // again as a field, which throws the fault as every field names its own.
  template <typename Name>
  void BlockNumber(std::string_view token, const Name& what, bool allowMinus) {
    if (IsIntToken(token, allowMinus) && pos_ + token.size() < text_.size()) {
      pos_ += token.size() + 1;  // the reader split the token at that blank
      return;
    }
    IntNamed(what, allowMinus);
    Space();
  }

  static bool IsIntToken(std::string_view token, bool allowMinus) {
    const std::size_t digits = allowMinus && !token.empty() && token[0] == '-' ? 1 : 0;
    if (token.size() == digits) return false;
    if (token[digits] == '0') return digits == 0 && token.size() == 1;
    for (std::size_t i = digits; i < token.size(); ++i) {
      if (token[i] < '0' || token[i] > '9') return false;
    }
    return true;
  }

  [[noreturn]] void FailInt(const Message& what, std::size_t start, bool allowMinus);

  std::string_view file_;
  std::string_view text_;
  std::vector<OperationBlock>& blocks_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  bool crlf_ = true;
};

}  // namespace torvane

#endif  // TORVANE_MODDATA_LAYOUT_READER_H_
