#include "translate/ms_source_statement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace torvane {
namespace {

namespace fs = std::filesystem;

// Each statement as "<shape><line>{<text>}[<field>|<field>...]".
std::string Render(const MsSourceStatementReader& reader) {
  std::string out;
  for (const MsSourceStatement& s : reader.statements()) {
    out += s.shape == MsStatementShape::kTuple ? "T" : s.shape == MsStatementShape::kList ? "L" : "B";
    out += std::to_string(s.line) + "{" + std::string(s.text) + "}[";
    for (std::size_t i = 0; i < s.fields.size(); ++i) out += (i ? "|" : "") + std::string(s.fields[i]);
    out += "] ";
  }
  return out;
}

struct Case {
  const char* text;
  const char* statements;
};

TEST(MsSourceStatement, ReadsStatementsAsTheSourceWritesThem) {
  const Case cases[] = {
      {"(troop_get_slot, \":var_0\", \"trp_x\", slot_troop_y),",
       "T1{(troop_get_slot, \":var_0\", \"trp_x\", slot_troop_y)}[troop_get_slot|\":var_0\"|\"trp_x\"|slot_troop_y] "},
      // Bare operations and lists; commas part statements on one line too.
      {"try_begin,\n  (eq, 1, 2),\nelse_try,\ntry_end,", "B1{try_begin}[try_begin] T2{(eq, 1, 2)}[eq|1|2] B3{else_try}[else_try] B4{try_end}[try_end] "},
      {"[set_jump_mission, \"mt_x\"], (try_begin), try_end",
       "L1{[set_jump_mission, \"mt_x\"]}[set_jump_mission|\"mt_x\"] T1{(try_begin)}[try_begin] B1{try_end}[try_end] "},
      // One statement a line, without commas.
      {"(assign, \":x\", 1)\n(val_add, \":x\", 2)\n", "T1{(assign, \":x\", 1)}[assign|\":x\"|1] T2{(val_add, \":x\", 2)}[val_add|\":x\"|2] "},
      // Over lines while a bracket is open: joined by one blank, none inside the brackets' ends.
      {"(store_add, \":x\",\n     slot_x + 1,   # the slot after\n     # a comment line\n  2\n),\n(eq, 1, 1)",
       "T1{(store_add, \":x\", slot_x + 1, 2)}[store_add|\":x\"|slot_x + 1|2] T6{(eq, 1, 1)}[eq|1|1] "},
      {"(\n  eq,\n  1,\n  2)", "T1{(eq, 1, 2)}[eq|1|2] "},
      // Quick strings keep their blanks, commas, "#" and the other quote.
      {"(display_message, \"@The town of {s50}, #1 isn't far\"), # a comment",
       "T1{(display_message, \"@The town of {s50}, #1 isn't far\")}[display_message|\"@The town of {s50}, #1 isn't far\"] "},
      {"(str_store_string, s1, '@say \"hi\", then go')",
       "T1{(str_store_string, s1, '@say \"hi\", then go')}[str_store_string|s1|'@say \"hi\", then go'] "},
      {"(display_message, \"@a \\\"b\\\" c\")", "T1{(display_message, \"@a \\\"b\\\" c\")}[display_message|\"@a \\\"b\\\" c\"] "},
      // A backslash at a line's end inside a string continues it.
      {"(display_message, \"@one \\\ntwo\"),", "T1{(display_message, \"@one two\")}[display_message|\"@one two\"] "},
      // Fields hold expressions and calls whole; a trailing comma adds no field.
      {"(assign, reg(1), (1 + 2) * 3, f(a, b),)", "T1{(assign, reg(1), (1 + 2) * 3, f(a, b),)}[assign|reg(1)|(1 + 2) * 3|f(a, b)] "},
      {"(this_or_next|eq, \":x\", 7 * 24)", "T1{(this_or_next|eq, \":x\", 7 * 24)}[this_or_next|eq|\":x\"|7 * 24] "},
      {"(try_begin,),", "T1{(try_begin,)}[try_begin] "},
      {"neg|is_between,", "B1{neg|is_between}[neg|is_between] "},
      // Blank lines, comment lines, CR LF and bare CR; nothing at all.
      {"\r\n# only a comment\r\n\r\n  (eq, 1, 2)\r(gt, 2, 1)", "T4{(eq, 1, 2)}[eq|1|2] T5{(gt, 2, 1)}[gt|2|1] "},
      {"", ""},
      {" , ,\n# x\n", ""},
  };
  MsSourceStatementReader reader;
  for (const auto& c : cases) {
    EXPECT_TRUE(reader.Read(c.text)) << c.text << ": fault " << static_cast<int>(reader.fault());
    EXPECT_EQ(Render(reader), c.statements) << c.text;
  }
}

TEST(MsSourceStatement, FaultsNameTheStatementsFirstLine) {
  using F = MsStatementFault;
  const struct {
    const char* text;
    F fault;
    std::size_t line;
    std::size_t kept;
  } cases[] = {
      {"(eq, 1, 2),\n(assign, \":x\",\n 1,\n", F::kUnclosed, 2, 1},
      {"(eq, 1, 2]", F::kUnmatched, 1, 0},
      {"(eq, 1, 2),\n)", F::kUnmatched, 2, 1},
      {"try_end)", F::kUnmatched, 1, 0},
      {"(display_message, \"@open\n),", F::kUnclosedString, 1, 0},
      {"(eq, 1, 2) x", F::kTrailingText, 1, 0},
      {"(eq, 1, 2) (gt, 1, 2)", F::kTrailingText, 1, 0},
      {"(eq, 1, 2),\n()", F::kEmptyField, 2, 1},
      {"(eq,, 2)", F::kEmptyField, 1, 0},
      {"(, eq)", F::kEmptyField, 1, 0},
  };
  MsSourceStatementReader reader;
  for (const auto& c : cases) {
    EXPECT_FALSE(reader.Read(c.text)) << c.text;
    EXPECT_EQ(reader.fault(), c.fault) << c.text;
    EXPECT_EQ(reader.faultLine(), c.line) << c.text;
    EXPECT_EQ(reader.statements().size(), c.kept) << c.text;
  }
  std::string deep(kMaxStatementDepth, '(');
  EXPECT_TRUE(reader.Read(deep + "1" + std::string(kMaxStatementDepth, ')')));
  EXPECT_FALSE(reader.Read(std::string(100000, '(')));
  EXPECT_EQ(reader.fault(), F::kTooDeep);
}

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// module_scripts.py read as its own statements: its list of scripts is a
// block of tuples ("name", [block]), and each block read again gives as
// many statements as the compiler wrote operations for that script.
TEST(MsSourceStatement, ReadsEveryScriptOfTheCompilersSource) {
  const fs::path ms = fs::path(TORVANE_SHARED_DIR) / "compiler" / "ms" / "module_scripts.py";
  const fs::path txt = fs::path(TORVANE_SHARED_DIR) / "modules" / "Native" / "scripts.txt";
  if (!fs::is_regular_file(ms) || !fs::is_regular_file(txt)) GTEST_SKIP() << "no module-system source at " << ms;
  const std::string source = FileText(ms);
  const std::size_t list = source.find("scripts = [");
  ASSERT_NE(list, std::string::npos);
  const std::size_t end = source.rfind(']');
  MsSourceStatementReader scripts;
  ASSERT_TRUE(scripts.Read(std::string_view(source).substr(list + 11, end - list - 11)))
      << static_cast<int>(scripts.fault()) << " at line " << scripts.faultLine();
  ASSERT_EQ(scripts.statements().size(), 610u);

  // The compiled counts: " <count> <opcode> ..." on every second line after the first two.
  const std::string compiled = FileText(txt);
  std::vector<std::size_t> counts;
  std::size_t pos = 0, lineNo = 0;
  while (pos < compiled.size()) {
    std::size_t eol = compiled.find('\n', pos);
    if (eol == std::string::npos) eol = compiled.size();
    if (lineNo >= 3 && lineNo % 2 == 1) counts.push_back(std::stoul(compiled.substr(pos, eol - pos)));
    pos = eol + 1;
    ++lineNo;
  }
  ASSERT_EQ(counts.size(), 610u);

  MsSourceStatementReader block;
  std::size_t statements = 0, alone = 0;
  for (std::size_t i = 0; i < 610; ++i) {
    const MsSourceStatement& script = scripts.statements()[i];
    ASSERT_EQ(script.fields.size(), 2u) << script.text.substr(0, 60);
    const std::string_view body = script.fields[1];
    ASSERT_TRUE(body.size() >= 2 && body.front() == '[' && body.back() == ']') << script.fields[0];
    ASSERT_TRUE(block.Read(body.substr(1, body.size() - 2))) << script.fields[0];
    EXPECT_EQ(block.statements().size(), counts[i]) << script.fields[0];
    statements += block.statements().size();
    for (const MsSourceStatement& s : block.statements()) {
      alone += s.fields.size() == 1;
    }
  }
  EXPECT_EQ(statements, 36740u);
  EXPECT_GT(alone, 8000u);  // (try_begin), (else_try), (try_end) as the source writes them
}

}  // namespace
}  // namespace torvane
