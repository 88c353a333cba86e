/*
 * Checks the index of operand uses, slot uses and script calls that BuildModuleIndex makes from a
 * module's operation blocks. The first tests pin the two inputs of that work: which operand tokens
 * become keys, and what an operation's name says about its operands. The next ones feed a small
 * handwritten module, whole and then broken, through the same path and compare exact positions.
 * The last one recounts a real module with a separate splitter and demands equal totals. Tests
 * that need files from the shared folder skip themselves when those are missing.
 */
#include "translate/module_index.h"

#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/bench_module.h"
#include "moddata/block_files.h"
#include "moddata/operand_tags.h"
#include "moddata/vocabulary.h"

namespace torvane {
namespace {

TEST(ModuleIndexTest, OperandKeyIsTheCanonicalDecimalOnly) {
  struct Case {
    const char* token;
    // Empty when the token must give no key, so that no use is filed under it.
    std::optional<std::uint64_t> key;
  };
  // The limits sit close together on purpose: 18446744073709551615 and 99999999999999999999 both
  // have 20 digits, so a length check alone can't tell the valid one from the overflow. The troop
  // row is tag 5 in the top byte, 5 * 2^56.
  const Case cases[] = {
      {"0", 0},
      {"360287970189639680", TaggedValue(kTagTroop, 0)},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},  // one past 64 bits
      {"99999999999999999999", std::nullopt},
      {"100000000000000000000", std::nullopt},  // 21 digits
      {"0360287970189639680", std::nullopt},   // the translator names no leading zero
      {"007", std::nullopt},
      {"-1", std::nullopt},
      {"", std::nullopt},
      {"12a", std::nullopt},
      {"1.5", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(OperandKey(c.token), c.key) << c.token;
}

TEST(ModuleIndexTest, RulesFollowTheOperationNames) {
  struct Case {
    const char* name;
    bool writesFirst;
    bool slot;
    // Mere filler in rows that are no slot operation, like the 0 and false after it; the loop
    // doesn't compare them there.
    SlotKind kind;
    // Counted from 1. A getter has its destination first, which moves the slot along: operand 3 in
    // troop_get_slot, but 2 in troop_set_slot.
    int slotOperand;
    bool slotWrites;
  };
  // Near misses matter most here: the party_template_ rows also begin with "party_" and must still
  // get their own kind, and the inventory rows hold the word "slot" without being slot operations.
  const Case cases[] = {
      {"assign", true, false, TroopSlotNames, 0, false},
      {"store_script_param_1", true, false, TroopSlotNames, 0, false},
      {"val_add", true, false, TroopSlotNames, 0, false},
      {"try_for_range", true, false, TroopSlotNames, 0, false},
      {"party_get_num_companions", true, false, TroopSlotNames, 0, false},
      {"create_text_overlay", true, false, TroopSlotNames, 0, false},
      {"party_count_members_of_type", true, false, TroopSlotNames, 0, false},
      {"troop_get_slot", true, true, TroopSlotNames, 3, false},
      {"troop_set_slot", false, true, TroopSlotNames, 2, true},
      {"party_slot_eq", false, true, PartySlotNames, 2, false},
      {"party_template_set_slot", false, true, PartyTemplateSlotNames, 2, true},
      {"party_template_slot_ge", false, true, PartyTemplateSlotNames, 2, false},
      {"scene_prop_get_slot", true, true, ScenePropSlotNames, 3, false},
      {"scene_set_slot", false, true, SceneSlotNames, 2, true},
      {"quest_slot_ge", false, true, QuestSlotNames, 2, false},
      {"troop_inventory_slot_set_item_amount", false, false, TroopSlotNames, 0, false},
      {"troop_set_inventory_slot", false, false, TroopSlotNames, 0, false},
      {"str_store_troop_name", false, false, TroopSlotNames, 0, false},
      {"eq", false, false, TroopSlotNames, 0, false},
      {"troop_set_name", false, false, TroopSlotNames, 0, false},
  };
  for (const Case& c : cases) {
    const OperationRule r = RuleOfOperation(c.name);
    EXPECT_EQ(r.writesFirst, c.writesFirst) << c.name;
    EXPECT_EQ(r.slotOperation, c.slot) << c.name;
    if (!c.slot) continue;
    EXPECT_EQ(r.slotKind, c.kind) << c.name;
    EXPECT_EQ(r.slotOperand, c.slotOperand) << c.name;
    EXPECT_EQ(r.slotWrites, c.slotWrites) << c.name;
  }
  EXPECT_TRUE(RuleOfOperation("call_script").callsScript);
  EXPECT_FALSE(RuleOfOperation("call_script").writesFirst);
}

// The game's compiler keeps its own list of the operations whose first
// operand is a destination. The name rule must cover all of it but for the
// few names that follow no pattern.
TEST(ModuleIndexTest, WriteRuleCoversTheCompilersDestinationList) {
  const std::filesystem::path header =
      std::filesystem::path(TORVANE_SHARED_DIR) / "compiler/ms/header_operations.py";
  std::ifstream in(header, std::ios::binary);
  if (!in) GTEST_SKIP() << "no compiler source at " << header;
  // The file is taken whole, since the lists searched below run over many lines.
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::set<std::string> irregular = {
      "agent_deliver_damage_to_agent_advanced", "cast_ray", "multiplayer_find_spawn_point",
      "position_normalize_origin", "prop_instance_is_animating"};
  std::size_t checked = 0;
  // The leading line break ties each name to the start of a line. Without it "lhs_operations"
  // would also match inside "global_lhs_operations".
  for (const char* list : {"\nlhs_operations", "\nglobal_lhs_operations"}) {
    std::size_t at = text.find(list);
    ASSERT_NE(at, std::string::npos) << list;
    // The list runs from the first "[" after its name to the first "]" after that, so this relies
    // on no nested brackets.
    const std::size_t open = text.find('[', at), close = text.find(']', at);
    std::string body = text.substr(open + 1, close - open - 1);
    // Python comments go first, or their words, and names that are commented out, would be taken
    // for operations.
    body = std::regex_replace(body, std::regex("#[^\n]*"), "");
    // Must outlive the loop, as must body: the regex iterator keeps a pointer to the pattern and
    // walks the text itself.
    const std::regex name("[a-z_0-9]+");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), name); it != std::sregex_iterator(); ++it) {
      const std::string op = it->str();
      if (irregular.contains(op)) continue;
      EXPECT_TRUE(RuleOfOperation(op).writesFirst) << op;
      ++checked;
    }
  }
  // Guards against an empty pass: if the cut or the pattern found nothing, the loop would check
  // nothing and still succeed. Names in both lists count twice.
  EXPECT_GT(checked, 300u);
}

