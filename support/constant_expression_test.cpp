/*
 * Runs tables of short texts through the evaluator with a fixed set of names: one table for
 * values, one for faults with their offset and token. Values are compared as decimal text, so
 * ConstantText is exercised along with the arithmetic. Further tests generate texts to separate
 * deep nesting, which is refused, from sheer length, which is not, and probe the ends of the
 * 64-bit range.
 */
#include "support/constant_expression.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace torvane {
namespace {

// Names as header_common and module_constants give them.
const ConstantLookup kNames = [](std::string_view name) -> std::optional<ConstantInt> {
  // Built on the first lookup and kept; std::less<> lets find take the string_view without making
  // a std::string.
  static const std::map<std::string, ConstantInt, std::less<>> names = {
      {"slot_troop_renown", 27},
      {"multi_data_maps_for_game_type_begin", 0},
      {"multi_data_troop_button_indices_begin", 30},
      {"opmask_register", ConstantInt{1} << 56},
      {"tag_troop", 5},
      {"op_num_value_bits", 56},
      {"neg", 0x80000000},
      {"this_or_next", 0x40000000},
      {"ge", 30},
  };
  const auto it = names.find(name);
  if (it == names.end()) return std::nullopt;
  return it->second;
};

// The value is given as decimal text, which also covers results above the signed 64-bit range,
// such as 18446744073709551615.
struct ValueCase {
  const char* text;
  const char* expected;  // as Python computes it, "/" floored as Python 2 does
};

// Some rows turn on grouping: 2 * -3 % 5 is -6 % 5 = 4, -5 / 2 * 3 is -3 * 3 = -9, and 1 << 126 >>
// 120 passes 2^126 on the way to 2^6 = 64.
TEST(ConstantExpression, ComputesAsPythonTwo) {
  const ValueCase cases[] = {
      // Python 2 integer division and modulo.
      {"10000 / 100", "100"}, {"-7 / 2", "-4"}, {"7 / -2", "-4"}, {"-7 // 2", "-4"},
      {"-7 % 3", "2"}, {"7 % -3", "-2"}, {"-7 % -3", "-1"}, {"-(-7 / 2)", "4"},
      {"100 / 7 / 2", "7"}, {"-5 / 2 * 3", "-9"}, {"2 * -3 % 5", "4"},
      // Precedence and grouping, loosest first: | ^ & shifts +- */%// unary **.
      {"7 * 24", "168"}, {"1 + 2 * 3", "7"}, {"(1 + 2) * 3", "9"}, {"1 | 2 + 4", "7"},
      {"1 << 2 + 1", "8"}, {"6 & 3 | 8", "10"}, {"6 ^ 3 & 1", "7"}, {"8 - 3 - 2", "3"},
      {"-2**2", "-4"}, {"2**3**2", "512"}, {"2 ** 10 - 1", "1023"}, {"3 * (2 + ~1)", "0"},
      {"~5", "-6"}, {"~-1", "0"}, {"- - 4", "4"}, {"+4", "4"}, {"15*100", "1500"},
      // Shifts round toward minus infinity; bit operators see two's complement.
      {"-1 >> 1", "-1"}, {"-8 >> 1", "-4"}, {"-9 >> 2", "-3"}, {"5 >> 200", "0"}, {"-5 >> 200", "-1"},
      {"~0 & 0xFF", "255"}, {"0xff00 & ~0x0f00", "61440"},
      {"-1 & 0xFFFFFFFFFFFFFFFF", "18446744073709551615"},
      // Number forms: hexadecimal, Python 2 octal, binary, long suffix.
      {"0x1F", "31"}, {"0X1f", "31"}, {"017", "15"}, {"0o17", "15"}, {"0b101", "5"}, {"37L", "37"},
      {"0", "0"}, {"00", "0"}, {"0x80000000 | 31", "2147483679"},
      // The edges of the 64-bit range, and a value beyond it on the way.
      {"1 << 63", "9223372036854775808"}, {"-(1 << 63)", "-9223372036854775808"},
      {"(1 << 64) - 1", "18446744073709551615"}, {"1 << 126 >> 120", "64"},
      // Names and helpers, as operands and header constants use them.
      {"slot_troop_renown + 1", "28"}, {"multi_data_troop_button_indices_begin + 16", "46"},
      {"multi_data_maps_for_game_type_begin+30", "30"},
      {"tag_troop << op_num_value_bits | 194", "360287970189639874"},
      {"opmask_register|10", "72057594037927946"}, {"this_or_next|neg|ge", "3221225502"},
      {"reg(1)", "72057594037927937"}, {"reg(65)", "72057594037928001"}, {"reg (2 + 3)", "72057594037927941"},
      {"menu_text_color(0xFF0000)", "71776119061217280"}, {"other(3)", "3145728"}, {"ti_val(-5)", "-5"},
      {"reg(1) + 1", "72057594037927938"},
      // Blanks, tabs and line breaks between tokens.
      {"\t1 +\n 2 ", "3"}, {"1 + \\\n2", "3"},
  };
  for (const auto& c : cases) {
    const ExpressionResult r = EvaluateConstantExpression(c.text, kNames);
    // A failing row prints its text and fault, and the table goes on with the next one.
    EXPECT_TRUE(r.ok()) << c.text << ": fault " << static_cast<int>(r.fault) << " at " << r.at;
    EXPECT_EQ(ConstantText(r.value), c.expected) << c.text;
  }
}

// The offset counts bytes from 0, and the token is the exact slice of the text there, empty when
// the fault is at the end.
struct FaultCase {
  const char* text;
  ExpressionFault fault;
  std::size_t at;
  const char* token;
};

// Where kTooLarge is reported tells which limit was passed: "1 << 64" fits 128 bits and fails the
// final check, so offset 0 and the whole text are given, while "1 << 200" fails during the shift,
// at offset 2. Blanks are skipped before the empty check, so a text of three blanks is reported at
// 3.
TEST(ConstantExpression, FaultsSayWhatAndWhere) {
  using F = ExpressionFault;
  const FaultCase cases[] = {
      {"", F::kEmpty, 0, ""},
      {"  \t", F::kEmpty, 3, ""},
      {"slot_x + 1", F::kUnknownName, 0, "slot_x"},
      {"1 + slot_x", F::kUnknownName, 4, "slot_x"},
      {"foo(1)", F::kUnknownFunction, 0, "foo"},
      {"reg(-1)", F::kBadHelperArgument, 0, "reg(-1)"},
      {"1 / 0", F::kDivisionByZero, 2, "/"},
      {"1 // (2 - 2)", F::kDivisionByZero, 2, "//"},
      {"1 % 0", F::kDivisionByZero, 2, "%"},
      {"1 << -1", F::kNegativeShift, 2, "<<"},
      {"1 >> -1", F::kNegativeShift, 2, ">>"},
      {"1 << 64", F::kTooLarge, 0, "1 << 64"},
      {"-(1 << 63) - 1", F::kTooLarge, 0, "-(1 << 63) - 1"},
      {"1 << 200", F::kTooLarge, 2, "<<"},
      {"(1 << 126) * 4", F::kTooLarge, 11, "*"},
      {"0x1000000000000000000000000000000000", F::kTooLarge, 0, "0x1000000000000000000000000000000000"},
      {"10 ** 40", F::kTooLarge, 3, "**"},
      {"1 2", F::kTrailingText, 2, "2"},
      {"(1 + 2) )", F::kTrailingText, 8, ")"},
      {"1 == 1", F::kTrailingText, 2, "="},
      {"1 += 1", F::kTrailingText, 2, "+"},
      {"37,", F::kTrailingText, 2, ","},
      {"(1 + 2", F::kUnclosed, 0, "("},
      {"reg(1", F::kUnclosed, 3, "("},
      {"1 +", F::kExpectedOperand, 3, ""},
      {"()", F::kExpectedOperand, 1, ")"},
      {"* 2", F::kExpectedOperand, 0, "*"},
      {"1.5", F::kNotAnInteger, 0, "1.5"},
      {"-5.0", F::kNotAnInteger, 1, "5.0"},
      {"1e5", F::kNotAnInteger, 0, "1e5"},
      {"\"trp_x\"", F::kNotAnInteger, 0, "\"trp_x\""},
      {"2 ** -1", F::kNotAnInteger, 2, "**"},
      {"0x", F::kBadNumber, 0, "0x"},
      {"09", F::kBadNumber, 0, "09"},
      {"12abc", F::kBadNumber, 0, "12abc"},
  };
  for (const auto& c : cases) {
    const ExpressionResult r = EvaluateConstantExpression(c.text, kNames);
    EXPECT_EQ(r.fault, c.fault) << c.text;
    EXPECT_EQ(r.at, c.at) << c.text;
    EXPECT_EQ(r.token, c.token) << c.text;
  }
}

// Parentheses, signs, powers and helper calls draw on one depth counter, so each kind is repeated
// here past the limit.
TEST(ConstantExpression, NestingIsBoundedWithoutLimitingLength) {
  // The innermost value is 1, so depth 2 with parentheses gives ((1)); signs and powers pass an
  // empty close.
  const auto nested = [](int depth, const std::string& open, const std::string& close) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += "1";
    for (int i = 0; i < depth; ++i) text += close;
    return text;
  };
  // The hundredth level passes because 100 > 100 is false; one more makes 101 and is refused.
  EXPECT_TRUE(EvaluateConstantExpression(nested(kMaxExpressionDepth, "(", ")"), {}).ok());
  EXPECT_EQ(EvaluateConstantExpression(nested(kMaxExpressionDepth + 1, "(", ")"), {}).fault, ExpressionFault::kTooDeep);
  // Descent stops at level 101 and the rest of the text is not evaluated, so the stack stays
  // shallow whatever the length.
  EXPECT_EQ(EvaluateConstantExpression(nested(100000, "(", ")"), {}).fault, ExpressionFault::kTooDeep);
  EXPECT_EQ(EvaluateConstantExpression(nested(100000, "-", ""), {}).fault, ExpressionFault::kTooDeep);
  EXPECT_EQ(EvaluateConstantExpression(nested(100000, "2**", ""), {}).fault, ExpressionFault::kTooDeep);
  EXPECT_EQ(EvaluateConstantExpression(nested(100000, "reg(", ")"), {}).fault, ExpressionFault::kTooDeep);
  // A long flat chain is no nesting: a sum of 100,000 ones.
  std::string sum = "1";
  // Each "+1" is another turn of the loop in Sum, so the depth stays at 0.
  for (int i = 1; i < 100000; ++i) sum += "+1";
  const ExpressionResult r = EvaluateConstantExpression(sum, {});
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(ConstantText(r.value), "100000");
}

// The cases stand on both sides of each limit: -2^63 and one below it, 2^64 - 1 and one above it.
// The limits are cast to ConstantInt before the step past them, since INT64_MIN - 1 would overflow
// in 64 bits.
TEST(ConstantExpression, DecimalTextAndRange) {
  const struct {
    ConstantInt value;
    const char* text;
    bool fits;
  } cases[] = {
      {0, "0", true},
      {-1, "-1", true},
      {static_cast<ConstantInt>(INT64_MIN), "-9223372036854775808", true},
      {static_cast<ConstantInt>(INT64_MIN) - 1, "-9223372036854775809", false},
      {static_cast<ConstantInt>(UINT64_MAX), "18446744073709551615", true},
      {static_cast<ConstantInt>(UINT64_MAX) + 1, "18446744073709551616", false},
      {ConstantInt{1} << 126, "85070591730234615865843651857942052864", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConstantText(c.value), c.text);
    EXPECT_EQ(FitsSixtyFourBits(c.value), c.fits) << c.text;
  }
  EXPECT_TRUE(IsConstantHelper("reg"));
  // Names are compared whole, so starting with a helper's name is not enough.
  EXPECT_FALSE(IsConstantHelper("reg1"));
}

}  // namespace
}  // namespace torvane
