#ifndef TORVANE_TRANSLATE_MS_SYNTAX_H_
#define TORVANE_TRANSLATE_MS_SYNTAX_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "moddata/symbol_tables.h"
#include "translate/ms_line.h"
#include "translate/ms_source_statement.h"

namespace torvane {

// What the pieces of one line of MS code are, for an editor that colours
// them and flags, before any translation, what a translation would refuse.
// The line is read through MsLineReader, and every field is judged by the
// same form rules the MS-to-TXT translator resolves it with, so a
// piece is unknown exactly when that translator would stop at it: an operand
// it finds no value for (data not found), an operation field it finds none
// for (operation not found), an empty field (shown as its comma), a piece of
// a "|" operation whose value cannot be added, a hexadecimal text too long
// to convert. One mark more, a warning the translator does not give: a piece
// of a "|" operation that names nothing (the translator adds nothing for it
// and says nothing).
//
// A line the dialect refuses is judged again as the translator then reads
// it, as the game's compiler reads module-system source (MsSourceFieldReader
// on the statements of the line): its fields are marked as that reading
// finds them. A line whose statements go on past it keeps the dialect's
// marks, as the colouring sees one line at a time.

enum class MsPiece : std::uint8_t {
  kOperation,  // the operation, or one piece of a "|" operation
  kFlag,       // neg, this_or_next
  kObject,     // a quoted object name: "trp_x"
  kLocal,      // ":name"
  kGlobal,     // "$name"
  kRegister,   // reg3, pos1, s0
  kConstant,   // any other bare name: slot_troop_age, a plain object name
  kNumber,     // 12, -1.5, 0x1F
  kComment,    // from the comment's "#" (see CommentStart) to the end of the line
  kMissing,    // an empty field, shown as its comma
};
inline constexpr int kMsPieceCount = 10;

struct MsSpan {
  std::size_t offset = 0;  // bytes into the line
  std::size_t length = 0;
  MsPiece piece = MsPiece::kOperation;
  bool unknown = false;
  bool operator==(const MsSpan&) const = default;
};

// Scans lines one at a time, reusing its buffers, so that colouring a long
// text allocates next to nothing per line.
class MsLineScanner {
 public:
  // `names` is the loaded dicNameToCode, or null before a load: then no
  // piece is ever unknown. The map must outlive the scanner's use of it.
  explicit MsLineScanner(const TextMap* names = nullptr) : names_(names) {}
  void SetNames(const TextMap* names) { names_ = names; }
  bool HasNames() const { return names_ != nullptr; }

  // The pieces of `line` (one line without its line break), left to right;
  // valid until the next call. Brackets, blanks and commas belong to no
  // piece, but for the comma that stands for an empty field.
  const std::vector<MsSpan>& Scan(std::string_view line);
  // Whether the last line scanned was refused by the dialect and its spans
  // are those of the module-system reading.
  bool readAsSource() const { return readAsSource_; }

 private:
  void Missing(std::size_t k, std::string_view field);
  void Operation(std::string_view field);
  void Operand(std::string_view field);
  std::size_t Offset(std::string_view field) const;  // of a field in the reader's code
  void Add(std::string_view field, MsPiece piece, bool unknown);
  // The spans of the line read as module-system source; false where that
  // reading stops before the line's end.
  bool ScanAsSource(std::string_view line);

  const TextMap* names_;
  bool refused_ = false;  // the dialect's translator would refuse the line
  bool stops_ = false;
  bool readAsSource_ = false;    // ... with an error, which no rereading follows
  MsLineReader reader_;
  MsSourceStatementReader statements_;
  std::vector<MsSpan> spans_;
};

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_MS_SYNTAX_H_