// Two globals, strings and scripts: a tiny module's symbol tables.
SymbolTables FixtureTables() {
  SymbolTables tables;
  FillOpNames(
      "call_script=1\r\neq=31\r\ntroop_set_slot=500\r\ntroop_get_slot=520\r\n"
      "party_template_slot_eq=544\r\nstore_add=2120\r\nassign=2133\r\n",
      tables.OpNames);
  tables.ResetMaps(16);
  // The names repeat because the tests tell entries apart by code alone. Registering ids 0 to 3 is
  // what lets FindUnused report global 2, which no block mentions; string 1 and the quick string
  // serve the same end.
  for (int g = 0; g < 4; ++g) AddIfAbsent(*tables.dicCodeToName, MakeCodeString(kTagVariable, g), "\"$g\"");
  for (int s = 0; s < 2; ++s) AddIfAbsent(*tables.dicCodeToName, MakeCodeString(kTagString, s), "\"str\"");
  AddIfAbsent(*tables.dicCodeToName, MakeCodeString(kTagQuickString, 0), "\"@q\"");
  tables.objectNames[ScriptNames] = {"script_a", "script_b", "script_c"};
  return tables;
}

// A span has no equality operator, so the results are copied into vectors that EXPECT_EQ can
// compare.
std::vector<IndexedUse> Copy(std::span<const IndexedUse> uses) { return {uses.begin(), uses.end()}; }

// These three give the decimal token as it stands in a block's text; the tests look the same
// objects up by number through TaggedValue.
std::string G(int id) { return MakeCodeString(kTagVariable, id); }
std::string T(int id) { return MakeCodeString(kTagTroop, id); }
std::string S(int id) { return MakeCodeString(kTagScript, id); }

// A module whose scripts.txt holds these blocks and nothing around them:
// the index reads what the layout reader found, which here is the blocks
// as given, faults and all.
ModuleBlocks ScriptsModule(const std::vector<std::string>& blocks) {
  ModuleBlocks module;
  // Each known file gets an entry, found or not, so a file's position in the list stays its
  // number; scripts are file 0.
  for (std::string_view name : kBlockFileNames) {
    BlockFile f;
    f.name = std::string(name);
    module.files.push_back(std::move(f));
  }
  // Taken only after the list is complete, since another push_back could move the entries and
  // leave the reference dangling.
  BlockFile& scripts = module.files[0];
  scripts.found = true;
  for (const std::string& text : blocks) {
    OperationBlock b;
    b.name = "script " + std::to_string(scripts.blocks.size());
    // A block is a range of offsets into the joined bytes: begin is the size before its text is
    // added, end the size after.
    b.begin = scripts.bytes.size();
    scripts.bytes += text;
    b.end = scripts.bytes.size();
    scripts.blocks.push_back(b);
  }
  return module;
}

