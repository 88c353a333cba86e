#include "translate/ms_line.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/text_util.h"
#include "translate/agreement_test_support.h"
#include "translate/ms_comment.h"

namespace torvane {
namespace {

// The fields of a line joined by "|", as the reader cuts them.
std::string Fields(const MsLineReader& reader) {
  std::string out;
  for (std::size_t k = 0; k < reader.fields().size(); ++k) {
    if (k > 0) out += '|';
    out += reader.fields()[k];
  }
  return out;
}

TEST(MsLineReaderTest, DeletesDecorationsInTheirOrder) {
  const struct {
    const char* line;
    const char* fields;
  } cases[] = {
      {"(troop_get_slot, \":var_0\", \"trp_x\", slot_troop_y),", "troop_get_slot|\":var_0\"|\"trp_x\"|slot_troop_y"},
      // ")" then "(" then ",": the "(" goes first, so the ")," goes too.
      {"(eq)(,1),", "eq1"},
      {"(eq)((,1),", "eq1"},
      // A blank or a tab between ")" and "," goes only after the ")," rule ran.
      {"(eq) ,1),", "eq)|1"},
      {"(eq)\t,1),", "eq)|1"},
      {"(eq)),1),", "eq)1"},
      {"(try_end)", "try_end)"},
      {"(try_end)(", "try_end)"},
      {"(try_begin),(eq,1,1),", "try_begineq|1|1"},
      {"((eq,((1)),", "eq|1)"},
      {"(eq, \"hello world\",\t1),", "eq|\"helloworld\"|1"},
      {"(assign, \":a\", 1,),", "assign|\":a\"|1|"},
      {"(eq, 1, , 2),", "eq|1||2"},
      {"(, 1),", "|1"},
      {"(eq, 1), # (a, b),", "eq|1"},
      {"(eq, \"a#b\", 1), #c", "eq|\"a#b\"|1"},
      {"(eq, a)#, b", "eq|a)"},
      {"", ""},
      {" \t()(", ")"},
      {" \t(),(", ""},
  };
  MsLineReader reader;
  for (const auto& c : cases) {
    for (bool positions : {false, true}) {
      reader.Read(c.line, positions);
      EXPECT_EQ(Fields(reader), c.fields) << c.line;
      // The plain deletions, one after the other over the code before the comment.
      const std::string_view line = c.line;
      EXPECT_EQ(reader.code(), testing::PlainDeletions(std::string(line.substr(0, CommentStart(line))))) << c.line;
      if (positions) {
        for (std::size_t i = 0; i < reader.code().size(); ++i) {
          EXPECT_EQ(line[reader.LineOffset(i)], reader.code()[i]) << c.line << " byte " << i;
        }
      }
    }
  }
}

std::vector<std::string> FieldList(const MsLineReader& reader) {
  return {reader.fields().begin(), reader.fields().end()};
}

// The fields the plain deletions give for `line`: its code cut at every
// comma, none for empty code.
std::vector<std::string> PlainFields(std::string_view line) {
  const std::string code = testing::PlainDeletions(std::string(line.substr(0, CommentStart(line))));
  std::vector<std::string> fields;
  if (code.empty()) return fields;
  std::size_t start = 0;
  for (std::size_t comma = code.find(','); comma != std::string::npos; comma = code.find(',', start)) {
    fields.push_back(code.substr(start, comma - start));
    start = comma + 1;
  }
  fields.push_back(code.substr(start));
  return fields;
}

// Lines made of the bytes the rules look at, mixed with the usual ones, so
// that both the lines read where they stand and the ones the reader copies
// come up in every arrangement; a line break ends a line for ReadNext.
TEST(MsLineReaderTest, ReadsRandomLinesAsThePlainDeletionsDo) {
  static constexpr char kBytes[] = "(),,, \t#\"\"$a:_9-|\x01+\xE4\r\n";
  std::mt19937 random(14);
  MsLineReader reader;
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) text += kBytes[random() % (sizeof kBytes - 1)];
    if (random() % 2) text = "  (" + text + "),";

    std::size_t pos = 0, expectedPos = 0;
    while (pos <= text.size()) {
      const std::string_view expected = NextLine(text, expectedPos);
      const std::string_view line = reader.ReadNext(text, pos);
      ASSERT_EQ(line.data(), expected.data()) << text;
      ASSERT_EQ(line.size(), expected.size()) << text;
      ASSERT_EQ(pos, expectedPos) << text;
      ASSERT_EQ(FieldList(reader), PlainFields(line)) << text;
      ASSERT_EQ(reader.commentStart(), CommentStart(line)) << text;
      for (bool positions : {false, true}) {
        reader.Read(line, positions);
        ASSERT_EQ(FieldList(reader), PlainFields(line)) << text;
        ASSERT_EQ(reader.commentStart(), CommentStart(line)) << text;
        if (!positions) continue;
        for (std::size_t i = 0; i < reader.code().size(); ++i) {
          ASSERT_EQ(line[reader.LineOffset(i)], reader.code()[i]) << text << " byte " << i;
        }
      }
    }
  }
}

TEST(MsLineReaderTest, TellsACallTheDeletionsRunTogether) {
  constexpr std::size_t kNone = std::string_view::npos;
  const std::pair<const char*, std::size_t> cases[] = {
      {"(val_mul,reg(4), 1),", 1},
      {"(ge,reg(2),0),", 1},
      {"(assign, reg0, reg(1),\t(5)),", 2},
      // The call's ")" stays where no comma follows it, or the comma ends the line.
      {"(eq, 1, reg(1)),", kNone},
      {"(eq, reg(1) , 1),", kNone},
      {"(eq, reg(1),),", kNone},
      // An operation the deletions run together is no name the dialect knows anyway.
      {"(f(1),eq),", kNone},
      {"(try_begin),(eq, reg(1), 1)", 1},
      // The dialect's own lines: no name directly before a "(".
      {"(try_begin),(eq,1,1),", kNone},
      {"(eq, 1, 2),", kNone},
      {"(eq, 1, 2), # reg(4), 1", kNone},
  };
  for (const auto& [line, operand] : cases) EXPECT_EQ(JoinedCallOperand(line), operand) << line;
}

TEST(MsLineReaderTest, EmptyMeansNothingLeftCommentIncluded) {
  MsLineReader reader;
  reader.Read(" \t(),");
  EXPECT_TRUE(reader.IsEmpty());
  reader.Read("#请在此输入MS代码");
  EXPECT_FALSE(reader.IsEmpty());
  EXPECT_TRUE(reader.fields().empty());
}

TEST(MsLineReaderTest, TellsCodeWithoutAnOperation) {
  for (const char* none : {"", "\r\n", "  # a comment\r\n\r\n#another", "(  # an opening alone\r\n"}) {
    EXPECT_TRUE(HasNoOperation(none)) << none;
  }
  for (const char* some : {"(assign, \":a\", 1),", "# note\r\n(assign, \":a\", 1),\r\n"}) {
    EXPECT_FALSE(HasNoOperation(some)) << some;
  }
}

}  // namespace
}  // namespace torvane
