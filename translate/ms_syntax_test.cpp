#include "translate/ms_syntax.h"

#include <gtest/gtest.h>

#include "moddata/symbol_tables.h"
#include "translate/test_tables.h"

namespace torvane {
namespace {

using testing::SmallTables;

// The pieces of a line as "kind:text", an unknown one marked with "!".
std::string Pieces(MsLineScanner& scanner, std::string_view line) {
  static const char* const kKinds[] = {"op", "flag", "object", "local", "global", "register", "const", "number", "comment", "missing"};
  std::string out;
  for (const MsSpan& s : scanner.Scan(line)) {
    if (!out.empty()) out += ' ';
    out += kKinds[static_cast<int>(s.piece)];
    out += ':';
    out += line.substr(s.offset, s.length);
    if (s.unknown) out += '!';
  }
  return out;
}

struct Case {
  const char* name;
  std::string line;
  std::string loaded;  // with the tables' dicNameToCode
  std::string before;  // before any load, where "!" never shows
};

TEST(MsLineScannerTest, ReadsLinesAsTheTranslatorDoes) {
  const Case cases[] = {
      {"worked example", "(troop_get_slot, \":var_0\", \"trp_x\", slot_troop_y),",
       "op:troop_get_slot local:\":var_0\" object:\"trp_x\" const:slot_troop_y",
       "op:troop_get_slot local:\":var_0\" object:\"trp_x\" const:slot_troop_y"},
      {"misspelt operation", "    (troop_get_slto, reg0, 1),", "op:troop_get_slto! register:reg0 number:1",
       "op:troop_get_slto register:reg0 number:1"},
      // The translator adds nothing for a piece it does not know and says
      // nothing: only the colouring tells.
      {"flags and a misspelt piece", "(this_or_next|eqal, pos1, 0x10),",
       "flag:this_or_next op:eqal! register:pos1 number:0x10", "flag:this_or_next op:eqal register:pos1 number:0x10"},
      {"neg and a known piece", "(neg|eq, 1, 2),", "flag:neg op:eq number:1 number:2", "flag:neg op:eq number:1 number:2"},
      // A global the module lacks is refused by the dialect; read as the
      // game's compiler reads it, it is appended, and the float is refused.
      {"global, numbers and a comment", "(assign, \"$g_gold\", -1.5e3), # pay day",
       "op:assign global:\"$g_gold\" number:-1.5e3! comment:# pay day",
       "op:assign global:\"$g_gold\" number:-1.5e3 comment:# pay day"},
      {"unknown register and object", "(copy_position, pos9, \"trp_y\"),",
       "op:copy_position register:pos9! object:\"trp_y\"!", "op:copy_position register:pos9 object:\"trp_y\""},
      // ")" without its comma stays, as the dialect leaves it; read again
      // as module-system source the line is the operation.
      {"bracket without comma", "(try_end)", "op:try_end", "op:try_end)"},
      {"blanks inside quotes go", "(eq, \"hello world\", 1),", "op:eq object:\"hello world\"! number:1",
       "op:eq object:\"hello world\" number:1"},
      // Refused by the dialect, the line is read again as the compiler
      // reads it, where neither "a:b" nor ":c" is a value, and 0X1 is.
      {"only a colon second makes a local", "(eq, a:b, :c, 0X1),", "op:eq const:a:b! const::c! number:0X1",
       "op:eq local:a:b const::c const:0X1"},
      // The dialect stops at an empty field; its comma shows it. A
      // trailing comma is Python's, which the rereading takes.
      {"a trailing comma adds an empty operand", "(assign, \":a\", 1,),",
       "op:assign local:\":a\" number:1", "op:assign local:\":a\" number:1 missing:,"},
      {"an empty operand between two", "(eq, 1, , 2),", "op:eq number:1 missing:,! number:2",
       "op:eq number:1 missing:, number:2"},
      {"an empty operation", "(, 1),", "missing:,! number:1", "missing:, number:1"},
      // "half" is 0.5: a sum cannot add it, and the translation fails.
      {"a piece that cannot be added", "(half|eq, 1, 1),", "op:half! op:eq number:1 number:1",
       "op:half op:eq number:1 number:1"},
      // The deletions would run "reg(1)" and "5" together into reg15: the
      // line is read as the compiler reads it, as the translator reads it.
      {"a call the deletions run together", "(eq,reg(1),5),", "op:eq const:reg(1) number:5",
       "op:eq register:reg(1),5"},
      {"numeric operation", "(31, 1, 1),", "number:31 number:1 number:1", "number:31 number:1 number:1"},
      {"comment only", "#请在此输入MS代码", "comment:#请在此输入MS代码", "comment:#请在此输入MS代码"},
      {"a hash inside quotes is part of the name", "(eq, \"a#b\", 1), #c", "op:eq object:\"a#b\"! number:1 comment:#c",
       "op:eq object:\"a#b\" number:1 comment:#c"},
      {"a stray quote: the first hash starts the comment", "(eq, \"a#b, 1),", "op:eq object:\"a! comment:#b, 1),",
       "op:eq object:\"a comment:#b, 1),"},
      {"wide characters count in bytes", "(eq, \"甲\", 1),", "op:eq object:\"甲\"! number:1",
       "op:eq object:\"甲\" number:1"},
      {"nothing", "  \t ", "", ""},
  };
  SymbolTables tables = SmallTables();
  // What the deletions would make of "reg(1),5", known as the vocabulary knows it.
  AddIfAbsent(*tables.dicNameToCode, "reg15", "72057594037927951");
  MsLineScanner loaded(&*tables.dicNameToCode);
  MsLineScanner before;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Pieces(loaded, c.line), c.loaded);
    EXPECT_EQ(Pieces(before, c.line), c.before);
  }
}

TEST(MsLineScannerTest, AKeyWithAnEmptyValueIsNotFound) {
  TextMap names;
  AddIfAbsent(names, "blank", "");
  AddIfAbsent(names, "eq", "31");
  MsLineScanner scanner(&names);
  EXPECT_EQ(Pieces(scanner, "(eq, blank),"), "op:eq const:blank!");
}

}  // namespace
}  // namespace torvane
