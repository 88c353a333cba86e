/*
 * Evaluates integer text in one left-to-right pass by recursive descent: each precedence level
 * reads its operands from the next tighter one, computes at once into the caller's variable, and
 * builds no tree. The levels share one read position, one nesting depth and one fault slot, and a
 * false return unwinds the whole descent once a fault is recorded. Arithmetic runs in 128 bits,
 * while the 64-bit range is tested once, on the final value. The table of helpers serves both the
 * evaluator and the name query at the end.
 */
#include "support/constant_expression.h"

#include <array>
#include <limits>

namespace torvane {

namespace {

using UInt = unsigned __int128;

// Clearing the top bit of all ones gives 2^127 - 1; the minimum is built from it because 2^127
// itself does not fit.
constexpr ConstantInt kMax = static_cast<ConstantInt>(~UInt{0} >> 1);
constexpr ConstantInt kMin = -kMax - 1;

// The one-argument helpers of the header files that operation blocks call,
// computed as the headers define them. A helper that can refuse its
// argument says so by returning nothing.
struct Helper {
  std::string_view name;
  std::optional<ConstantInt> (*compute)(ConstantInt);
};

constexpr int kOpNumValueBits = 24 + 32;  // header_common's op_num_value_bits
// Typed as ConstantInt so that the shift by 56 happens in 128 bits: reg(1) is 2^56 | 1 =
// 72057594037927937.
constexpr ConstantInt kTagRegister = 1;

constexpr std::array<Helper, 4> kHelpers = {{
    // header_common: a register operand; the compiler stops on a negative one.
    {"reg", [](ConstantInt n) -> std::optional<ConstantInt> {
       if (n < 0) return std::nullopt;
       return (kTagRegister << kOpNumValueBits) | n;
     }},
    // header_dialogs: the other troop of a dialog line (suf_other_bits = 20).
    {"other", [](ConstantInt n) -> std::optional<ConstantInt> {
       // The bound keeps the product within 2^120, so the multiplication cannot overflow; whether
       // it fits 64 bits is left to the final check.
       if (n <= -(ConstantInt{1} << 100) || n >= (ConstantInt{1} << 100)) return std::nullopt;
       return n * (ConstantInt{1} << 20);
     }},
    // header_game_menus: a menu's text colour above its 32 flag bits.
    {"menu_text_color", [](ConstantInt n) -> std::optional<ConstantInt> {
       if (n <= -(ConstantInt{1} << 90) || n >= (ConstantInt{1} << 90)) return std::nullopt;
       return n * (ConstantInt{1} << 32);
     }},
    // header_triggers: the value itself.
    {"ti_val", [](ConstantInt n) -> std::optional<ConstantInt> { return n; }},
}};

bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Letters get values up to 35 whatever the base, and 99 exceeds every base, so the caller's one
// test, digit >= base, also catches '_'.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// Python's floor division and modulo; the callers have refused a zero divisor.
bool FloorDivide(ConstantInt a, ConstantInt b, ConstantInt& q) {
  // The one quotient that does not fit: 2^127 is one above kMax.
  if (a == kMin && b == -1) return false;
  q = a / b;
  // C++ truncates toward zero, so an inexact quotient of mixed signs is one too high: -7 / 2 gives
  // -3 with remainder -1, and becomes -4. The operands are copies, so a % b holds even when q is
  // the caller's dividend.
  if (a % b != 0 && ((a < 0) != (b < 0))) --q;
  return true;
}
ConstantInt FloorModulo(ConstantInt a, ConstantInt b) {
  if (b == -1) return 0;  // kMin % -1 is undefined in C++; every x % -1 is 0
  ConstantInt r = a % b;
  // The remainder takes the divisor's sign: -7 % 3 gives -1, then 2; 7 % -3 gives 1, then -2.
  if (r != 0 && ((r < 0) != (b < 0))) r += b;
  return r;
}

// One object serves one text, as the position, depth and fault are not reset. The text and the
// lookup are not copied, so both must outlive Run.
class Evaluator {
 public:
  Evaluator(std::string_view text, const ConstantLookup& lookup) : text_(text), lookup_(lookup) {}

