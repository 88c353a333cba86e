#ifndef TORVANE_TRANSLATE_OPERAND_RULES_H_
#define TORVANE_TRANSLATE_OPERAND_RULES_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "moddata/symbol_tables.h"
#include "support/decimal_text.h"
#include "translate/decimal_form.h"
#include "moddata/txt_block.h"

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

// Applies the rules with one set of tables, for a translation's many
// operands.
class OperandNamer {
 public:
  // `onColourFailure` is Str10to16's failure box for a colour (the rule
  // hands it only digits it converts, so it stays silent); the tables must
  // outlive the namer.
  explicit OperandNamer(const SymbolTables& tables, MessageBoxSink onColourFailure = {})
      : tables_(tables), onColourFailure_(std::move(onColourFailure)) {}

  // Appends `text` under `rule` of an operation of `slotKind` to `out` (a
  // std::string or a TextWriter); `text` is the operand's dicCodeToName name
  // where it has one, else its token. Always inline: the translator asks it
  // for every ruled operand of a block, and as a call it cost the
  // translation a few percent.
  template <class Out>
  [[gnu::always_inline]] void Append(OperandRule rule, int slotKind, std::string_view text, Out& out) const;

 private:
  const SymbolTables& tables_;
  MessageBoxSink onColourFailure_;
};

namespace operand_rules_internal {

struct SlotKind {
  SlotSection slots;
  int objects;  // an ObjectArray, or -1 where the kind has none
};

// Indexed by OperationRules::slotKind.
inline constexpr SlotKind kSlotKinds[11] = {
    {TroopSlotNames, TroopNames},
    {PartySlotNames, PartyNames},
    {FactionSlotNames, FactionNames},
    {SceneSlotNames, SceneNames},
    {PartyTemplateSlotNames, PartyTemplateNames},
    {AgentSlotNames, -1},
    {QuestSlotNames, QuestNames},
    {ItemSlotNames, ItemNames},
    {PlayerSlotNames, -1},
    {TeamSlotNames, -1},
    {ScenePropSlotNames, ScenePropNames},
};

}  // namespace operand_rules_internal

template <class Out>
[[gnu::always_inline]] inline void OperandNamer::Append(OperandRule rule, int slotKind, std::string_view text,
                                                        Out& out) const {
  using operand_rules_internal::kSlotKinds;
  // Nearly every operand under a rule is a number of a few digits (a slot,
  // an object's number) or a name already put in its place: such a number
  // is read here, as the general reading would read it.
  std::size_t value = 0;
  const bool plain = ReadFewDigits(text, value);
  const DecimalForm form = plain ? DecimalForm{true, false, true, text} : ReadDecimalForm(text, /*allowExponent=*/false);
  auto indexBelow = [&](std::size_t limit) -> std::optional<std::size_t> {
    if (!plain) return SmallIndex(form, limit);
    if (value < limit) return value;
    return std::nullopt;
  };
  auto fromArray = [&](const std::vector<std::string>& names) {
    if (auto i = indexBelow(names.size())) {
      out += names[*i];
    } else {
      out += text;
    }
  };
  const bool hasKind = slotKind >= 0 && slotKind < static_cast<int>(std::size(kSlotKinds));
  switch (rule) {
    case OperandRule::kNone:
      break;
    case OperandRule::kPos:
      if (form.numeric) out += "pos";
      break;
    case OperandRule::kStr:
      if (form.numeric) out += 's';
      break;
    case OperandRule::kScript:
      return fromArray(tables_.objectNames[ScriptNames]);
    case OperandRule::kPresentation:
      return fromArray(tables_.objectNames[PresentationNames]);
    case OperandRule::kScene:
      return fromArray(tables_.objectNames[SceneNames]);
    case OperandRule::kSlot:
      if (hasKind) {
        // Slot 1024 stays a number, although the tables reach it.
        const NumberNames& names = tables_.slotNames[kSlotKinds[slotKind].slots];
        if (auto i = indexBelow(std::min<std::size_t>(kMaxSlot, names.size()))) {
          out += names[*i];
          return;
        }
      }
      break;
    case OperandRule::kObject:
      if (hasKind && kSlotKinds[slotKind].objects >= 0) return fromArray(tables_.objectNames[kSlotKinds[slotKind].objects]);
      break;
    case OperandRule::kColour:
      if (form.numeric && !form.negative && form.integral && form.digits.size() <= kMaxConvertibleLength) {
        out += "0x";
        out += Str10to16(form.digits, onColourFailure_);
        return;
      }
      break;
  }
  out += text;
}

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
