#ifndef TORVANE_TRANSLATE_MS_LINE_H_
#define TORVANE_TRANSLATE_MS_LINE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "moddata/symbol_tables.h"

namespace torvane {

// The one reader of MS code. The translator and the editor colouring both
// read a line through MsLineReader and judge its fields by the form rules
// below (OperationFormOf, OperandFormOf), so the colouring flags exactly the
// fields a translation would not resolve.
//
// A line is read in this order: the comment starts at the first "#" outside
// double quotes (see CommentStart); of the code before it every "(" goes,
// then every ")," of what is left, then every blank and tab (a ")" that a
// blank or a tab parts from its comma stays, as when the deletions run one
// after the other); what is left is cut at every ",": the first field names
// the operation, every further field is an operand, so a trailing comma adds
// an empty operand.
class MsLineReader {
 public:
  // Reads `line` (one line without its break). With `positions` the reader
  // also remembers where each kept byte stood, for LineOffset.
  void Read(std::string_view line, bool positions = false);
  // Reads the line of `text` that begins at `pos`, as Read(NextLine(text,
  // pos)) would, and returns it; `pos` moves on as NextLine moves it. The
  // usual line is read where it stands, in the same pass that finds its end.
  std::string_view ReadNext(std::string_view text, std::size_t& pos);

  // Whether nothing is left of the line, comment included: the test the
  // translator puts to the first line of a text.
  bool IsEmpty() const { return code_.empty() && commentStart_ == std::string_view::npos; }
  // The code after the deletions, without the comment: a view into the line
  // itself where the deletions leave one stretch of it, else into the
  // reader's copy, so it lasts while both the line and the reader do.
  std::string_view code() const { return code_; }
  // Where the comment begins in the line, or npos.
  std::size_t commentStart() const { return commentStart_; }

  // The fields of the code, views into code(); none when the code is empty.
  const std::vector<std::string_view>& fields() const { return fields_; }

  // Whether the line's code was one stretch of it (the usual line, with no
  // "(" or ")" inside, in which JoinedCallOperand never finds one).
  bool readInPlace() const { return inPlace_; }

  // Where byte `at` of code() stood in the line (needs `positions`).
  std::size_t LineOffset(std::size_t at) const { return inPlace_ ? codeAt_ + at : at_[at]; }

 private:
  // The usual line, whose code is one stretch of it: blanks, tabs and "("
  // in front, no "(", ")", blank, tab or "#" inside, and at most ")," and
  // blanks and tabs behind. Reads it from `begin` and returns where it ends
  // (at `end` or, with `breaksEnd`, at a line break), or null for any other
  // line, which then goes through ReadCopied.
  const char* ReadInPlace(const char* begin, const char* end, bool breaksEnd);
  // Any line: the deletions copy what is kept into buffer_.
  void ReadCopied(std::string_view line, bool positions);

  std::string_view code_;
  std::string buffer_;  // code_ when the line was not read in place
  std::size_t commentStart_ = std::string_view::npos;
  std::vector<std::string_view> fields_;
  std::vector<std::size_t> commas_;  // where each comma stands in buffer_
  bool inPlace_ = false;
  std::size_t codeAt_ = 0;        // where code_ begins in the line, when in place
  std::vector<std::size_t> at_;   // where each byte of buffer_ stood, otherwise
};

// Whether the second character (not byte) of `field` is ":": the mark of a
// local variable, in practice a quoted name that begins with a colon.
bool IsLocalField(std::string_view field);

// How an operation field resolves: the first of these that applies.
enum class MsOperationForm : std::uint8_t {
  kKey,      // a key of the names with a code string that is not empty
  kSum,      // holds "|": the code strings of its pieces are added
  kNumber,   // a decimal number, copied as written
  kUnknown,  // the line fails: operation not found
};
// `names` is dicNameToCode, or null (nothing is a key). `code` gets the code
// string of a key.
MsOperationForm ReadOperationForm(std::string_view field, const TextMap* names, std::string_view& code);
// The same for a field whose code string the caller has looked up (empty
// when the field is no key).
MsOperationForm OperationFormOf(std::string_view field, std::string_view code);

// How an operand field resolves: the first of these that applies.
enum class MsOperandForm : std::uint8_t {
  kKey,      // a key of the names with a code string that is not empty
  kLocal,    // IsLocalField: numbered by the run
  kHex,      // begins with "0x": converted to decimal
  kNumber,   // a decimal number, copied as written
  kUnknown,  // the line fails: data not found
};
MsOperandForm ReadOperandForm(std::string_view field, const TextMap* names, std::string_view& code);
MsOperandForm OperandFormOf(std::string_view field, std::string_view code);

// Calls `piece(text)` for each piece of a "|" operation, left to right,
// empty pieces included.
template <typename F>
void ForEachSumPiece(std::string_view field, F&& piece) {
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = field.find('|', start);
    if (bar == std::string_view::npos) {
      piece(field.substr(start));
      return;
    }
    piece(field.substr(start, bar - start));
    start = bar + 1;
  }
}

// Whether a sum piece's code string can be added: the empty text (a piece
// that names nothing adds nothing) or digits only. Any other code string (a
// vocabulary value with a decimal point) ends the run with an error.
bool IsAddable(std::string_view code);

// Where the deletions run together two tokens of an operand, in a line that
// calls a function the way module-system source does ("reg(4), 1" becomes
// "reg41"): the line holds a name directly followed by "(", and a ")," that
// goes stands between two characters that stay, neither a comma nor ")".
// Such a line means something else than the dialect's reading, whose
// result would be quietly wrong, so the translator reads it as the compiler
// does. Returns the index of the first such operand among the fields the
// dialect reads (1 or more), or npos. Only the code before the comment
// counts; a line with no "(" after a name (all of the dialect's own) never
// has one.
std::size_t JoinedCallOperand(std::string_view line);

// Whether MS code holds no operation: every line blank or a comment, as the
// translator reads lines.
bool HasNoOperation(std::string_view ms);

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_MS_LINE_H_
