/*
 * Checks that the name the operand rules give each operand is the text the translator writes for
 * it. Disagreement translates a block once, then walks the compiled text and the translated lines
 * side by side, one line per operation, comparing each name with its field and, on request, with
 * the tooltip. It returns the first difference as text, so an empty string means agreement and a
 * failing test prints the reason. Hand-picked blocks run with tooltips and the real module's
 * scripts without. Further tests pin the rule table and the source of a name.
 */
#include "translate/operand_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moddata/block_files.h"
#include "moddata/module_load.h"
#include "moddata/symbol_tables.h"
#include "support/console.h"
#include "support/program_folder.h"
#include "support/text_files.h"
#include "translate/ms_line.h"
#include "translate/number_explain.h"
#include "translate/round_trip.h"
#include "translate/sample_block.h"
#include "translate/test_tables.h"
#include "moddata/txt_block.h"
#include "translate/txt_to_ms.h"

namespace torvane {
namespace {

using testing::FixedClockOptions;
using testing::RoomyConsole;
using testing::SmallTables;

// Every operand of `txt` as NameOperand names it, beside the field the
// translator wrote for it; the first disagreement, or the empty text. With
// `tooltips` the tooltip of each operand must show what the translator
// wrote, wherever that is more than the token itself.
std::string Disagreement(std::string_view source, const SymbolTables& tables, bool codeNum, bool tooltips) {
  Console console = RoomyConsole();
  console.MsgLineMax = 1000;
  const Translation t = TxtToMs(source, tables, FixedClockOptions(false, codeNum), console);
  // A block that does not translate has nothing to compare with, so the translator's last console
  // line becomes the reason. A block listed in these tests must therefore translate.
  if (!t.text) return "not translated: " + console.lines().back().text;
  const TxtBlockText block(source);
  const std::string_view txt = block.text();
  TxtBlockReader reader(txt, codeNum);
  MsLineReader ms;
  // `at` carries the position in the translated text from one ReadNext to the next. The two walks
  // stay in step only while each operation yields one line.
  std::size_t at = 0;
  TxtOperation op;
  std::string_view token;
  while (!reader.AtEnd()) {
    if (reader.ReadOperation(op) != TxtFault::kNone) return "the walk stops where the translator went on";
    ms.ReadNext(*t.text, at);
    const std::vector<std::string_view>& fields = ms.fields();
    // Field 0 is not an operand, so an operation of 3 operands must give 4 fields. Checking this
    // first also keeps fields[k] below within bounds.
    if (fields.size() != op.wanted + 1) return "the translator wrote " + std::string(ms.code());
    // k starts at 1 because the rules number operands from one. The bound is tested before
    // NextOperand, so no token is taken beyond the operands this operation wants.
    for (std::size_t k = 1; k <= op.wanted && reader.NextOperand(token); ++k) {
      const OperandName named = NameOperand(tables, op.opcode.number, k, token);
      const std::string where = std::string(op.opcodeToken) + " operand " + std::to_string(k) + " " + std::string(token);
      if (named.ms != fields[k]) return where + ": named " + named.ms + ", written " + std::string(fields[k]);
      // Where the name is only the token again, as for a plain number, the tooltip has nothing to
      // add and is not asked for.
      if (!tooltips || named.ms == token) continue;
      // The subtraction is valid only because the tokens are views into `txt`, so both pointers
      // lie in the same buffer. A reader that returned copies would break it.
      const std::size_t offset = static_cast<std::size_t>(token.data() - txt.data());
      const auto tip = ExplainTxtToken(txt, offset, tables, codeNum);
      // The name has to occur somewhere in the rendered message; the words around it are free to
      // change.
      if (!tip || tip->message.Render(Language::kChinese).find(named.ms) == std::string::npos) {
        return where + ": the tooltip does not name " + named.ms + (tip ? ": " + tip->message.Render(Language::kChinese) : "");
      }
    }
  }
  return {};
}

TEST(OperandRulesTest, NameWhatTheTranslatorWrites) {
  // The translator's own operand cases.
  const char* blocks[] = {
      kSampleTxtBlock.data(),
      "1 1 0",
      "520 3 1 2 1023",
      "520 3 1 2 1024",
      "520 3 1 2 -1 520 3 1 2 1.5",
      "520 3 1 3 18 520 3 1 360287970189639875 18",
      "501 3 0 3 7",
      "525 3 1 0 18",
      "500 3 360287970189639874 18 1",
      "1 1 1 1 1 5 1 1 936748722493063168",
      "900 1 0 1910 1 0",
      "726 2 1224979098644774912 3",
      "700 2 1 2",
      "705 3 1 2 3",
      "75 1 72057594037927939 726 2 1 1224979098644774913",
      "2320 2 1 2",
      "1106 2 5 16711680",
      "1106 2 1 1224979098644774915 1106 2 1 -5 1106 2 1 1.5",
      "726 1 7 1106 1 5",
      "31 2 01224979098644774912 +5",
      "2147483679 2 1 2 3221225503 2 1 2",
      "1073742344 3 1 2 18",  // this_or_next keeps the slot rule
      "726 2 1 -3 2320 2 +2 1 1106 2 1 007",
      "999 1 7",
  };
  const SymbolTables tables = SmallTables();
  for (const char* block : blocks) {
    // EXPECT rather than ASSERT, so one disagreeing block does not hide those after it.
    EXPECT_EQ(Disagreement(block, tables, false, /*tooltips=*/true), "") << block;
  }
}

TEST(OperandRulesTest, RulesOfEachPlace) {
  // slotKind belongs to the opcode and not to the place: 520 gives 0 at operands 2, 3 and even 4,
  // which has no rule. The last two rows step just outside the opcode range on either side and
  // must get an empty rule set instead of a read out of bounds.
  const struct {
    int opcode;
    std::size_t k;
    OperandRule rule;
    int slotKind;
  } rows[] = {
      {1, 1, OperandRule::kScript, -1},   {1, 2, OperandRule::kNone, -1},    {520, 2, OperandRule::kObject, 0},
      {520, 3, OperandRule::kSlot, 0},    {530, 3, OperandRule::kSlot, 10},  {545, 1, OperandRule::kObject, 5},
      {75, 1, OperandRule::kPos, -1},     {705, 3, OperandRule::kPos, -1},   {900, 1, OperandRule::kPresentation, -1},
      {1104, 2, OperandRule::kColour, -1}, {1910, 1, OperandRule::kScene, -1}, {2355, 1, OperandRule::kStr, -1},
      {520, 4, OperandRule::kNone, 0},    {-1, 1, OperandRule::kNone, -1},   {kMaxOpcode + 1, 1, OperandRule::kNone, -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.opcode) + " operand " + std::to_string(row.k));
    EXPECT_EQ(RulesOf(row.opcode)[row.k], row.rule);
    EXPECT_EQ(RulesOf(row.opcode).slotKind, row.slotKind);
  }
}

TEST(OperandRulesTest, SaysWhereTheNameComesFrom) {
  const SymbolTables tables = SmallTables();
  // The slot's name comes from the rule, so ruleNamed is set and dictionaryName stays empty. The
  // troop below is the opposite case.
  const OperandName slot = NameOperand(tables, 520, 3, "18");
  EXPECT_EQ(slot.ms, "slot_troop_y");
  EXPECT_EQ(slot.rule, OperandRule::kSlot);
  EXPECT_TRUE(slot.ruleNamed);
  EXPECT_TRUE(slot.dictionaryName.empty());

  const OperandName troop = NameOperand(tables, 520, 2, "360287970189639874");
  EXPECT_EQ(troop.ms, "\"trp_x\"");
  EXPECT_EQ(troop.dictionaryName, "\"trp_x\"");
  EXPECT_EQ(troop.rule, OperandRule::kObject);
  EXPECT_FALSE(troop.ruleNamed);

  // A slot number without a name keeps its token, and ruleNamed stays false although the place has
  // a slot rule.
  const OperandName outside = NameOperand(tables, 520, 3, "1024");
  EXPECT_EQ(outside.ms, "1024");
  EXPECT_FALSE(outside.ruleNamed);

  // Before a load there are no maps: the rules still name what they can.
  const SymbolTables nothing;
  // A position is named from its number alone, 3 giving pos3, while a slot name has to be looked
  // up, so 18 stays as it is in empty tables.
  EXPECT_EQ(NameOperand(nothing, 726, 2, "3").ms, "pos3");
  EXPECT_EQ(NameOperand(nothing, 520, 3, "18").ms, "18");
}

TEST(OperandRulesTest, RealModuleScriptsAgree) {
  const std::string module = std::string(TORVANE_SHARED_DIR) + "/modules/Native";
  if (!IsOrdinaryFile(module + "/scripts.txt")) GTEST_SKIP() << "the real module is missing: " << module;
  SymbolTables tables;
  Console console;
  console.MsgLineMax = 1000;
  LoadRequest request;
  request.modPath = module + "/";
  request.programFolder = ProgramFolder();  // the build puts the companion files beside the tests
  ASSERT_TRUE(LoadModuleData(request, tables, console)) << console.lines().back().text;
  const BlockFile scripts = ReadBlockFile("scripts.txt", ReadFileBytes(module + "/scripts.txt"), {});
  for (const OperationBlock& script : scripts.blocks) {
    // A script of no operations is its count alone, which the translator refuses.
    if (script.operations == 0) continue;
    // codeNum is true because each script body starts with its operation count.
    EXPECT_EQ(Disagreement(scripts.Text(script), tables, true, /*tooltips=*/false), "") << script.name;
  }
}

}  // namespace
}  // namespace torvane
