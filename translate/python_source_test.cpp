/*
 * Pins the exact text the Python literal helpers produce, and the tokens they refuse. The flag
 * test builds its families from a small vocabulary written in the test, with CRLF line ends, so it
 * depends on no data file.
 */
#include "translate/python_source.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

TEST(PythonSourceTest, StringsKeepTheirBytesAndEscapeWhatSourceCannotHold) {
  // The nul case passes its length explicitly, since a view made from the bare literal would end
  // at the zero byte.
  struct Case {
    std::string_view bytes;
    bool blanks;
    std::string_view literal;
  } cases[] = {
      {"Town_of_{s1}", true, "\"Town of {s1}\""},
      {"mesh_name", false, "\"mesh_name\""},
      {"a\"b\\c", false, "\"a\\\"b\\\\c\""},
      {"tab\there", false, "\"tab\\there\""},
      {std::string_view("nul\0x", 5), false, "\"nul\\x00x\""},
      {"\xc4\xe3\xba\xc3", true, "\"\xc4\xe3\xba\xc3\""},  // GBK bytes pass through
      {"", true, "\"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(PyString(c.bytes, c.blanks), c.literal) << c.bytes;
}

TEST(PythonSourceTest, NumbersAndFloats) {
  EXPECT_TRUE(IsIntegerToken("-12"));
  EXPECT_FALSE(IsIntegerToken("1e3"));
  EXPECT_FALSE(IsIntegerToken("-"));
  EXPECT_TRUE(IsIntegerToken("0"));
  EXPECT_FALSE(IsIntegerToken("012"));  // a syntax error in Python 3's source
  EXPECT_FALSE(IsIntegerToken("-0"));
  EXPECT_TRUE(IsDecimalToken("-0.150000"));
  EXPECT_FALSE(IsDecimalToken("nan"));
  EXPECT_FALSE(IsDecimalToken("1."));
  EXPECT_EQ(PyFloat("0.500000"), "0.5");
  EXPECT_EQ(PyFloat("-100.000000"), "-100.0");
  EXPECT_EQ(PyFloat("7"), "7.0");
  EXPECT_EQ(ParseUnsigned("18446744073709551615"), 18446744073709551615ull);
  // One above the 64-bit maximum in the line before: overflow gives nothing.
  EXPECT_EQ(ParseUnsigned("18446744073709551616"), std::nullopt);
  EXPECT_EQ(HexFromFields({}), "0");
  // Bit 250 is bit 58 of the top word, so 0xF lands there as 3c followed by zeros.
  EXPECT_EQ(HexFromFields({{1, 0}, {1, 64}, {0xF, 250}}), "0x3c00000000000000000000000000000000000000000000010000000000000001");
  EXPECT_EQ(HexFromFields({{0x3FF, 60}}), "0x3ff000000000000000");
}

TEST(PythonSourceTest, FlagsAreNamesOnlyWhereTheyGiveTheValueExactly) {
  const std::string_view vocabulary =
      "sf_vol_1=256\r\nsf_vol_3=768\r\nsf_vol_2=512\r\nsf_2d=1\r\nsf_looping=2\r\npf_is_static=1024\r\nzero=0\r\n";
  const FlagFamily sounds = MakeFlagFamily(vocabulary, {"sf_vol_1", "sf_vol_2", "sf_vol_3", "sf_2d", "sf_looping", "zero"});
  // 769 is 768 + 1. sf_vol_3 has two bits and is tried first, though the vocabulary lists sf_vol_1
  // before it; its 768 already covers 256 and 512, so neither narrower volume is added.
  EXPECT_EQ(WriteFlags("769", sounds), "sf_vol_3|sf_2d");
  EXPECT_EQ(WriteFlags("3", sounds), "sf_2d|sf_looping");
  EXPECT_EQ(WriteFlags("0", sounds), "0");
  EXPECT_EQ(WriteFlags("4", sounds), "4");        // no name for the bit
  EXPECT_EQ(WriteFlags("-1", sounds), "-1");      // not a flag word
  EXPECT_EQ(WriteFlags("1028", sounds), "1028");  // a name of another family
  const FlagFamily parties = MakeFlagFamily(vocabulary, {"pf_is_static"}, 0xFF);
  // 1031 is 1024 + 7, and the low eight bits are the number, written after the name.
  EXPECT_EQ(WriteFlags("1031", parties), "pf_is_static|7");
  EXPECT_EQ(WriteFlags("7", parties), "7");
  EXPECT_EQ(WriteFlags("1024", parties), "pf_is_static");
}

}  // namespace
}  // namespace torvane
