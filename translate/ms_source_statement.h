#ifndef TORVANE_TRANSLATE_MS_SOURCE_STATEMENT_H_
#define TORVANE_TRANSLATE_MS_SOURCE_STATEMENT_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

// The statements of a block of module-system source as the game's compiler
// sees them in its Python lists, where MsLineReader reads one line of
// Torvane's own dialect. A statement is a tuple "(eq, ":x", 1)", a list
// "[set_jump_mission, "mt_x"]" or a bare operation "try_begin"; statements
// are parted by commas at the top level or by the end of a line, so both a
// block as the source writes it and one statement a line without commas
// read. A statement goes on over lines while a bracket is open. A "#"
// outside quotes begins a comment to the end of its line; strings in double
// or single quotes are kept whole, blanks and "#" included (a backslash at
// the end of a line inside one continues it, and is no part of its text).
//
// Each statement gives its text as make_pairs.py writes it (comments
// dropped, its lines joined by one blank, none after an opening or before a
// closing bracket) and its fields: the parts of what stands inside the
// brackets (the whole text, for a bare one) cut at the commas outside inner
// brackets and quotes, blanks trimmed, unevaluated. A trailing comma inside
// the brackets adds no field, as in Python; "(try_begin)" gives the one
// field "try_begin", as a bare "try_begin" does.
enum class MsStatementShape : std::uint8_t { kTuple, kList, kBare };

struct MsSourceStatement {
  MsStatementShape shape = MsStatementShape::kBare;
  std::size_t line = 0;  // 1-based line of the text where the statement begins
  std::string_view text;
  std::span<const std::string_view> fields;
};

// Why reading stopped before the end of the text.
enum class MsStatementFault : std::uint8_t {
  kNone,
  kUnclosed,        // a bracket still open at the end of the text
  kUnmatched,       // a ")" or "]" that closes nothing, or the other kind
  kUnclosedString,  // a quote without its partner on the same line
  kTrailingText,    // text after a statement's closing bracket: "(eq, 1, 2) x"
  kEmptyField,      // "()", "(a,,b)", "(, a)"
  kTooDeep,         // brackets nested deeper than kMaxStatementDepth
};

inline constexpr int kMaxStatementDepth = 100;

class MsSourceStatementReader {
 public:
  // Reads the statements of `text`. On a fault it stops: the statements
  // before the faulty one stay, and fault() and faultLine() say what and
  // where (the line where the faulty statement begins). Views stay valid
  // until the next Read.
  bool Read(std::string_view text);

  // Reads the statements of `text` from `pos`, which begins line `line`,
  // up to the first line break outside every statement: the statements
  // that begin on that line and the lines they go on over. end() and
  // endLine() then say where the next line begins and which it is.
  bool ReadLine(std::string_view text, std::size_t pos, std::size_t line);
  std::size_t end() const { return pos_; }
  std::size_t endLine() const { return line_; }

  const std::vector<MsSourceStatement>& statements() const { return statements_; }
  MsStatementFault fault() const { return fault_; }
  std::size_t faultLine() const { return faultLine_; }

 private:
  void Start(std::string_view text, std::size_t pos, std::size_t line);
  void Run(bool oneLine);
  bool Finish();
  bool Fail(MsStatementFault fault, std::size_t line);
  // Reads one statement beginning at pos_; false on a fault.
  bool ReadStatement();
  bool ReadString(std::size_t statementLine);
  void SkipComment();
  void SkipBreak();

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  std::string buffer_;  // the statements' texts, one after the other
  struct Span {
    std::size_t at, size;
  };
  struct Pending {
    MsStatementShape shape;
    std::size_t line;
    Span text;
    std::size_t firstField, fieldCount;
  };
  std::vector<Pending> pending_;
  std::vector<Span> fieldSpans_;
  std::vector<std::string_view> fields_;
  std::vector<MsSourceStatement> statements_;
  MsStatementFault fault_ = MsStatementFault::kNone;
  std::size_t faultLine_ = 0;
};

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_MS_SOURCE_STATEMENT_H_
