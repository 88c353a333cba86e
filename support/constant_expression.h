#ifndef TORVANE_SUPPORT_CONSTANT_EXPRESSION_H_
#define TORVANE_SUPPORT_CONSTANT_EXPRESSION_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace torvane {

// The constant arithmetic of module-system source, evaluated as the game's
// compiler evaluates an operand or a header constant: Python 2 integers.
//
// - Atoms: decimal numbers (a leading 0 makes one octal, as in Python 2;
//   "0x", "0o" and "0b" prefixes; an "L" suffix), names, which `lookup`
//   resolves, and the one-argument helpers of the header files such as
//   reg(N) (IsConstantHelper names them).
// - Operators, loosest first, as Python binds them: | ^ & (<< >>) (+ -)
//   (* / // %) unary (+ - ~) ** and parentheses. "/" on integers is floor
//   division (10000 / 100 is 100, -7 / 2 is -4); "%" takes the sign of the
//   divisor; ">>" rounds toward minus infinity; bit operators act on
//   negative numbers as on infinite two's complement.
//
// Intermediate values are exact within 128 bits; a result must fit in 64
// bits, read signed or unsigned (-2^63 .. 2^64-1), as every value the
// compiler writes does. Nesting (parentheses, unary signs, powers, helper
// calls) is limited to kMaxExpressionDepth, so no text recurses without
// bound. Any text gives a value or a fault; none throws.
using ConstantInt = __int128;

inline constexpr int kMaxExpressionDepth = 100;

// Why a text gives no value.
enum class ExpressionFault : std::uint8_t {
  kNone,
  kEmpty,            // no expression at all
  kUnknownName,      // a name `lookup` does not resolve
  kUnknownFunction,  // a call of a name that is no helper
  kBadHelperArgument,// a helper refuses its argument: reg(-1)
  kBadNumber,        // "0x" without digits, "09", "12abc"
  kNotAnInteger,     // a float, a quoted string, a negative power
  kDivisionByZero,   // "/", "//" or "%" by zero
  kNegativeShift,    // "<<" or ">>" by a negative count
  kTooLarge,         // beyond 128 bits on the way, or beyond 64 at the end
  kTooDeep,          // nested deeper than kMaxExpressionDepth
  kExpectedOperand,  // an operator, a ")" or the end where a value must stand
  kUnclosed,         // "(" without its ")"
  kTrailingText,     // text after a whole expression: "1 2", "a)"
};

// The value, or the fault with where it was found: `at` is the byte offset
// in the text, `token` the text of the name, number or character there.
struct ExpressionResult {
  ConstantInt value = 0;
  ExpressionFault fault = ExpressionFault::kNone;
  std::size_t at = 0;
  std::string token;

  bool ok() const { return fault == ExpressionFault::kNone; }
};

// The value of a name, or nothing for a name the caller does not know.
using ConstantLookup = std::function<std::optional<ConstantInt>(std::string_view name)>;

// Evaluates `text`; blanks, tabs and line breaks between tokens are ignored.
// An empty `lookup` knows no names.
ExpressionResult EvaluateConstantExpression(std::string_view text, const ConstantLookup& lookup);

// Whether `value` lies in the 64-bit range a result must fit.
bool FitsSixtyFourBits(ConstantInt value);

// `value` as the decimal text the TXT code uses: "-1", "0",
// "18446744073709551615".
std::string ConstantText(ConstantInt value);

// The other way: a code string or a vocabulary value (an optional "-" and
// up to 20 decimal digits) as a value; anything else, such as a value with a
// decimal point, is none.
std::optional<ConstantInt> DecimalConstant(std::string_view text);

// Whether `name` is a helper EvaluateConstantExpression calls: reg, other,
// menu_text_color, ti_val. A name and a helper never clash, since only a
// name followed by "(" is called.
bool IsConstantHelper(std::string_view name);

}  // namespace torvane

#endif  // TORVANE_SUPPORT_CONSTANT_EXPRESSION_H_
