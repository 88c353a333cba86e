/*
 * Tests the decimal text routines through fixed tables of inputs and expected texts, then against
 * native 128-bit arithmetic on random values. The tables pin the special results callers see, such
 * as kept leading zeros and the empty text for a zero product. Failures are checked by the way
 * they are reported: StrAdd, StrPow and Str16to10 throw a TorvaneError whose number is compared,
 * while Str10to16 calls a sink that the tests use to count or record boxes.
 */
#include "support/decimal_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/errors.h"
#include "support/u128_text_for_tests.h"

namespace torvane {
namespace {

// One row for a two-operand routine. The fields are plain literals, compared as text, so "012" and
// "12" are different results.
struct BinaryCase {
  const char* a;
  const char* b;
  const char* expected;
};

// The rows cover the empty operand, a carry out of the top digit (99 + 1 grows to three digits),
// padding on either side, and a sum just past 64 bits.
TEST(DecimalText, StrAdd) {
  const BinaryCase cases[] = {
      {"", "", "0"},       {"99", "1", "100"},  {"007", "5", "012"},
      {"5", "007", "012"}, {"0", "0", "0"},     {"", "42", "42"},
      {"18446744073709551615", "1", "18446744073709551616"},
      {"1224979098644774912", "5088", "1224979098644780000"},
  };
  for (const auto& c : cases) EXPECT_EQ(StrAdd(c.a, c.b), c.expected) << c.a << " + " << c.b;
}

TEST(DecimalText, StrAddFailsOnNonDigits) {
  for (const char* bad : {"1.5", "-1", "abc", "1 2", "+3"}) {
    // Each text holds at least one character that is no digit. Signs and inner blanks count too,
    // since StrAdd does no trimming.
    try {
      StrAdd("1", bad);
      // Reached only when StrAdd returned instead of throwing; without it a missing exception
      // would pass unnoticed.
      ADD_FAILURE() << bad;
    } catch (const TorvaneError& e) {
      EXPECT_EQ(e.number(), kErrTypeMismatch) << bad;
    }
  }
}

// In "x1" the x is worth 0, so the factor is read as 01 and the product is 3. Zero products are
// expected as "", not "0".
TEST(DecimalText, StrMul) {
  const BinaryCase cases[] = {
      {"12", "34", "408"}, {"0", "5", ""},  {"007", "3", "21"}, {"", "5", ""},
      {"x1", "3", "3"},    {"000", "0", ""},
      // A character outside ASCII is one position worth 0, however many bytes it takes.
      {"1中", "1", "10"},  {"1é2", "1", "102"},
      {"4294967296", "4294967296", "18446744073709551616"},
      {"123456789012345678901234567890", "987654321098765432109876543210",
       "121932631137021795226185032733622923332237463801111263526900"},
  };
  for (const auto& c : cases) EXPECT_EQ(StrMul(c.a, c.b), c.expected) << c.a << " * " << c.b;
}

// "00" to the power 1 comes back as "00" because that case returns the base as written, before any
// conversion to limbs.
TEST(DecimalText, StrPow) {
  const BinaryCase cases[] = {
      {"16", "0", "1"}, {"0", "0", "0"}, {"16", "-1", ""}, {"2", "10", "1024"},
      {"00", "1", "00"}, {"16", "15", "1152921504606846976"}, {"0", "7", "0"},
      {"1中", "2", "100"},
  };
  for (const auto& c : cases) EXPECT_EQ(StrPow(c.a, c.b), c.expected) << c.a << " ^ " << c.b;
  // The result has 101 digits and so spans several limbs, which shows that zero limbs inside a
  // number are written out as nine zeros.
  EXPECT_EQ(StrPow("10", "100"), "1" + std::string(100, '0'));
  // A power no caller could use fails instead of stalling the program.
  try {
    // The exponent alone is above the limit of 10000 result digits, so this throws before any
    // multiplication.
    StrPow("123456789", "99999");
    ADD_FAILURE();
  } catch (const TorvaneError& e) {
    EXPECT_EQ(e.number(), kErrOverflow);
  }
}

TEST(DecimalText, StrPadLeft) {
  EXPECT_EQ(StrPadLeft("5", "0", 3), "005");
  EXPECT_EQ(StrPadLeft("12345", "0", 3), "12345");
  EXPECT_EQ(StrPadLeft("1 2", "0", 3), "12");
  // A negative width must add nothing. StrPadLeft tests for a positive width before converting it
  // to an unsigned type, where -4 would become huge.
  EXPECT_EQ(StrPadLeft("7", "0", -4), "7");
  // Width counts characters: the three-byte character fills one place, leaving two for zeros.
  EXPECT_EQ(StrPadLeft("中", "0", 3), "00中");
}

// In "0x1F" the x is worth 0, so the digits 0, 0, 1, 15 give 31. The 32-digit row is read as a
// head of four digits and four chunks of seven.
TEST(DecimalText, Str16to10) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},     {"0", "0"},     {"10", "16"},   {"ff", "255"}, {"0x1F", "31"},
      {"0x", "0"},  {"00208", "520"}, {"8000001F", "2147483679"},
      {"0x1中", "16"}, {"1é", "16"}, {"中1", "1"},
      {"FFFFFFFFFFFFFFFF", "18446744073709551615"},
      {"10000000000000000000000000000000", "21267647932558653966460912964485513216"},
  };
  for (const auto& [hex, dec] : cases) EXPECT_EQ(Str16to10(hex), dec) << hex;
}