  ExpressionResult Run() {
    ExpressionResult result;
    SkipBlanks();
    if (pos_ == text_.size()) {
      Fail(ExpressionFault::kEmpty, pos_, 0);
    } else {
      ConstantInt v = 0;
      if (Or(v)) {
        SkipBlanks();
        if (pos_ < text_.size()) {
          Fail(ExpressionFault::kTrailingText, pos_, TokenLength(pos_));
        } else if (!FitsSixtyFourBits(v)) {
          // The value as a whole is out of range, so no single operator is blamed: "1 << 64"
          // reports offset 0 and the full text.
          Fail(ExpressionFault::kTooLarge, 0, text_.size());
        } else {
          result.value = v;
        }
      }
    }
    if (fault_ != ExpressionFault::kNone) {
      result.fault = fault_;
      result.at = faultAt_;
      result.token = std::string(text_.substr(faultAt_, faultLength_));
    }
    return result;
  }

 private:
  // Each level returns false once a fault is recorded; the first fault wins.
  bool Fail(ExpressionFault fault, std::size_t at, std::size_t length) {
    if (fault_ == ExpressionFault::kNone) {
      fault_ = fault;
      faultAt_ = at < text_.size() ? at : text_.size();
      faultLength_ = length;
    }
    return false;
  }

  // The length of the token at `at`, for a fault's text: a name or a number
  // whole, else one character.
  std::size_t TokenLength(std::size_t at) const {
    if (at >= text_.size()) return 0;
    std::size_t end = at;
    while (end < text_.size() && IsNameChar(text_[end])) ++end;
    return end > at ? end - at : 1;
  }

  // With CR LF after the backslash, the two bytes skipped are the backslash and CR, and LF then
  // goes as an ordinary blank.
  void SkipBlanks() {
    while (pos_ < text_.size()) {
      if (IsBlank(text_[pos_])) {
        ++pos_;
      } else if (text_[pos_] == '\\' && pos_ + 1 < text_.size() && (text_[pos_ + 1] == '\n' || text_[pos_ + 1] == '\r')) {
        pos_ += 2;  // a line continued by a backslash
      } else {
        break;
      }
    }
  }

  // Whether the next token is `op` exactly (so "/" is not taken from "//"
  // nor "*" from "**"); moves past it if so.
  bool Take(std::string_view op) {
    SkipBlanks();
    if (text_.substr(pos_, op.size()) != op) return false;
    const std::size_t next = pos_ + op.size();
    if (next < text_.size()) {
      const char c = text_[next];
      if ((op == "/" && c == '/') || (op == "*" && c == '*')) return false;
      // Comparisons and augmented assignments are no operators here.
      if (c == '=') return false;
    }
    pos_ = next;
    return true;
  }

  // A refused Enter is not undone by Leave: the fault ends the evaluation, so the depth no longer
  // matters.
  bool Enter(std::size_t at) {
    if (++depth_ > kMaxExpressionDepth) return Fail(ExpressionFault::kTooDeep, at, 1);
    return true;
  }
  void Leave() { --depth_; }

