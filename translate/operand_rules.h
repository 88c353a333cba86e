#ifndef TORVANE_TRANSLATE_OPERAND_RULES_H_
#define TORVANE_TRANSLATE_OPERAND_RULES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "moddata/symbol_tables.h"
#include "support/decimal_text.h"

namespace torvane {

// How MS code names an operand of TXT code. An operand that dicCodeToName
// holds becomes its name; then the rule of its place (operand 1, 2 or 3 of
// some operations) may name a plain number: a slot, a script, an object of
// the slot operation's kind, a presentation or a scene by its index, a
// position or string register by a prefix ("pos3", "s1"), a colour in
// hexadecimal. A number the rule cannot name (outside its table, negative,
// fractional) and every name stay as they are. The TXT-to-MS translator,
// the TXT tooltip and the module-system form all name operands here, so they
// never disagree.

enum class OperandRule : std::uint8_t {
  kNone,
  kScript,        // a plain script number becomes its script_ name
  kSlot,          // a slot number becomes its slot name
  kObject,        // a plain object number becomes the object's name
  kPos,           // a position register: "pos" in front
  kStr,           // a string register: "s" in front
  kPresentation,  // a plain presentation number becomes its name
  kColour,        // a colour becomes 0x hexadecimal
  kScene,         // a plain scene number becomes its name
};

// The rules of one operation.
struct OperationRules {
  std::array<OperandRule, 4> at{};  // indexed by operand number 1..3
  int slotKind = -1;                // 0..10 for the slot operations: troop, party, ... scene prop

  // The rule of operand `k` (1-based); kNone past the third.
  OperandRule operator[](std::size_t k) const { return k < at.size() ? at[k] : OperandRule::kNone; }
};

// The rules of every operation, indexed by its number without flags.
using OperationRuleTable = std::array<OperationRules, kMaxOpcode + 1>;
const OperationRuleTable& AllOperationRules();

// The rules of operation `opcode`; an operation outside 0..kMaxOpcode has
// none.
const OperationRules& RulesOf(int opcode);

// What a rule writes for an operand: `prefix`, then `text`. Each is a view
// into the tables, into the operand given, or into the namer's own buffer
// (a colour's hexadecimal), valid until the namer's next call.
struct RuledText {
  std::string_view prefix;
  std::string_view text;
};

// Applies the rules with one set of tables, for a translation's many
// operands.
class OperandNamer {
 public:
  // `onColourFailure` hears of a colour Str10to16 refuses (never one the
  // rule hands it, as it stands); the tables must outlive the namer.
  explicit OperandNamer(const SymbolTables& tables, MessageBoxSink onColourFailure = {})
      : tables_(tables), onColourFailure_(std::move(onColourFailure)) {}

  // `text` under `rule` of an operation of `slotKind`; `text` is the
  // operand's dicCodeToName name where it has one, else its token.
  RuledText Apply(OperandRule rule, int slotKind, std::string_view text);

 private:
  const SymbolTables& tables_;
  MessageBoxSink onColourFailure_;
  std::string hex_;
};

// One operand as MS code writes it, and why.
struct OperandName {
  std::string ms;                   // the field TXT-to-MS writes
  std::string_view dictionaryName;  // its dicCodeToName name (a view into the tables), or empty
  OperandRule rule = OperandRule::kNone;  // the rule of its place
  bool ruleNamed = false;           // the rule made `ms` differ from the name or token it was given
};

// Operand `k` (1-based) of operation `opcode` with the token `token` (its
// decimal text as TXT code holds it), named from `tables` as they stand.
// Never throws.
OperandName NameOperand(const SymbolTables& tables, int opcode, std::size_t k, std::string_view token);

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_OPERAND_RULES_H_