// The text is the operation count, then for each operation its opcode, operand count and operands.
// So "8 2133 2" opens eight operations, the first an assign with two operands. The opcode
// 1073741855 is 31 (eq) plus the flag bit 2^30.
ModuleBlocks FixtureModule() {
  // script a:
  //   1 (assign, "$g0", 5)
  //   2 (troop_set_slot, "trp_1", 7, "$g0")
  //   3 (troop_get_slot, "$g1", "trp_1", 7)
  //   4 (call_script, "script_b", "trp_1", "trp_1")
  //   5 (party_template_slot_eq, "pt_0", 3, 0)
  //   6 (this_or_next|eq, "$g3", "str_0")
  //   7 (eq, 0<trp_1 with a leading zero>, 8)
  //   8 (store_add, ":l0", "$g0", "$g1")
  // script b: (call_script, "script_a"), (call_script, 1)
  // script c: nothing
  const std::string a = "8 2133 2 " + G(0) + " 5 500 3 " + T(1) + " 7 " + G(0) + " 520 3 " + G(1) + " " + T(1) +
                        " 7 1 3 " + S(1) + " " + T(1) + " " + T(1) + " 544 3 " +
                        MakeCodeString(kTagPartyTpl, 0) + " 3 0 1073741855 2 " + G(3) + " " +
                        MakeCodeString(kTagString, 0) + " 31 2 0" + T(1) + " 8 2120 3 " +
                        MakeCodeString(kTagLocalVariable, 0) + " " + G(0) + " " + G(1) + " ";
  // The second call names its target by the plain number 1, which is this script itself, so it
  // covers both untagged calls and recursion.
  const std::string b = "2 1 1 " + S(0) + " 1 1 1 ";
  return ScriptsModule({a, b, "0 "});
}

