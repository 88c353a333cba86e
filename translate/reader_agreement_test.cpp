// The translators and the other readers of their notations agree: on
// chosen lines, on lines mutated at random (fixed seed) and on every line of
// the real module's scripts.

#include "translate/agreement_test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "moddata/block_files.h"
#include "bench/bench_module.h"
#include "moddata/symbol_tables.h"
#include "support/decimal_text.h"
#include "support/text_util.h"
#include "translate/round_trip.h"
#include "translate/sample_block.h"
#include "translate/test_tables.h"

namespace torvane {
namespace {

using testing::MsLineDisagreement;
using testing::SmallTables;
using testing::TxtBlockDisagreement;

// Well-formed lines stand beside broken ones: empty fields, unbalanced parentheses, an open quote,
// misplaced prefixes. A broken line need not translate; the readers only have to agree on it. Each
// entry is one line without a line break, and the mutation test also draws from this list.
const char* const kMsLines[] = {
    "(troop_get_slot, \":var_0\", \"trp_x\", slot_troop_y),",
    "(assign, \":a\", 1,),",
    "(eq, 1, , 2),",
    "(, 1),",
    ",",
    "(eq,1,1),,",
    "(this_or_next|eqal, pos1, 0x10),",
    "(neg|this_or_next|eq, 1, 2),",
    "(half|eq, 1, 2),",
    "(half, 1, 2),",
    "(|eq, 1),",
    "(eq|, 1),",
    "(try_end)",
    "(try_begin),(eq,1,1),",
    "(a),eq|neg, 1),",
    "(eq, 0x, 0X10, 0x1g),",
    "(eq, \"hello world\", 1),",
    "(eq, a:b, :c),",
    "(31, 1, 1),",
    "(0x1F, 1),",
    "(eq, -1.5e3, +.5, 3., 1,000),",
    "(eq, \"a#b\", 1), #c",
    "(eq, \"a#b, 1),",
    "#请在此输入MS代码",
    "(eq, \"甲\", 1),",
    "(eq, 甲:x, 1),",
    "(eq, \"qstr_{!}Event_#{reg5}_type\", 1),",
    "  \t ",
    "(eq) , 1),",
    "(eq)(, 1),",
};

// Several entries are broken in their counts: negative, too large for 64 bits, or promising more
// operands than follow. 1073741855 is 31 + 2^30 and 3221225503 is 31 + 2^30 + 2^31, so both carry
// high bits on top of operation 31. The entries are read as C strings, so the sample block's data
// must end in a zero byte.
const char* const kTxtBlocks[] = {
    kSampleTxtBlock.data(),
    "4 0 31 2 1 1 3 0",
    "4 0\r\n3 0",
    "4 0 \r\nx\t 0",
    "3001 0 4 0",
    "1073744825 0",
    "31  1 1",
    "31 -2 1 1",
    "31 3 1 2",
    "4 0 31",
    "31 99999999999999999999999 1",
    "36893488147419103263 0 4 0",
    "1073741855 2 1 5 3221225503 2 1 5",
    "0004 0 0003 0 1 00",
    "2 4 0 3 0",
    "1106 2 5 16711680 520 3 1 2 1023",
};

TEST(ReaderAgreementTest, ChosenLines) {
  const SymbolTables tables = SmallTables();
  for (const char* line : kMsLines) EXPECT_EQ(MsLineDisagreement(line, tables), "");
  for (const char* block : kTxtBlocks) {
    // The flag changes how the first number is read. "2 4 0 3 0" with a count is two operations, 4
    // and 3; without one, the 2 is itself an operation number.
    for (bool codeNum : {false, true}) EXPECT_EQ(TxtBlockDisagreement(block, tables, codeNum), "") << block;
  }
}

TEST(ReaderAgreementTest, LongHexadecimalFieldsAreMeasuredInCharacters) {
  // Each wide character is one character of three bytes: a field of
  // kMaxConvertibleLength characters converts however many bytes it takes,
  // and one character more stops the translation.
  const SymbolTables tables = SmallTables();
  for (std::size_t chars : {kMaxConvertibleLength, kMaxConvertibleLength + 1}) {
    const std::string field = "0x" + std::string(chars - 12, '0') + "中中中中F";
    const std::string line = "(assign, \":a\", " + field + "),";
    const std::string why = MsLineDisagreement(line, tables);
    EXPECT_TRUE(why.empty()) << chars << ": " << why.substr(0, 60);
  }
}

// Inserts, deletes and replaces characters of `text`, with a bias to the
// characters the readers care about.
std::string Mutated(std::string text, std::mt19937& random) {
  static constexpr std::string_view kAlphabet = "(),# \t\"|:0x1-.e$ ";
  const int edits = 1 + static_cast<int>(random() % 4);
  for (int e = 0; e < edits; ++e) {
    // The position may equal the size, which lets an insertion append. Erasing or replacing there
    // does nothing, so a round can make fewer changes than `edits`, and an empty text is handled
    // too.
    const std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
    // One draw in eight takes any byte at all, including zero, line breaks and bytes that are not
    // valid UTF-8.
    const char c = random() % 8 == 0 ? static_cast<char>(random() % 256) : kAlphabet[random() % kAlphabet.size()];
    switch (random() % 3) {
      case 0: text.insert(at, 1, c); break;
      case 1: if (at < text.size()) text.erase(at, 1); break;
      default: if (at < text.size()) text[at] = c; break;
    }
  }
  return text;
}

TEST(ReaderAgreementTest, MutatedLines) {
  const SymbolTables tables = SmallTables();
  // The draws use mt19937 directly with %, not a library distribution, so the seed gives the same
  // cases with every standard library. Both loops share the generator: a new entry in kMsLines or
  // another round count changes the block cases as well.
  std::mt19937 random(14);
  for (int round = 0; round < 3000; ++round) {
    std::string line = Mutated(kMsLines[random() % std::size(kMsLines)], random);
    // The check takes a single line, so line breaks brought in by a random byte are removed. The
    // blocks below keep theirs, since they may span lines.
    std::erase_if(line, [](char c) { return c == '\r' || c == '\n'; });
    const std::string why = MsLineDisagreement(line, tables);
    ASSERT_EQ(why, "");
  }
  for (int round = 0; round < 1500; ++round) {
    const std::string block = Mutated(kTxtBlocks[random() % std::size(kTxtBlocks)], random);
    // Odd rounds read the block with a leading count, even rounds without.
    ASSERT_EQ(TxtBlockDisagreement(block, tables, round % 2 == 1), "") << block;
  }
}

TEST(ReaderAgreementTest, EveryLineOfTheRealModule) {
  SymbolTables tables;
  if (!LoadBenchModule(RealModuleFolder(), tables)) GTEST_SKIP() << "the real module is missing (../shared/modules/Native)";
  const BlockFile scripts = ReadBlockFile("scripts.txt", ReadFileBytes(RealModuleFolder() + "/scripts.txt"), {});
  TranslateOptions options = testing::QuietOptions();
  options.IsCodeNum = true;
  std::size_t lines = 0, shortBodies = 0;
  for (const OperationBlock& script : scripts.blocks) {
    const std::string_view body = scripts.Text(script);
    Console console;
    const Translation ms = TxtToMs(body, tables, options, console);
    // A script that does not translate yields no lines to check and is passed over; the floors at
    // the end keep this from hiding a general failure.
    if (!ms.text) continue;
    std::size_t pos = 0;
    // NextLine moves `pos` on, so skipping an empty line still makes progress, and the loop ends
    // once `pos` has passed the end of the text.
    while (pos <= ms.text->size()) {
      const std::string_view line = NextLine(*ms.text, pos);
      if (line.empty()) continue;
      ASSERT_EQ(MsLineDisagreement(line, tables), "");
      ++lines;
    }
    // The tooltip check hovers every token; short bodies keep it quick.
    if (body.size() < 2000) {
      ASSERT_EQ(TxtBlockDisagreement(body, tables, true), "") << script.name;
      ++shortBodies;
    }
  }
  // Without these floors the test would pass even if nearly every script had been skipped.
  EXPECT_GT(lines, 10000u);
  EXPECT_GT(shortBodies, 100u);
}

}  // namespace
}  // namespace torvane
