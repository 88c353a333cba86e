/*
 * Sorts operand tokens into kinds and tallies them by operation and position. OperandKindOf gives
 * the kind that Count expects, Count grows the table on demand, and KindsOf, KindsAt and
 * RankedKinds read it without changing it. Callers number operands from 1, while storage starts at
 * 0.
 */
#include "translate/operand_kinds.h"

#include <algorithm>

#include "moddata/operand_tags.h"
#include "moddata/symbol_tables.h"
#include "translate/module_index.h"

namespace torvane {

int OperandKindOf(std::string_view token) {
  const std::optional<std::uint64_t> key = OperandKey(token);
  if (!key) return kOtherOperand;
  // The top byte decides: 2^56 - 1 shifts down to 0 and is plain, 26 * 2^56 gives 26 and is other.
  const std::uint64_t tag = *key >> 56;
  if (tag == 0) return kPlainOperand;
  return tag <= static_cast<std::uint64_t>(kTagAnimation) ? static_cast<int>(tag) : kOtherOperand;
}

void OperandKinds::Count(int opcode, std::size_t operand, int kind) {
  if (opcode < 0 || opcode > kMaxOpcode || operand == 0 || operand > kMaxCountedOperand) return;
  if (byOpcode.size() <= static_cast<std::size_t>(kMaxOpcode)) byOpcode.resize(kMaxOpcode + 1);
  std::vector<PositionKinds>& positions = byOpcode[static_cast<std::size_t>(opcode)];
  // Growth may move the elements, so a span or pointer from KindsOf or KindsAt must not be kept
  // across a Count.
  if (positions.size() < operand) positions.resize(operand);
  PositionKinds& p = positions[operand - 1];
  ++p.counts[static_cast<std::size_t>(std::clamp(kind, 0, kOperandKindCount - 1))];
  ++p.uses;
}

std::span<const PositionKinds> KindsOf(const OperandKinds& kinds, int opcode) {
  if (opcode < 0 || static_cast<std::size_t>(opcode) >= kinds.byOpcode.size()) return {};
  return kinds.byOpcode[static_cast<std::size_t>(opcode)];
}

const PositionKinds* KindsAt(const OperandKinds& kinds, int opcode, std::size_t operand) {
  const std::span<const PositionKinds> positions = KindsOf(kinds, opcode);
  // Counting operand 2 first also creates operand 1 with zero uses, which must read as absent.
  if (operand == 0 || operand > positions.size() || positions[operand - 1].uses == 0) return nullptr;
  return &positions[operand - 1];
}

std::vector<KindShare> RankedKinds(const PositionKinds& position) {
  std::vector<KindShare> out;
  for (int k = 0; k < kOperandKindCount; ++k) {
    if (position.counts[static_cast<std::size_t>(k)] > 0) out.push_back({k, position.counts[static_cast<std::size_t>(k)]});
  }
  // Kinds were pushed in ascending order, so stability is what settles ties by kind.
  std::stable_sort(out.begin(), out.end(), [](const KindShare& a, const KindShare& b) { return a.count > b.count; });
  return out;
}

}  // namespace torvane