  // The loosest level, and the entry for a whole expression, a parenthesis and a helper's
  // argument. Like the binary levels down to Product, it folds each operand into v in a loop, so
  // chains group from the left (8 - 3 - 2 is 3) and long ones add no nesting.
  bool Or(ConstantInt& v) {
    if (!Xor(v)) return false;
    while (Take("|")) {
      ConstantInt r = 0;
      if (!Xor(r)) return false;
      v |= r;
    }
    return true;
  }
  bool Xor(ConstantInt& v) {
    if (!And(v)) return false;
    while (Take("^")) {
      ConstantInt r = 0;
      if (!And(r)) return false;
      v ^= r;
    }
    return true;
  }
  bool And(ConstantInt& v) {
    if (!Shift(v)) return false;
    while (Take("&")) {
      ConstantInt r = 0;
      if (!Shift(r)) return false;
      v &= r;
    }
    return true;
  }
  bool Shift(ConstantInt& v) {
    if (!Sum(v)) return false;
    while (true) {
      // Blanks go first so that `at` is the operator itself, where a fault is reported.
      const std::size_t at = (SkipBlanks(), pos_);
      const bool left = Take("<<");
      if (!left && !Take(">>")) return true;
      ConstantInt r = 0;
      if (!Sum(r)) return false;
      if (r < 0) return Fail(ExpressionFault::kNegativeShift, at, 2);
      if (left) {
        // Zero shifted left is zero for any count, so a huge count is no fault here.
        if (v == 0) continue;
        if (r >= 127) return Fail(ExpressionFault::kTooLarge, at, 2);
        // Shifting unsigned drops the overflowed bits without undefined behaviour, and shifting
        // back shows the loss: 4 << 126 wraps to 0, which shifts back to 0, not 4.
        const ConstantInt shifted = static_cast<ConstantInt>(static_cast<UInt>(v) << static_cast<int>(r));
        if ((shifted >> static_cast<int>(r)) != v) return Fail(ExpressionFault::kTooLarge, at, 2);
        v = shifted;
      } else {
        // C++ leaves shifts by 128 or more undefined; from 127 on just the sign remains, so -5 >>
        // 200 is -1 and 5 >> 200 is 0.
        v = r >= 127 ? (v < 0 ? -1 : 0) : v >> static_cast<int>(r);
      }
    }
  }
  bool Sum(ConstantInt& v) {
    if (!Product(v)) return false;
    while (true) {
      const std::size_t at = (SkipBlanks(), pos_);
      const bool plus = Take("+");
      if (!plus && !Take("-")) return true;
      ConstantInt r = 0;
      if (!Product(r)) return false;
      const bool overflow = plus ? __builtin_add_overflow(v, r, &v) : __builtin_sub_overflow(v, r, &v);
      if (overflow) return Fail(ExpressionFault::kTooLarge, at, 1);
    }
  }
  bool Product(ConstantInt& v) {
    if (!Unary(v)) return false;
    while (true) {
      const std::size_t at = (SkipBlanks(), pos_);
      char op = 0;
      if (Take("*")) op = '*';
      else if (Take("//")) op = '/';
      else if (Take("/")) op = '/';  // Python 2: "/" on integers floors as "//" does
      else if (Take("%")) op = '%';
      else return true;
      ConstantInt r = 0;
      if (!Unary(r)) return false;
      if (op == '*') {
        if (__builtin_mul_overflow(v, r, &v)) return Fail(ExpressionFault::kTooLarge, at, 1);
        continue;
      }
      // A divisor was parsed after the operator, so at + 1 is inside the text; the peek decides
      // whether the reported token is "//" or one character.
      if (r == 0) return Fail(ExpressionFault::kDivisionByZero, at, text_[at + 1] == '/' ? 2 : 1);
      if (op == '%') {
        v = FloorModulo(v, r);
      } else if (!FloorDivide(v, r, v)) {
        return Fail(ExpressionFault::kTooLarge, at, 1);
      }
    }
  }
  // Signs bind looser than "**": for -2**2 this reads the minus, the nested call returns 4 from
  // Power, and the result is -4.
  bool Unary(ConstantInt& v) {
    SkipBlanks();
    const std::size_t at = pos_;
    if (at < text_.size() && (text_[at] == '-' || text_[at] == '+' || text_[at] == '~')) {
      ++pos_;
      if (!Enter(at)) return false;
      const bool ok = Unary(v);
      Leave();
      if (!ok) return false;
      if (text_[at] == '~') {
        v = ~v;
      } else if (text_[at] == '-') {
        if (v == kMin) return Fail(ExpressionFault::kTooLarge, at, 1);
        v = -v;
      }
      return true;
    }
    return Power(v);
  }
  // 2**3**2 reads 2, then its exponent through Unary, which comes back here for 3**2 = 9, giving
  // 2**9 = 512. Each "**" on the way adds one level to the depth.
  bool Power(ConstantInt& v) {
    if (!Primary(v)) return false;
    const std::size_t at = (SkipBlanks(), pos_);
    if (!Take("**")) return true;
    // The exponent is a unary expression, and "**" groups from the right.
    if (!Enter(at)) return false;
    ConstantInt e = 0;
    const bool ok = Unary(e);
    Leave();
    if (!ok) return false;
    if (e < 0) return Fail(ExpressionFault::kNotAnInteger, at, 2);  // Python gives a float
    ConstantInt result = 1;
    // Powers of 0, 1 and -1 do not grow, so they are settled without the loop and take an exponent
    // of any size; 0 ** 0 is 1.
    if (v == 0 || v == 1) {
      result = e == 0 ? 1 : v;
    } else if (v == -1) {
      result = (e % 2 == 0) ? 1 : -1;
    } else {
      // |v| >= 2: past 127 steps every power has overflowed.
      if (e > 127) return Fail(ExpressionFault::kTooLarge, at, 2);
      for (ConstantInt i = 0; i < e; ++i) {
        if (__builtin_mul_overflow(result, v, &result)) return Fail(ExpressionFault::kTooLarge, at, 2);
      }
    }
    v = result;
    return true;
  }
  bool Primary(ConstantInt& v) {
    SkipBlanks();
    const std::size_t at = pos_;
    if (at >= text_.size()) return Fail(ExpressionFault::kExpectedOperand, at, 0);
    const char c = text_[at];
    if (c == '(') {
      ++pos_;
      if (!Enter(at)) return false;
      const bool ok = Or(v);
      Leave();
      if (!ok) return false;
      // Or stops at the first text it cannot use, so a ")" must stand here; a missing one is
      // reported at the opening "(".
      SkipBlanks();
      if (pos_ >= text_.size()) return Fail(ExpressionFault::kUnclosed, at, 1);
      if (text_[pos_] != ')') return Fail(ExpressionFault::kTrailingText, pos_, TokenLength(pos_));
      ++pos_;
      return true;
    }
    if (c >= '0' && c <= '9') return Number(v);
    if (c == '.') return Fail(ExpressionFault::kNotAnInteger, at, NumberLength(at));
    if (c == '"' || c == '\'') return Fail(ExpressionFault::kNotAnInteger, at, QuotedLength(at));
    if (IsNameStart(c)) return Name(v);
    return Fail(ExpressionFault::kExpectedOperand, at, 1);
  }

