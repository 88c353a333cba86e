#ifndef TORVANE_TRANSLATE_NUMBER_EXPLAIN_H_
#define TORVANE_TRANSLATE_NUMBER_EXPLAIN_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/messages.h"

namespace torvane {

struct SymbolTables;

// What one number of a TXT code block means, for the editor's tooltip. The
// block is walked the way the TXT-to-MS translator reads it (line breaks
// deleted, blanks trimmed, split at single blanks; the leading count skipped
// when `isCodeNum`; then opcode, operand count and that many operands), so a
// token is called an opcode exactly when that translator would read it as one.
struct TxtTokenMeaning {
  std::string token;  // the token as the translator reads it, line breaks deleted
  // One or more lines, to be shown in the window's language: for an opcode
  // its flags, number and name; for an operand count the count; for an
  // operand its tag and id, and what the translator writes for it (its name
  // from dicCodeToName, what its operand rule makes of it: see
  // operand_rules.h), or that it is a plain number; and where the block goes
  // wrong, why the translator would stop.
  Message message;
  // What the translator reads the token as, and whether it stops there: for
  // the tests that hold the tooltips and the translator to one reading.
  enum class Role : std::uint8_t { kLeadingCount, kOpcode, kCount, kOperand, kNotRead, kUndecoded };
  Role role = Role::kOperand;
  bool stops = false;
  // For an operand: its operation's number and its place (1-based), so a
  // front end can ask what a translator writes there (SourceFormOperand).
  int opcode = -1;
  std::size_t operand = 0;
};

// The meaning of the token on byte `offset` of `source` (the editor's text
// with CR LF line breaks), or nothing when that byte is a blank, a line break
// or beyond the text. Names come from `tables` as they stand: before a load
// operations show by number only and operands have no names. Linear in the
// text before the token; never throws.
std::optional<TxtTokenMeaning> ExplainTxtToken(std::string_view source, std::size_t offset,
                                               const SymbolTables& tables, bool isCodeNum);

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_NUMBER_EXPLAIN_H_
