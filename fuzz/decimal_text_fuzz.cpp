// The decimal-text routines on any input, and against 128-bit arithmetic on
// inputs of up to 38 digits (which always fit).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/decimal_text.h"
#include "support/errors.h"
#include "support/u128_text_for_tests.h"

namespace {

using u128 = unsigned __int128;

bool Parse(std::string_view digits, u128& value) {
  if (digits.empty() || digits.size() > 38) return false;
  value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return true;
}

using torvane::u128_text::ToDecimal;
using torvane::u128_text::ToHex;

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The routines are quadratic in the length of their texts by design; past a
  // few thousand digits a run would only measure that.
  if (size > 2048) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find(',');
  const std::string_view a = input.substr(0, cut);
  const std::string_view b = cut == std::string_view::npos ? std::string_view{} : input.substr(cut + 1);

  // Every routine takes any text without crashing or hanging.
  try {
    (void)torvane::StrAdd(a, b);
  } catch (const torvane::TorvaneError&) {
  }
  (void)torvane::StrMul(a, b);
  (void)torvane::StrPadLeft(a, "0", static_cast<int>(b.size()));
  (void)torvane::Str16to10(a);
  (void)torvane::Str10to16(a, [](const torvane::Message&, const torvane::Message&) {});
  try {
    (void)torvane::StrPow(a, b.substr(0, 2));
  } catch (const torvane::TorvaneError&) {
  }

  u128 x = 0, y = 0;
  if (Parse(a, x)) {
    Check(torvane::Str10to16(a) == ToHex(x));
    Check(torvane::Str16to10(ToHex(x)) == ToDecimal(x));
    if (Parse(b, y)) {
      if (x + y >= x) {
        // Leading zeros of the longer text survive the sum; the value must not change.
        std::string sum = torvane::StrAdd(a, b);
        Check(sum.size() == std::max(a.size(), b.size()) || sum.size() == std::max(a.size(), b.size()) + 1);
        const std::size_t nz = sum.find_first_not_of('0');
        sum = nz == std::string::npos ? "0" : sum.substr(nz);
        Check(sum == ToDecimal(x + y));
      }
      if (x == 0 || y <= ~u128{0} / x) {
        const u128 p = x * y;
        Check(torvane::StrMul(a, b) == (p == 0 ? std::string() : ToDecimal(p)));
      }
    }
  }
  return 0;
}