  // Takes letters and points too, so a malformed number is one token: "12abc" is a bad number, not
  // 12 with text after it.
  std::size_t NumberLength(std::size_t at) const {
    std::size_t end = at;
    while (end < text_.size() && (IsNameChar(text_[end]) || text_[end] == '.')) ++end;
    return end - at;
  }
  std::size_t QuotedLength(std::size_t at) const {
    const std::size_t close = text_.find(text_[at], at + 1);
    return close == std::string_view::npos ? text_.size() - at : close + 1 - at;
  }

  bool Number(ConstantInt& v) {
    const std::size_t at = pos_;
    const std::size_t length = NumberLength(at);
    std::string_view digits = text_.substr(at, length);
    if (digits.find('.') != std::string_view::npos) return Fail(ExpressionFault::kNotAnInteger, at, length);
    pos_ = at + length;
    // The suffix goes before the base is chosen, so "0L" becomes "0" and stays decimal, and "0xL"
    // ends up without digits.
    if (digits.size() > 1 && (digits.back() == 'L' || digits.back() == 'l')) digits.remove_suffix(1);
    int base = 10;
    // A lone "0" skips the prefixes. "09" turns to base 8 and then fails on the 9.
    if (digits.size() >= 2 && digits[0] == '0') {
      const char p = digits[1];
      if (p == 'x' || p == 'X') base = 16, digits.remove_prefix(2);
      else if (p == 'o' || p == 'O') base = 8, digits.remove_prefix(2);
      else if (p == 'b' || p == 'B') base = 2, digits.remove_prefix(2);
      else base = 8, digits.remove_prefix(1);  // Python 2: "017" is octal
    }
    if (digits.empty()) return Fail(ExpressionFault::kBadNumber, at, length);
    // A decimal number with an exponent ("1e5") is a float in Python.
    if (base == 10 && digits.find_first_of("eE") != std::string_view::npos) {
      return Fail(ExpressionFault::kNotAnInteger, at, length);
    }
    ConstantInt value = 0;
    for (char d : digits) {
      const int digit = DigitValue(d);
      if (digit >= base) return Fail(ExpressionFault::kBadNumber, at, length);
      if (__builtin_mul_overflow(value, base, &value) || __builtin_add_overflow(value, digit, &value)) {
        return Fail(ExpressionFault::kTooLarge, at, length);
      }
    }
    v = value;
    return true;
  }

