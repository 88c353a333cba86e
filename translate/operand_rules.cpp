/*
 * Holds the table that says which operand places of which operations get a rule, and names single
 * operands with it. NameOperand looks in the dictionary first, then passes the outcome with the
 * place's rule and slot kind to OperandNamer.
 */
#include "translate/operand_rules.h"

namespace torvane {

namespace {

OperationRuleTable BuildRules() {
  OperationRuleTable t{};
  // Both ends of the range are included; places not set keep kNone.
  auto set = [&t](int lo, int hi, int operand, OperandRule rule) {
    for (int op = lo; op <= hi; ++op) t[op].at[operand] = rule;
  };
  set(1, 1, 1, OperandRule::kScript);
  // The offset x doubles as the slot kind: 541 gets kind 1, so operand 1 is looked up in
  // PartyNames and operand 2 in PartySlotNames, while 521 does the same with operands 2 and 3.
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

}  // namespace

// Built on the first call and shared afterwards; initialisation of a function-local static is
// thread-safe.
const OperationRuleTable& AllOperationRules() {
  static const OperationRuleTable table = BuildRules();
  return table;
}

const OperationRules& RulesOf(int opcode) {
  // Its slotKind of -1 and kNone places make the namer copy text unchanged.
  static const OperationRules none{};
  if (opcode < 0 || opcode > kMaxOpcode) return none;
  return AllOperationRules()[static_cast<std::size_t>(opcode)];
}

OperandName NameOperand(const SymbolTables& tables, int opcode, std::size_t k, std::string_view token) {
  OperandName result;
  std::string_view given = token;
  if (tables.dicCodeToName) {
    if (const auto it = tables.dicCodeToName->find(token); it != tables.dicCodeToName->end()) {
      // This view points into the tables, so the result must not outlive that entry.
      result.dictionaryName = it->second;
      given = it->second;
    }
  }
  const OperationRules& rules = RulesOf(opcode);
  result.rule = rules[k];
  OperandNamer(tables).Append(result.rule, rules.slotKind, given, result.ms);
  // Compared with the dictionary name where there is one, so a dictionary hit alone does not
  // count; "3" becoming "pos3" does.
  result.ruleNamed = result.ms != given;
  return result;
}

}  // namespace torvane
