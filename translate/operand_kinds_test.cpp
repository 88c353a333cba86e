/*
 * Pins down how tokens map to kinds at the edges of the tag range, and how the table behaves for
 * valid, rejected and clamped counts. Both tests use plain values and need no module.
 */
#include "translate/operand_kinds.h"

#include <gtest/gtest.h>

#include <string>

#include "moddata/operand_tags.h"
#include "moddata/symbol_tables.h"

namespace torvane {
namespace {

// Tokens sit on both sides of each boundary: the largest untagged number, the first and last tag,
// the first value past them, and text that OperandKey gives no key for.
TEST(OperandKindsTest, KindOfAToken) {
  const struct {
    std::string token;
    int kind;
  } cases[] = {
      {"0", kPlainOperand},
      {"72057594037927935", kPlainOperand},  // 2^56 - 1: the last untagged number
      {MakeCodeString(kTagRegister, 0), kTagRegister},
      {MakeCodeString(kTagTroop, 12), kTagTroop},
      {MakeCodeString(kTagAnimation, 3), kTagAnimation},
      {"1873497444986126336", kOtherOperand},  // 26 * 2^56: no tag of the 25
      {"18446744073709551615", kOtherOperand},                // -1 as the compiler writes it
      {"18446744073709551616", kOtherOperand},                // past 64 bits
      {"-1", kOtherOperand},
      {"07", kOtherOperand},
      {"", kOtherOperand},
      {"1.5", kOtherOperand},
  };
  for (const auto& c : cases) EXPECT_EQ(OperandKindOf(c.token), c.kind) << c.token;
}

TEST(OperandKindsTest, CountsStayInTheTableAndRankByUse) {
  OperandKinds kinds;
  // The kinds are interleaved so that the ranking has to come from the totals 3, 2 and 1, not from
  // the order of arrival.
  kinds.Count(520, 2, kTagTroop);
  kinds.Count(520, 2, kTagLocalVariable);
  kinds.Count(520, 2, kTagTroop);
  kinds.Count(520, 2, kPlainOperand);
  kinds.Count(520, 2, kTagLocalVariable);
  kinds.Count(520, 2, kTagTroop);
  // Out of the table: nothing is counted, nothing grows without bound.
  kinds.Count(-1, 1, kTagTroop);
  kinds.Count(kMaxOpcode + 1, 1, kTagTroop);
  kinds.Count(520, 0, kTagTroop);
  kinds.Count(520, kMaxCountedOperand + 1, kTagTroop);
  // Unlike a bad opcode or position, a bad kind is still counted: 99 clamps to 26, kOtherOperand.
  kinds.Count(520, 1, 99);  // a kind past the last counts as other
  const PositionKinds* p = KindsAt(kinds, 520, 2);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->uses, 6u);
  EXPECT_EQ(RankedKinds(*p),
            (std::vector<KindShare>{{kTagTroop, 3}, {kTagLocalVariable, 2}, {kPlainOperand, 1}}));
  EXPECT_EQ(KindsAt(kinds, 520, 1)->counts[kOtherOperand], 1u);
  // Two positions, not 33: the rejected operand past kMaxCountedOperand returned before any
  // resize.
  EXPECT_EQ(KindsOf(kinds, 520).size(), 2u);
  EXPECT_EQ(KindsAt(kinds, 520, 3), nullptr);
  EXPECT_TRUE(KindsOf(kinds, kMaxOpcode + 1).empty());
}

}  // namespace
}  // namespace torvane