  // Blanks may stand before the "(" of a call, so "reg (2 + 3)" calls; a helper's name alone goes
  // to the lookup like any other.
  bool Name(ConstantInt& v) {
    const std::size_t at = pos_;
    while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
    const std::string_view name = text_.substr(at, pos_ - at);
    const std::size_t afterName = pos_;
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == '(') {
      const Helper* helper = nullptr;
      for (const Helper& h : kHelpers) {
        if (h.name == name) helper = &h;
      }
      if (helper == nullptr) return Fail(ExpressionFault::kUnknownFunction, at, name.size());
      const std::size_t open = pos_++;
      if (!Enter(open)) return false;
      ConstantInt argument = 0;
      const bool ok = Or(argument);
      Leave();
      if (!ok) return false;
      SkipBlanks();
      if (pos_ >= text_.size()) return Fail(ExpressionFault::kUnclosed, open, 1);
      if (text_[pos_] != ')') return Fail(ExpressionFault::kTrailingText, pos_, TokenLength(pos_));
      ++pos_;
      // Computed after the ")" is passed, so that a refusal's token covers the whole call, as in
      // "reg(-1)".
      const std::optional<ConstantInt> result = helper->compute(argument);
      if (!result) return Fail(ExpressionFault::kBadHelperArgument, at, pos_ - at);
      v = *result;
      return true;
    }
    pos_ = afterName;
    // Calling an empty std::function throws, so it is tested first and an empty lookup simply
    // knows no name.
    const std::optional<ConstantInt> value = lookup_ ? lookup_(name) : std::nullopt;
    if (!value) return Fail(ExpressionFault::kUnknownName, at, name.size());
    v = *value;
    return true;
  }

  std::string_view text_;
  const ConstantLookup& lookup_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  ExpressionFault fault_ = ExpressionFault::kNone;
  std::size_t faultAt_ = 0;
  std::size_t faultLength_ = 0;
};

}  // namespace

ExpressionResult EvaluateConstantExpression(std::string_view text, const ConstantLookup& lookup) {
  return Evaluator(text, lookup).Run();
}

bool FitsSixtyFourBits(ConstantInt value) {
  return value >= static_cast<ConstantInt>(std::numeric_limits<std::int64_t>::min()) &&
         value <= static_cast<ConstantInt>(std::numeric_limits<std::uint64_t>::max());
}

std::optional<ConstantInt> DecimalConstant(std::string_view text) {
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  // Twenty digits stay under 10^20, far inside 128 bits, so the loop needs no overflow check. The
  // result can still exceed 64 bits. A lone "-" counts as empty here.
  if (text.empty() || text.size() > 20) return std::nullopt;
  ConstantInt v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return negative ? -v : v;
}

std::string ConstantText(ConstantInt value) {
  char digits[48];
  std::size_t n = 0;
  // Negated as unsigned because -kMin does not fit the signed type; the largest magnitude, 2^127,
  // has 39 digits, within the buffer.
  UInt magnitude = value < 0 ? UInt{0} - static_cast<UInt>(value) : static_cast<UInt>(value);
  do {
    digits[n++] = static_cast<char>('0' + static_cast<int>(magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  std::string text;
  text.reserve(n + 1);
  if (value < 0) text.push_back('-');
  while (n > 0) text.push_back(digits[--n]);
  return text;
}

bool IsConstantHelper(std::string_view name) {
  for (const Helper& h : kHelpers) {
    if (h.name == name) return true;
  }
  return false;
}

}  // namespace torvane
