#include "translate/ms_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(MsLineReaderTest, EmptyMeansNothingLeftCommentIncluded) {
  MsLineReader reader;
  reader.Read(" \t(),");
  EXPECT_TRUE(reader.IsEmpty());
  reader.Read("#请在此输入MS代码");
  EXPECT_FALSE(reader.IsEmpty());
  EXPECT_TRUE(reader.fields().empty());
}

}  // namespace
}  // namespace torvane