TEST(ModuleIndexTest, FixtureUsesReadsWritesSlotsAndCalls) {
  const ModuleBlocks module = FixtureModule();
  const ModuleIndex index = BuildModuleIndex(module, FixtureTables());
  // Eight operations in script a, two in b and none in c; the empty block still gets its entry in
  // blocks.
  EXPECT_EQ(index.operations, 10u);
  ASSERT_EQ(index.blocks.size(), 3u);
  EXPECT_EQ(index.blocks[1], (IndexedBlock{0, 1}));

  using U = IndexedUse;
  const std::uint64_t g0 = TaggedValue(kTagVariable, 0), g1 = TaggedValue(kTagVariable, 1);
  const std::uint64_t t1 = TaggedValue(kTagTroop, 1);
  // A use reads as block, operation, operand and whether it writes, with the block counted from 0
  // and the other two from 1. {0, 2, 3, false} is the "$g0" that ends troop_set_slot in script a.
  EXPECT_EQ(UsesOfValue(index, g0), (std::vector<U>{{0, 1, 1, true}, {0, 2, 3, false}, {0, 8, 2, false}}));
  EXPECT_EQ(UsesOfValue(index, g0, UseFilter::kWrites), (std::vector<U>{{0, 1, 1, true}}));
  EXPECT_EQ(UsesOfValue(index, g1, UseFilter::kReads), (std::vector<U>{{0, 8, 3, false}}));
  EXPECT_EQ(UsesOfValue(index, g1, UseFilter::kWrites), (std::vector<U>{{0, 3, 1, true}}));
  // Twice in one operation counts twice; the leading-zero token not at all.
  EXPECT_EQ(UsesOfValue(index, t1),
            (std::vector<U>{{0, 2, 1, false}, {0, 3, 2, false}, {0, 4, 2, false}, {0, 4, 3, false}}));
  // The flagged opcode still reads its operands.
  EXPECT_EQ(UsesOfValue(index, TaggedValue(kTagVariable, 3)), (std::vector<U>{{0, 6, 1, false}}));
  EXPECT_EQ(UsesOfValue(index, TaggedValue(kTagLocalVariable, 0)), (std::vector<U>{{0, 8, 1, true}}));

  // Slots are looked up by kind and plain number, so the 7 needs no tag. The flag tells whether
  // the slot is written: in troop_get_slot it is read, although that operation writes its first
  // operand.
  EXPECT_EQ(Copy(UsesOfSlot(index, TroopSlotNames, 7)),
            (std::vector<U>{{0, 2, 2, true}, {0, 3, 3, false}}));
  // Each entry is the slot, its reads and its writes, as the next line shows: slot 3 is only
  // compared, giving {3, 1, 0}.
  EXPECT_EQ(SlotUsesOf(index, TroopSlotNames), (std::vector<SlotUseCount>{{7, 1, 1}}));
  EXPECT_EQ(SlotUsesOf(index, PartyTemplateSlotNames), (std::vector<SlotUseCount>{{3, 1, 0}}));
  EXPECT_TRUE(SlotUsesOf(index, PartySlotNames).empty());

  EXPECT_EQ(Copy(CallersOf(index, 0)), (std::vector<U>{{1, 1, 1, false}}));
  EXPECT_EQ(Copy(CallersOf(index, 1)),
            (std::vector<U>{{0, 4, 1, false}, {1, 2, 1, false}}));
  EXPECT_TRUE(CallersOf(index, 2).empty());
  using C = CallTreeEntry;
  EXPECT_EQ(CalleesOf(index, 0), (std::vector<C>{{1, 1, false}}));
  // Entries are script, depth and whether the script already stands in the tree, the root
  // included. Such a repeat is listed but not followed, so the cycle between a and b ends at depth
  // 2 although 5 is allowed.
  EXPECT_EQ(CalleesOf(index, 0, 5), (std::vector<C>{{1, 1, false}, {0, 2, true}, {1, 2, true}}));
  // Callees come depth first: script 0 and what it calls, then script 1's own second call.
  EXPECT_EQ(CalleesOf(index, 1, 2), (std::vector<C>{{0, 1, false}, {1, 2, true}, {1, 1, true}}));
  EXPECT_TRUE(CalleesOf(index, 2, 3).empty());

  const UnusedIds unused = FindUnused(index);
  EXPECT_EQ(unused.scriptsNeverCalled, (std::vector<std::uint32_t>{2}));
  EXPECT_EQ(unused.globalsWrittenNeverRead, (std::vector<std::uint32_t>{}));
  // Global 3 appears only in the flagged eq, so this also depends on the flag being taken off
  // before the name is looked up.
  EXPECT_EQ(unused.globalsReadNeverWritten, (std::vector<std::uint32_t>{3}));
  EXPECT_EQ(unused.globalsNeverUsed, (std::vector<std::uint32_t>{2}));
  EXPECT_EQ(unused.stringsNeverUsed, (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(unused.quickStringsNeverUsed, (std::vector<std::uint32_t>{0}));
}

TEST(ModuleIndexTest, BrokenBlockKeepsTheOperationsBeforeTheFault) {
  SymbolTables tables = FixtureTables();
  // The second operation asks for three operands and has one.
  const ModuleBlocks module = ScriptsModule({"2 2133 2 " + G(0) + " 1 31 3 " + G(1) + " ", "1 2133 2 " + G(0) + " 2 "});
  const ModuleIndex index = BuildModuleIndex(module, tables);
  EXPECT_EQ(UsesOfValue(index, TaggedValue(kTagVariable, 0)).back(), (IndexedUse{1, 1, 1, true}));
  EXPECT_EQ(UsesOfValue(index, TaggedValue(kTagVariable, 0)).size(), 2u);
  EXPECT_EQ(UsesOfValue(index, TaggedValue(kTagVariable, 1)).size(), 1u);
  EXPECT_EQ(index.operations, 3u);
}

// An independent count over the compiled files: every operand token of
// every operation, split at blanks by hand, without the TXT block reader.
struct IndependentCount {
  std::unordered_map<std::string, std::size_t> operandTokens;
  // Keyed by the first operand's text, so calls by tagged code and by plain number stay apart.
  std::unordered_map<std::string, std::size_t> callScriptFirst;
  std::size_t operations = 0;
};

IndependentCount CountByHand(const ModuleBlocks& module) {
  IndependentCount out;
  for (const BlockFile& f : module.files) {
    for (const OperationBlock& b : f.blocks) {
      std::string text(f.Text(b));
      // Line breaks are dropped, not turned into blanks, so only a blank separates tokens.
      std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
      std::vector<std::string> tokens;
      std::size_t pos = 0;
      while (pos < text.size()) {
        const std::size_t space = text.find(' ', pos);
        const std::size_t end = space == std::string::npos ? text.size() : space;
        // Blanks in a row, or one at the start, would otherwise give empty tokens and shift each
        // later operand.
        if (end > pos) tokens.push_back(text.substr(pos, end - pos));
        pos = end + 1;
      }
      std::size_t at = 1;  // past the count
      // Needs both an opcode and a count, so an empty block or a lone "0" adds nothing.
      while (at + 1 < tokens.size()) {
        const std::string& opcode = tokens[at];
        const std::size_t n = std::stoul(tokens[at + 1]);
        at += 2;
        ++out.operations;
        // The second condition stops at the end of the block when fewer operands are present than
        // announced.
        for (std::size_t k = 0; k < n && at < tokens.size(); ++k, ++at) {
          ++out.operandTokens[tokens[at]];
          if (k == 0 && opcode == "1") ++out.callScriptFirst[tokens[at]];
        }
      }
    }
  }
  return out;
}

TEST(ModuleIndexTest, RealModuleAgreesWithAnIndependentCount) {
  SymbolTables tables;
  if (!LoadBenchModule(RealModuleFolder(), tables)) GTEST_SKIP() << "the real module is missing (../shared/modules/Native)";
  const ModuleBlocks module = ReadModuleBlocks(RealModuleFolder());
  const ModuleIndex index = BuildModuleIndex(module, tables);
  const IndependentCount count = CountByHand(module);
  // Fixed on both sides: comparing the two counts with each other alone would miss an error they
  // share.
  EXPECT_EQ(index.operations, 85326u);
  EXPECT_EQ(count.operations, 85326u);

  const auto byHand = [&](std::uint64_t value) {
    const auto it = count.operandTokens.find(std::to_string(value));
    return it == count.operandTokens.end() ? std::size_t{0} : it->second;
  };
  // A few names a modder looks up, then every tagged value at once.
  const std::uint64_t player = TaggedValue(kTagTroop, 0);
  EXPECT_EQ(Lookup(*tables.dicCodeToName, std::to_string(player)), "\"trp_player\"");
  // A lower bound first, since 0 == 0 would let the comparison below pass without showing
  // anything.
  EXPECT_GT(byHand(player), 100u);
  EXPECT_EQ(UsesOfValue(index, player).size(), byHand(player));
  const std::uint64_t kingdom1 = std::stoull(std::string(Lookup(*tables.dicNameToCode, "\"fac_kingdom_1\"")));
  EXPECT_GT(byHand(kingdom1), 0u);
  EXPECT_EQ(UsesOfValue(index, kingdom1).size(), byHand(kingdom1));

  std::size_t tagged = 0;
  for (const auto& [token, n] : count.operandTokens) {
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // Mirrors the rule for keys: the token must be read to its end without overflow and print back
    // the same, so "007" and "1.5" are passed over.
    if (ec != std::errc() || end != token.data() + token.size() || std::to_string(value) != token) continue;
    const std::uint64_t tag = value >> 56;
    // The top byte is the tag. Plain numbers below 2^56 have tag 0 and are left out, as the values
    // index holds tagged operands only.
    if (tag < 1 || tag > 25) continue;
    tagged += n;
    ASSERT_EQ(index.values.Find(value).size(), n) << token;
  }
  // The loop proves that no counted use is missing; equal totals prove that the index holds none
  // besides.
  EXPECT_EQ(index.values.uses.size(), tagged);

  // Callers: every call_script's first operand, by hand.
  const std::uint32_t scripts = static_cast<std::uint32_t>(tables.objectNames[ScriptNames].size());
  ASSERT_GT(scripts, 500u);
  std::size_t calls = 0;
  for (std::uint32_t s = 0; s < scripts; ++s) {
    const auto it = count.callScriptFirst.find(MakeCodeString(kTagScript, s));
    const std::size_t n = it == count.callScriptFirst.end() ? 0 : it->second;
    ASSERT_EQ(CallersOf(index, s).size(), n) << tables.objectNames[ScriptNames][s];
    calls += n;
  }
  // A call by plain number, as in the fixture, would have a caller in the index but no share in
  // this sum, so equality also shows that this module has none.
  EXPECT_EQ(index.calls.uses.size(), calls);
  EXPECT_GT(calls, 1000u);

  // Every use of a global is a read or a write, and a global no block
  // writes is listed as read-only.
  const UnusedIds unused = FindUnused(index);
  for (std::uint32_t g : unused.globalsReadNeverWritten) {
    EXPECT_TRUE(UsesOfValue(index, TaggedValue(kTagVariable, g), UseFilter::kWrites).empty());
  }
  EXPECT_GT(index.recordCounts[kTagVariable], 100u);
  EXPECT_GT(index.recordCounts[kTagString], 1000u);
}

}  // namespace
}  // namespace torvane
