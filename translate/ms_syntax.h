#ifndef TORVANE_TRANSLATE_MS_SYNTAX_H_
#define TORVANE_TRANSLATE_MS_SYNTAX_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "moddata/symbol_tables.h"

namespace torvane {

// What the pieces of one line of MS code are, for an editor that colours
// them and flags, before any translation, the names a translation would not
// find. A line is read the way the MS-to-TXT translator reads it: "(", ")," and
// blanks go, the first "#" outside quotes starts a comment, the first field is the
// operation and every further field an operand. A piece is unknown exactly
// when that translator would not resolve it: an operand that is neither a key
// of the names, nor a local (second character ":"), nor "0x…", nor a decimal
// number; an operation field that is neither a key nor a number; and each
// piece of a "|" operation that is no key (the translator adds nothing for
// it and says nothing).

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
};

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
  // valid until the next call. Commas, brackets and blanks belong to no piece.
  const std::vector<MsSpan>& Scan(std::string_view line);

 private:
  void Operation(std::size_t begin, std::size_t end);
  void Operand(std::size_t begin, std::size_t end);
  void Add(std::size_t begin, std::size_t end, MsPiece piece, bool unknown);
  bool IsKey(std::string_view text) const;

  const TextMap* names_;
  std::string text_;                  // the line after the deletions
  std::vector<std::size_t> at_;       // where each byte of text_ stands in the line
  std::vector<MsSpan> spans_;
};

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_MS_SYNTAX_H_