TEST(DecimalText, Str10to16) {
  // 999999999 is the largest value in one limb and 1000000000 the smallest in two, so these rows
  // stand on both sides of the limb boundary.
  const std::pair<const char*, const char*> cases[] = {
      {"0", "0"},
      {"999999999", "3B9AC9FF"},
      {"1000000000", "3B9ACA00"},
      {"4294967296", "100000000"},
      {"18446744073709551615", "FFFFFFFFFFFFFFFF"},
      {"2147483679", "8000001F"},
      {"3221225503", "C000001F"},
      {"16711680", "FF0000"},
      {"3000", "BB8"},
      {"0000000000016", "10"},
      {" 255 ", "FF"},
  };
  for (const auto& [dec, hex] : cases) {
    // Counts calls of the sink; a successful conversion must make none.
    int boxes = 0;
    EXPECT_EQ(Str10to16(dec, [&](const Message&, const Message&) { ++boxes; }), hex)
        << dec;
    EXPECT_EQ(boxes, 0) << dec;
  }
}

TEST(DecimalText, Str10to16FailureGoesToTheSinkAndGivesEmpty) {
  for (const char* bad : {"", "12a", "-5", "1.5"}) {
    std::vector<std::pair<std::string, std::string>> boxes;
    EXPECT_EQ(Str10to16(bad, [&](const Message& t, const Message& m) {
                boxes.emplace_back(t.Render(Language::kChinese), m.Render(Language::kChinese));
              }),
              "")
        << bad;
    // ASSERT rather than EXPECT, because the lines below index boxes[0].
    ASSERT_EQ(boxes.size(), 1u) << bad;
    EXPECT_EQ(boxes[0].first, "出错了");
    // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
    // description's wording open.
    EXPECT_EQ(boxes[0].second.rfind("函数：Str10to16\r\n错误代号：13\r\n错误描述：", 0), 0u);
  }
  EXPECT_EQ(Str10to16("x"), "");  // no sink: silent
}

// Past the longest convertible text the conversions refuse at once instead of
// working for minutes: Str10to16 through its box (error 6), Str16to10 by
// throwing.
TEST(DecimalText, TextsTooLongToConvertAreRefused) {
  // The limit itself is still accepted; one more digit is refused.
  const std::string longest(kMaxConvertibleLength, '9');
  EXPECT_FALSE(Str10to16(longest).empty());
  std::string box;
  EXPECT_EQ(Str10to16(longest + "9", [&](const Message&, const Message& m) { box = m.Render(Language::kChinese); }), "");
  EXPECT_NE(box.find("错误代号：6"), std::string::npos);
  EXPECT_FALSE(Str16to10(std::string(kMaxConvertibleLength, 'F')).empty());
  try {
    Str16to10(std::string(kMaxConvertibleLength + 1, 'F'));
    ADD_FAILURE();
  } catch (const TorvaneError& e) {
    EXPECT_EQ(e.number(), kErrOverflow);
  }
}

using u128_text::ToDecimal;
using u128_text::ToHex;

// The routines against 128-bit arithmetic on values of every length up to
// 38 digits, where carries and limb boundaries fall in all places.
TEST(DecimalText, AgreesWith128BitArithmetic) {
  // The fixed seed keeps the drawn values from changing at random between runs.
  std::mt19937_64 rng(20261222);
  for (int round = 0; round < 3000; ++round) {
    // a has at most 126 bits and b at most 63, so their sum stays within 128 bits.
    const int bits_a = static_cast<int>(rng() % 126) + 1;
    const int bits_b = static_cast<int>(rng() % 63) + 1;
    auto draw = [&](int bits) {
      unsigned __int128 v = (static_cast<unsigned __int128>(rng()) << 64) | rng();
      return bits >= 128 ? v : v & ((static_cast<unsigned __int128>(1) << bits) - 1);
    };
    const unsigned __int128 a = draw(bits_a);
    const unsigned __int128 b = draw(bits_b);
    const std::string da = ToDecimal(a), db = ToDecimal(b);
    if (a + b >= a) {
      EXPECT_EQ(StrAdd(da, db), ToDecimal(a + b));
    }
    // Keeps the product in range: a >> 48 has at most 78 bits and small at most 48, together 126.
    const unsigned __int128 small = b & 0xFFFFFFFFFFFFull;
    const unsigned __int128 product = (a >> 48) * small;
    // StrMul writes zero as the empty text, so a zero product needs its own expectation.
    EXPECT_EQ(StrMul(ToDecimal(a >> 48), ToDecimal(small)), product == 0 ? "" : ToDecimal(product));
    EXPECT_EQ(Str10to16(da), ToHex(a));
    EXPECT_EQ(Str16to10(ToHex(a)), da);
  }
}

}  // namespace
}  // namespace torvane
