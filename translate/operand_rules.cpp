#include "translate/operand_rules.h"

#include <algorithm>
#include <optional>

#include "translate/decimal_form.h"
#include "translate/txt_block.h"

namespace torvane {

namespace {

OperationRuleTable BuildRules() {
  OperationRuleTable t{};
  auto set = [&t](int lo, int hi, int operand, OperandRule rule) {
    for (int op = lo; op <= hi; ++op) t[op].at[operand] = rule;
  };
  set(1, 1, 1, OperandRule::kScript);
  for (int x = 0; x <= 10; ++x) {
    // set, equal and greater-or-equal name the object first and the slot
    // second; get writes its destination first.
    for (int base : {500, 540, 560}) {
      t[base + x].at[1] = OperandRule::kObject;
      t[base + x].at[2] = OperandRule::kSlot;
      t[base + x].slotKind = x;
    }
    t[520 + x].at[2] = OperandRule::kObject;
    t[520 + x].at[3] = OperandRule::kSlot;
    t[520 + x].slotKind = x;
  }
  set(75, 75, 1, OperandRule::kPos);
  for (int op : {599, 716, 717, 792, 793}) set(op, op, 2, OperandRule::kPos);
  set(726, 728, 2, OperandRule::kPos);
  set(735, 737, 2, OperandRule::kPos);
  set(740, 743, 2, OperandRule::kPos);
  for (int op : {701, 702, 738, 739, 791}) set(op, op, 1, OperandRule::kPos);
  set(720, 725, 1, OperandRule::kPos);
  set(729, 731, 1, OperandRule::kPos);
  set(744, 746, 1, OperandRule::kPos);
  for (int op : {700, 707, 714, 718, 719, 750}) {
    set(op, op, 1, OperandRule::kPos);
    set(op, op, 2, OperandRule::kPos);
  }
  for (int op : {705, 715}) {
    set(op, op, 2, OperandRule::kPos);
    set(op, op, 3, OperandRule::kPos);
  }
  set(710, 713, 2, OperandRule::kPos);
  set(710, 713, 3, OperandRule::kPos);
  for (int op : {900, 901, 903}) set(op, op, 1, OperandRule::kPresentation);
  set(1104, 1106, 2, OperandRule::kColour);
  set(1910, 1910, 1, OperandRule::kScene);
  set(2318, 2355, 1, OperandRule::kStr);
  return t;
}


struct SlotKind {
  SlotSection slots;
  int objects;  // an ObjectArray, or -1 where the kind has none
};

constexpr SlotKind kSlotKinds[11] = {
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

}  // namespace

const OperationRuleTable& AllOperationRules() {
  static const OperationRuleTable table = BuildRules();
  return table;
}

const OperationRules& RulesOf(int opcode) {
  static const OperationRules none{};
  if (opcode < 0 || opcode > kMaxOpcode) return none;
  return AllOperationRules()[static_cast<std::size_t>(opcode)];
}

RuledText OperandNamer::Apply(OperandRule rule, int slotKind, std::string_view text) {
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
  auto fromArray = [&](const std::vector<std::string>& names) -> RuledText {
    if (auto i = indexBelow(names.size())) return {{}, names[*i]};
    return {{}, text};
  };
  switch (rule) {
    case OperandRule::kNone:
      return {{}, text};
    case OperandRule::kPos:
      return {form.numeric ? "pos" : std::string_view{}, text};
    case OperandRule::kStr:
      return {form.numeric ? "s" : std::string_view{}, text};
    case OperandRule::kScript:
      return fromArray(tables_.objectNames[ScriptNames]);
    case OperandRule::kPresentation:
      return fromArray(tables_.objectNames[PresentationNames]);
    case OperandRule::kScene:
      return fromArray(tables_.objectNames[SceneNames]);
    case OperandRule::kSlot: {
      if (slotKind < 0 || slotKind > 10) return {{}, text};
      // Slot 1024 stays a number, although the tables reach it.
      const NumberNames& names = tables_.slotNames[kSlotKinds[slotKind].slots];
      if (auto i = indexBelow(std::min<std::size_t>(kMaxSlot, names.size()))) return {{}, names[*i]};
      return {{}, text};
    }
    case OperandRule::kObject: {
      if (slotKind < 0 || slotKind > 10) return {{}, text};
      const int array = kSlotKinds[slotKind].objects;
      if (array < 0) return {{}, text};
      return fromArray(tables_.objectNames[array]);
    }
    case OperandRule::kColour:
      if (form.numeric && !form.negative && form.integral && form.digits.size() <= kMaxConvertibleLength) {
        hex_ = Str10to16(form.digits, onColourFailure_);
        return {"0x", hex_};
      }
      return {{}, text};
  }
  return {{}, text};
}

OperandName NameOperand(const SymbolTables& tables, int opcode, std::size_t k, std::string_view token) {
  OperandName result;
  std::string_view given = token;
  if (tables.dicCodeToName) {
    if (const auto it = tables.dicCodeToName->find(token); it != tables.dicCodeToName->end()) {
      result.dictionaryName = it->second;
      given = it->second;
    }
  }
  const OperationRules& rules = RulesOf(opcode);
  result.rule = rules[k];
  OperandNamer namer(tables);
  const RuledText ruled = namer.Apply(result.rule, rules.slotKind, given);
  result.ms.reserve(ruled.prefix.size() + ruled.text.size());
  result.ms += ruled.prefix;
  result.ms += ruled.text;
  result.ruleNamed = result.ms != given;
  return result;
}

}  // namespace torvane
