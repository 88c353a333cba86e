#ifndef TORVANE_TRANSLATE_OPERAND_KINDS_H_
#define TORVANE_TRANSLATE_OPERAND_KINDS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace torvane {

// What each operand of each operation holds across a whole module, counted
// from the module's own code: for troop_get_slot's operand 2, "a troop in
// 1,204 of 1,210 uses". Where no module-system source names the operands,
// this is what tells the operation under the cursor what its positions
// take, and what ranks completions for a position. Nothing here is text
// from elsewhere; the counts are the module's.
//
// An operand is counted by its token, as the index reads it:
//   plain   a number without a tag (a slot number, a count, a constant);
//   1..25   a tagged value of that tag (a troop, a global, a local, ...);
//   other   any other token: a negative number written as 2^64 - n, whose
//           top byte is no tag, or a token that is no canonical number.

inline constexpr int kPlainOperand = 0;
inline constexpr int kOtherOperand = 26;
inline constexpr int kOperandKindCount = 27;  // plain, tags 1..25, other

// Operands past this place are not counted: no operation takes more, and a
// block with a broken count would otherwise grow the table without bound.
inline constexpr std::size_t kMaxCountedOperand = 32;

// One operand position of one operation.
struct PositionKinds {
  std::array<std::uint32_t, kOperandKindCount> counts{};  // by kind
  std::uint32_t uses = 0;                                 // their sum
  bool operator==(const PositionKinds&) const = default;
};

struct OperandKinds {
  // byOpcode[n][k - 1]: operand k of operation n (flags left out, so
  // neg|troop_is_hero counts as troop_is_hero); a position never used is
  // absent or all zero.
  std::vector<std::vector<PositionKinds>> byOpcode;
  std::size_t operations = 0;  // operations counted

  // Adds one operand of operation `opcode` at 1-based `operand`, of `kind`
  // (OperandKindOf of its token).
  void Count(int opcode, std::size_t operand, int kind);
};

// The kind of one operand token, as above.
int OperandKindOf(std::string_view token);

// The counted positions of operation `opcode`, operand 1 first; empty for
// an operation the module never uses.
std::span<const PositionKinds> KindsOf(const OperandKinds& kinds, int opcode);

// Operand `operand` (1-based) of operation `opcode`, or null when never used.
const PositionKinds* KindsAt(const OperandKinds& kinds, int opcode, std::size_t operand);

// The kinds a position holds, most used first (ties by kind), zeros left out.
struct KindShare {
  int kind = 0;
  std::uint32_t count = 0;
  bool operator==(const KindShare&) const = default;
};
std::vector<KindShare> RankedKinds(const PositionKinds& position);

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_OPERAND_KINDS_H_
