// A translation handing its output over in pieces gives, piece after piece,
// exactly the text it gives in one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moddata/symbol_tables.h"
#include "support/console.h"
#include "translate/ms_to_txt.h"
#include "translate/sample_block.h"
#include "translate/test_tables.h"
#include "translate/text_writer.h"
#include "translate/txt_to_ms.h"

namespace torvane {
namespace {

using testing::FixedClockOptions;
using testing::RoomyConsole;
using testing::SmallTables;

// What one spilling run leaves behind: the pieces in the order they were handed over, and the
// translator's own result, whose text is whatever had not been handed over by the end.
struct Spilled {
  std::vector<std::string> pieces;
  Translation result;

  // After a failure result.text is empty, so this gives just the pieces that went out before it.
  std::string Whole() const {
    std::string whole;
    for (const std::string& p : pieces) whole += p;
    if (result.text) whole += *result.text;
    return whole;
  }
};

// Recycles every piece it is given, as the command line does, so that a
// piece written over a spent one is checked too.
template <typename Translate>
Spilled TranslateSpilling(TranslateOptions options, Translate translate) {
  Spilled s;
  std::string spent;
  // The callback holds references to `s` and `spent`, which is sound because the translation runs
  // to its end before this function returns.
  options.spillOutput = [&](std::string&& piece) {
    // This has to be a copy: the buffer itself goes into `spent` and is given back to the
    // translator on the next call to be written over. The first call returns an empty string, the
    // second returns the first piece's buffer, and so on.
    s.pieces.push_back(piece);
    std::string next = std::move(spent);
    spent = std::move(piece);
    return next;
  };
  s.result = translate(options);
  return s;
}

// Enough operations for several pieces, each with a troop, a slot and a local.
std::string ManyTxtOperations(std::size_t n) {
  std::string txt;
  for (std::size_t i = 0; i < n; ++i) txt += kSampleTxtBlock;
  return txt;
}

TEST(OutputSpillTest, PiecesMakeTheWholeTextInBothDirections) {
  const SymbolTables tables = SmallTables();
  const std::string txt = ManyTxtOperations(200000);  // about 10 MB of MS code
  Console plainConsole = RoomyConsole();
  const Translation plainMs = TxtToMs(txt, tables, FixedClockOptions(), plainConsole);
  ASSERT_TRUE(plainMs.text);
  Console console = RoomyConsole();
  const Spilled ms = TranslateSpilling(FixedClockOptions(), [&](const TranslateOptions& o) {
    return TxtToMs(txt, tables, o, console);
  });
  ASSERT_TRUE(ms.result.text);
  EXPECT_GE(ms.pieces.size(), 2u);
  // The lower bound holds for the pieces alone; the remainder in result.text may be of any length.
  for (const std::string& p : ms.pieces) EXPECT_GE(p.size(), TextWriter::kSpillBytes - 64);
  EXPECT_EQ(ms.Whole(), *plainMs.text);
  EXPECT_EQ(console.lines().back().text, plainConsole.lines().back().text);

  for (const bool crlf : {false, true}) {
    Console c1 = RoomyConsole();
    // Both runs read the same unspilled MS text, so a difference can only come from the spilling.
    const Translation plainTxt = MsToTxt(*plainMs.text, tables, FixedClockOptions(crlf), c1);
    ASSERT_TRUE(plainTxt.text);
    Console c2 = RoomyConsole();
    const Spilled back = TranslateSpilling(FixedClockOptions(crlf), [&](const TranslateOptions& o) {
      return MsToTxt(*plainMs.text, tables, o, c2);
    });
    // Without at least one piece the comparison below would pass while testing nothing of the
    // spilling.
    EXPECT_GE(back.pieces.size(), 1u) << "crlf " << crlf;
    EXPECT_EQ(back.Whole(), *plainTxt.text) << "crlf " << crlf;
  }
}

TEST(OutputSpillTest, TheCountInFrontKeepsTheWholeTextTogether) {
  const SymbolTables tables = SmallTables();
  Console console = RoomyConsole();
  const Translation ms = TxtToMs(ManyTxtOperations(200000), tables, FixedClockOptions(), console);
  ASSERT_TRUE(ms.text);
  const Spilled txt = TranslateSpilling(FixedClockOptions(false, true), [&](const TranslateOptions& o) {
    return MsToTxt(*ms.text, tables, o, console);
  });
  // With the operation count written in front, no piece may leave early, so the whole text has to
  // arrive in the result. It starts with 200000, one operation for each copy of the sample block.
  EXPECT_TRUE(txt.pieces.empty());
  ASSERT_TRUE(txt.result.text);
  EXPECT_TRUE(txt.result.text->starts_with("200000 520 3 "));
}

TEST(OutputSpillTest, AFailureAfterPiecesGivesNoText) {
  const SymbolTables tables = SmallTables();
  Console console = RoomyConsole();
  const Spilled ms = TranslateSpilling(FixedClockOptions(), [&](const TranslateOptions& o) {
    // The bad operation stands at the very end, so pieces have already gone out when the
    // translation fails.
    return TxtToMs(ManyTxtOperations(200000) + "x 0", tables, o, console);
  });
  EXPECT_FALSE(ms.pieces.empty());
  // Pieces handed over cannot be called back. The missing text is what tells the receiver that
  // they are not a complete translation.
  EXPECT_FALSE(ms.result.text);
  EXPECT_TRUE(console.lines().back().text.starts_with("编译失败！"));
}

}  // namespace
}  // namespace torvane
