/*
 * Checks the text helpers that reading a module's files is built from: cutting text into lines and
 * tokens, counting characters, replacing, and reading files, numbers and name=value pairs. Several
 * tests are tables of cases run through one helper. The file test writes its own files to a
 * temporary folder and reads each listed one twice, through shared buffers and without them, so
 * anything carried over from one read to the next shows as a difference.
 */
#include "moddata/load_text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/errors.h"

namespace torvane {
namespace {

// Copies each piece into a string of its own, as `piece` is overwritten by the next call. An empty
// text gives an empty list, because the first Next already returns false.
std::vector<std::string> Cut(std::string_view text, std::string_view separator) {
  std::vector<std::string> out;
  Cutter cutter(text, separator);
  std::string_view piece;
  while (cutter.Next(piece)) out.emplace_back(piece);
  return out;
}

TEST(LoadText, CutsLikeTheLoadSplitsItsFiles) {
  using V = std::vector<std::string>;
  const struct {
    const char* text;
    std::string_view separator;
    V pieces;
  } cases[] = {
      {"", kCrLf, {}},
      {"a", kCrLf, {"a"}},
      {"a\r\nb\r\n", kCrLf, {"a", "b", ""}},         // a final separator gives a final empty line
      {"a\nb\n", kCrLf, {"a\nb\n"}},                 // LF alone does not cut at CR LF
      {"a\rb\r\n\r\nc", kCrLf, {"a\rb", "", "c"}},   // nor does CR alone
      {"\r\r\n\n", kCrLf, {"\r", "\n"}},
      {"a\r\nb\n", kLf, {"a\r", "b", ""}},           // the CR stays on the line
      {"xAAAAAAyAAA", "AAA", {"x", "", "y", ""}},
  };
  // In the last case the six A's are two separators side by side, hence the empty piece between x
  // and y.
  for (const auto& c : cases) {
    EXPECT_EQ(Cut(c.text, c.separator), c.pieces) << ::testing::PrintToString(c.text);
  }
}

TEST(LoadText, TokensAreCutAtEverySingleSpace) {
  const struct {
    const char* line;
    // How many tokens to ask for; the last case asks for nine and still gets six.
    int wanted;
    int count;
    std::vector<std::string> tokens;
  } cases[] = {
      {"", 6, 0, {}},
      {"a", 6, 1, {"a"}},
      {"a b", 6, 2, {"a", "b"}},
      {" itm_x y", 2, 2, {"", "itm_x"}},
      {"a  b", 6, 3, {"a", "", "b"}},
      {"a ", 6, 2, {"a", ""}},
      {"1 2 3 4 5 6 7 8", 5, 5, {"1", "2", "3", "4", "5"}},  // scanning stops after what is wanted
      {"1 2 3 4 5 6 7 8", 9, 6, {"1", "2", "3", "4", "5", "6"}},
  };
  for (const auto& c : cases) {
    const LeadingTokens t = CutLeadingTokens(c.line, c.wanted);
    // Stops the test on a wrong count, since the loop below uses it to index c.tokens.
    ASSERT_EQ(t.count, c.count) << c.line;
    for (int k = 0; k < t.count; ++k) EXPECT_EQ(t.token[k], c.tokens[k]) << c.line << " token " << k;
  }
}

TEST(LoadText, FirstCharsCountsCharactersNotBytes) {
  EXPECT_EQ(FirstChars("abc", 5), "abc");
  EXPECT_EQ(FirstChars("abcdef", 3), "abc");
  // The literal is split because a hex escape swallows every hex digit after it, and a and b are
  // hex digits. The two characters kept take six bytes.
  EXPECT_EQ(FirstChars("\xE4\xBD\xA0\xE5\xA5\xBD" "ab", 2), "\xE4\xBD\xA0\xE5\xA5\xBD");
  EXPECT_EQ(FirstChars("a\xE4\xBD\xA0" "bcd", 3), "a\xE4\xBD\xA0" "b");
}

TEST(LoadText, ReplaceAllReplacesEveryOccurrenceOnce) {
  const struct {
    const char* text;
    const char* from;
    const char* to;
    const char* result;
  } cases[] = {
      {"menu_a_menu_b", "menu_", "mnu_", "mnu_a_mnu_b"},
      {"tab_x tab_y", "tab_", "tableau_", "tableau_x tableau_y"},  // the result is not scanned again
      {"none", "tab_", "tableau_", "none"},
      {"mstmst_", "mst_", "mt_", "mstmt_"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    ReplaceAll(text, c.from, c.to);
    EXPECT_EQ(text, c.result);
    // The scratch string starts out filled, so a result that still held old contents would fail
    // the comparison.
    std::string scratch = "what an earlier file left";
    std::string again = c.text;
    ReplaceAll(again, c.from, c.to, scratch);
    EXPECT_EQ(again, c.result);
  }
}

// One pair of buffers for file after file, as a load reads its object files:
// each text is the file's alone, whatever the one before it held.
TEST(LoadText, FilesReadIntoTheSameBuffersComeOutWhole) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("torvane_load_text_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Binary mode keeps CR LF as written, and the temporary stream closes at the end of the
  // statement, before anything reads the file.
  const auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  };
  std::string big;
  // Far longer than the other files and read ahead of them, so a tail left in the buffers would
  // show in the short ones.
  for (int i = 0; big.size() < 300000; ++i) big += "trp_" + std::to_string(i) + " x\r\n";
  write("big.txt", big);
  write("gbk.txt", "str_a \xC4\xE3\r\n");
  write("utf8.txt", "\xEF\xBB\xBF" "qst_a \xE4\xBD\xA0\n");
  write("small.txt", "mesh_a\r\n");
  const struct {
    const char* name;
    TextReader reader;
  } files[] = {
      {"big.txt", TextReader::kAnsi},  {"gbk.txt", TextReader::kAnsi},  {"small.txt", TextReader::kAnsi},
      {"utf8.txt", TextReader::kUtf8}, {"big.txt", TextReader::kAnsi},  {"small.txt", TextReader::kAnsi},
  };
  const std::string folder = dir.string();
  ReadBuffers buffers;
  for (const auto& f : files) {
    EXPECT_EQ(ReadNamedFile(folder, f.name, f.reader, buffers), ReadNamedFile(folder, f.name, f.reader)) << f.name;
  }
  try {
    // The failed read uses the shared buffers too, and the gbk.txt read after it shows they still
    // work.
    ReadNamedFile(folder, "missing.txt", TextReader::kAnsi, buffers);
    ADD_FAILURE() << "a missing file was read";
  } catch (const TorvaneError& e) {
    EXPECT_EQ(e.number(), kErrSubscriptOutOfRange);
    const std::string message = e.what();
    EXPECT_NE(message.find("missing.txt"), std::string::npos) << message;
    EXPECT_EQ(message.find(folder), std::string::npos) << message;  // the bare name
  }
  EXPECT_EQ(ReadNamedFile(folder, "gbk.txt", TextReader::kAnsi, buffers), "str_a \xE4\xBD\xA0\r\n");
  fs::remove_all(dir);
}

TEST(LoadText, NumberFieldsAllowBlanksAndCheckTheirRange) {
  const struct {
    const char* text;
    NumberField result;
    int value;
  } cases[] = {
      {"7", NumberField::kOk, 7},
      {" 7 ", NumberField::kOk, 7},
      {"\t1024", NumberField::kOk, 1024},
      {"0", NumberField::kOk, 0},
      {"+3", NumberField::kOk, 3},
      {"1025", NumberField::kOutOfRange, 0},
      {"-1", NumberField::kOutOfRange, 0},
      {"99999999999999999999999", NumberField::kOutOfRange, 0},
      {"", NumberField::kNotANumber, 0},
      {" ", NumberField::kNotANumber, 0},
      {"-", NumberField::kNotANumber, 0},
      {"7a", NumberField::kNotANumber, 0},
      {"1 2", NumberField::kNotANumber, 0},
      {"x", NumberField::kNotANumber, 0},
  };
  for (const auto& c : cases) {
    // Lies outside 0 to 1024, so a value that was never set cannot pass for a result.
    int value = -99;
    // Both limits belong to the range: 1024 is accepted and 1025 is not. A number too long for an
    // int counts as out of range, not as malformed.
    EXPECT_EQ(ReadNumberField(c.text, 0, 1024, value), c.result) << c.text;
    if (c.result == NumberField::kOk) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(LoadText, CutAtEqualsTakesTheTextBetweenTheFirstTwo) {
  std::string_view name, value;
  ASSERT_TRUE(CutAtEquals("a=1=2", name, value));
  EXPECT_EQ(name, "a");
  EXPECT_EQ(value, "1");
  // Both views still hold the last result, so the empty ones expected next prove that they are set
  // again.
  ASSERT_TRUE(CutAtEquals("=", name, value));
  EXPECT_EQ(name, "");
  EXPECT_EQ(value, "");
  EXPECT_FALSE(CutAtEquals("no sign", name, value));
}

}  // namespace
}  // namespace torvane
