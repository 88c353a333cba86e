#ifndef TORVANE_SUPPORT_U128_TEXT_FOR_TESTS_H_
#define TORVANE_SUPPORT_U128_TEXT_FOR_TESTS_H_

#include <string>

// Decimal and hexadecimal text of 128-bit values, the reference the tests
// and the fuzzer hold the decimal-text routines against.
namespace torvane::u128_text {

inline std::string ToDecimal(unsigned __int128 v) {
  if (v == 0) return "0";
  std::string s;
  while (v) {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  }
  return s;
}

inline std::string ToHex(unsigned __int128 v) {
  if (v == 0) return "0";
  std::string s;
  while (v) {
    s.insert(s.begin(), "0123456789ABCDEF"[static_cast<int>(v & 15)]);
    v >>= 4;
  }
  return s;
}

}  // namespace torvane::u128_text

#endif  // TORVANE_SUPPORT_U128_TEXT_FOR_TESTS_H_
