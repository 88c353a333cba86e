/*
 * Checks how Python constant files become integers, texts, operation names and operand names.
 * Small inline texts go straight to ReadPythonConstants or ReadOperandNames, which need no disk. A
 * temporary folder then exercises ReadModuleSystemConstants, where the order of files and their
 * imports matters, and a real module-system folder is compared with known totals when it is
 * present. Each case starts from an empty result, since the readers add to whatever they are
 * given.
 */
#include "moddata/module_system_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace torvane {
namespace {

namespace fs = std::filesystem;

// Gives a value as decimal text, so that a failed comparison prints readably. A name that is
// absent gives nullopt, which keeps it distinct from a name whose value is 0.
std::optional<std::string> ValueText(const ModuleSystemConstants::Values& values, std::string_view name) {
  const auto it = values.find(name);
  if (it == values.end()) return std::nullopt;
  return ConstantText(it->second);
}

// A header in the shapes the real ones use, each line a case.
constexpr std::string_view kHeader =
    "#comment = 1\n"
    "from header_common import *\n"
    "import string\n"
    "tag_troop = 5\n"
    "op_num_value_bits = 24 + 32   # a comment = 7\n"
    "troop_mask = tag_troop << op_num_value_bits\n"
    "spf_is_horseman = 0x00000002,\n"
    "half = 10000 / 100 / 3\n"
    "a = b = -7 / 2\n"
    "renamed = 1\n"
    "renamed = 2\n"
    "dropped = 1\n"
    "dropped = 1.5\n"
    "ti_once = 100000000.0\n"
    "quoted = \"trp_x # not a comment\"\n"
    "bignum = 0x40000000000000000000000000000000\n"
    "spread = (1 |\n"
    "          2 |  # flags over lines\n"
    "          4)\n"
    "continued = 8 + \\\n"
    "            8\n"
    "listed = [1,\n"
    "          2]\n"
    "pair = 1, 2\n"
    "x, y = 1, 2\n"
    "renamed += 1\n"
    "def reg(reg_no):\n"
    "  if (reg_no < 0):\n"
    "    cause_error()\n"
    "  return 1 | reg_no\n"
    "\n"
    "inside = 1\n"
    "if inside:\n"
    "  inside = 2\n"
    "else:\n"
    "  inside = 3\n"
    "semi = 1; colon = semi + 1\n"
    "uses_reg = reg(3)\n"
    "unknown = not_defined + 1\n"
    "last = 'single'\n"
    "alias = last\n";

// Every row reads the same text, so a row also shows what later lines did to its name: "dropped"
// held 1 until 1.5 removed it. Division rounds down as for Python integers, so -7 / 2 is -4, and
// 10000 / 100 / 3 goes left to right through 100 to 33.
TEST(ModuleSystemFolder, ReadsTopLevelAssignmentsAsPythonRunsThem) {
  ModuleSystemConstants c;
  ReadPythonConstants(kHeader, 0, /*operations=*/false, {}, c);
  const struct {
    const char* name;
    const char* value;  // null: no integer value
  } cases[] = {
      {"tag_troop", "5"},           {"op_num_value_bits", "56"},  {"troop_mask", "360287970189639680"},
      {"spf_is_horseman", "2"},     {"half", "33"},               {"a", "-4"},
      {"b", "-4"},                  {"renamed", "2"},             {"dropped", nullptr},
      {"ti_once", nullptr},         {"quoted", nullptr},          {"bignum", nullptr},
      {"spread", "7"},              {"continued", "16"},          {"listed", nullptr},
      {"pair", nullptr},            {"x", nullptr},               {"inside", "1"},
      {"semi", "1"},                {"colon", "2"},               {"uses_reg", "72057594037927939"},
      {"unknown", nullptr},         {"comment", nullptr},         {"reg_no", nullptr},
  };
  // "uses_reg" is 1 shifted left by 56, plus 3. The function body in the text is skipped, so the
  // evaluator itself has to know reg. "inside" stays 1 because neither branch of the if is run.
  for (const auto& k : cases) {
    const std::optional<std::string> got = ValueText(c.values, k.name);
    if (k.value == nullptr) {
      EXPECT_FALSE(got) << k.name << " = " << got.value_or("");
    } else {
      EXPECT_EQ(got.value_or("(none)"), k.value) << k.name;
    }
  }
  EXPECT_EQ(c.texts.at("quoted"), "trp_x # not a comment");
  EXPECT_EQ(c.texts.at("last"), "single");
  EXPECT_EQ(c.texts.at("alias"), "single");
  // With operations false, the names go to values alone.
  EXPECT_TRUE(c.operations.empty());
  // Read: 18 assignments stored a value or a text. Skipped: two imports,
  // the float, the other float, bignum, the list, the pair, "x, y", "+=",
  // the function, the if, the unknown name.
  EXPECT_EQ(c.read, 18u);
  // Counted by statement rather than by name: "a = b = ..." is one read, the function with its
  // three body lines is one skip, and the else clause adds nothing to its if.
  EXPECT_EQ(c.skipped, 12u);

  std::string unevaluated;
  for (const auto& u : c.unevaluated) unevaluated += u.name + ":" + std::to_string(u.line) + " ";
  EXPECT_EQ(unevaluated, "dropped:13 ti_once:14 bignum:16 listed:22 pair:24 unknown:39 ");
  // Entries stand in file order, so index 2 is bignum and index 5 is unknown.
  EXPECT_EQ(c.unevaluated[2].fault, ExpressionFault::kTooLarge);
  EXPECT_EQ(c.unevaluated[5].fault, ExpressionFault::kUnknownName);
}

TEST(ModuleSystemFolder, OutsideNamesAndOperations) {
  ModuleSystemConstants c;
  // Stands in for names defined in files the reader does not open. It is asked only after the
  // names assigned so far, and nullopt makes the expression fail as an unknown name.
  const ConstantLookup items = [](std::string_view name) -> std::optional<ConstantInt> {
    if (name == "itm_spice") return 91;
    if (name == "itm_siege_supply") return 125;
    return std::nullopt;
  };
  ReadPythonConstants("num_trade_goods = itm_siege_supply - itm_spice\nge = 30\nneg = 0x80000000\nlt = neg | ge\n", 0,
                      /*operations=*/true, items, c);
  // 125 - 91, both from the outside lookup.
  EXPECT_EQ(ValueText(c.values, "num_trade_goods"), "34");
  // 0x80000000 | 30 is 2147483648 + 30. The result must stay positive, which a signed 32-bit
  // integer could not hold. With operations true, the same value lands in both maps.
  EXPECT_EQ(ValueText(c.operations, "lt"), "2147483678");
  EXPECT_EQ(ValueText(c.values, "lt"), "2147483678");
}

// Each text leaves something open, unbalanced or without a target. The loop asks only that the
// read ends and counts no more statements than so short a text could hold; the cases after it
// check that the lines following a broken one are still understood.
TEST(ModuleSystemFolder, BrokenTextNeverStopsTheRead) {
  const char* const texts[] = {
      "x = (1 +\n",           "x = \"open\ny = 2\n", "x = '''a\nb''' \ny = 2\n", ")))\ny = 2\n",
      "x = [\n\n\n",           "\\",                   "x = 1 \\",                  "y = 2\r\nz = y\r",
      "def f(:\n  pass\ny = 2", "= 3\ny = 2\n",        "x == 3\ny = 2\n",
  };
  for (const char* text : texts) {
    ModuleSystemConstants c;
    ReadPythonConstants(text, 0, false, {}, c);
    EXPECT_LE(c.read + c.skipped, 4u) << text;
  }
  ModuleSystemConstants crlf;
  ReadPythonConstants("y = 2\r\nz = y\r", 0, false, {}, crlf);
  // A "\r\n" pair and a lone "\r" both end a line, so neither becomes part of the name y that the
  // second line looks up.
  EXPECT_EQ(ValueText(crlf.values, "z"), "2");
  ModuleSystemConstants open;
  ReadPythonConstants("x = \"open\ny = 2\n", 0, false, {}, open);
  // The open string ends at its line break without consuming it, so the break still ends the
  // statement and y starts a new one. Were the string to run on, y would be lost inside it.
  EXPECT_EQ(ValueText(open.values, "y"), "2");
}

// Reading starts at header_a, whose import reads header_z before going on. The import back to
// header_a is ignored because that file has already started. So base is 40 first, then uses is 41,
// and late is 42 once module_constants.py is read.
TEST(ModuleSystemFolder, FollowsImportsBetweenItsFiles) {
  const fs::path folder = fs::path(testing::TempDir()) / "torvane_ms_folder";
  fs::remove_all(folder);
  fs::create_directories(folder);
  // Binary mode keeps the line breaks exactly as written on every platform.
  const auto write = [&](const char* name, const char* text) { std::ofstream(folder / name, std::ios::binary) << text; };
  // header_a uses a name of header_z, which sorts after it; module_constants
  // comes last whatever its name; other files play no part.
  write("header_a.py", "from header_z import *\nuses = base + 1\n");
  write("header_z.py", "from header_a import *\nbase = 40\n");
  write("module_constants.py", "from header_a import *\nlate = uses + 1\n");
  write("module_scripts.py", "scripts = 1\n");
  write("ID_items.py", "itm_x = 0\n");
  const ModuleSystemConstants c = ReadModuleSystemConstants(folder.string());
  // Stops the test here on a wrong count, since the next lines index the list.
  ASSERT_EQ(c.files.size(), 3u);
  // Files are listed when their reading starts, so header_a stands first although header_z
  // finishes before it.
  EXPECT_EQ(c.files[0], "header_a.py");
  EXPECT_EQ(c.files[1], "header_z.py");
  EXPECT_EQ(c.files[2], "module_constants.py");
  EXPECT_EQ(ValueText(c.values, "uses"), "41");
  EXPECT_EQ(ValueText(c.values, "late"), "42");
  EXPECT_FALSE(ValueText(c.values, "scripts"));
  EXPECT_FALSE(ValueText(c.values, "itm_x"));
  fs::remove_all(folder);
}

// The game's own compiler's source folder: the figures are those of its
// header files and module_constants.py as Python reads them.
TEST(ModuleSystemFolder, TheCompilersOwnFolder) {
  const fs::path folder = fs::path(TORVANE_SHARED_DIR) / "compiler" / "ms";
  // The folder is optional: without it the test is reported as skipped, not failed.
  if (!fs::is_regular_file(folder / "header_common.py")) GTEST_SKIP() << "no module-system folder at " << folder;
  const ModuleSystemConstants c = ReadModuleSystemConstants(folder.string());
  EXPECT_EQ(c.files.size(), 30u);
  const struct {
    const char* name;
    const char* value;
  } values[] = {
      {"multiplayer_num_game_types", "9"},           // the vocabulary's older value is 8
      {"multiplayer_game_type_captain_coop", "8"},   // the vocabulary lacks it
      {"multi_data_player_index_list_begin", "211"}, // a chain of sums over a dozen lines
      {"multiplayer_event_coop_set_agent_team_and_group", "18"},  // assigned twice
      {"spf_care_agent_to_agent_distances_less", "4096"},         // "= 0x00001000,"
      {"opmask_quick_string", "1585267068834414592"},
      {"reg65", "72057594037928001"},
      {"multi_distance_to_captain_spaw_point", "1500"},
      {"lt", "2147483678"},
      {"this_or_next", "1073741824"},
      {"set_shader_param_float4x4", "2403"},
      {"itp_type_horse", "1"},
      {"ibf_armor_mask", "255"},
      {"mtef_team_0", "4096"},
      {"mnf_scale_picture", "4096"},
      {"sokf_moveable", "65536"},
  };
  for (const auto& v : values) EXPECT_EQ(ValueText(c.values, v.name).value_or("(none)"), v.value) << v.name;
  EXPECT_EQ(ValueText(c.operations, "try_end"), "3");
  EXPECT_EQ(ValueText(c.operations, "end_try"), "3");
  EXPECT_EQ(ValueText(c.operations, "neq"), "2147483679");
  // Only names assigned in header_operations.py belong in operations; this one is a value from
  // elsewhere.
  EXPECT_FALSE(ValueText(c.operations, "multiplayer_num_game_types"));
  EXPECT_EQ(c.texts.at("tutorial_fighters_begin"), "trp_tutorial_fighter_1");
  // The operands header_operations.py names in its comments.
  using Names = std::vector<std::string>;
  EXPECT_EQ(c.operandNames.at("troop_get_slot"), (Names{"<destination>", "<troop_id>", "<slot_no>"}));
  // A tuple holding just the operation's name gives an entry with no operands, which differs from
  // having no entry.
  EXPECT_EQ(c.operandNames.at("try_end"), Names{});
  EXPECT_FALSE(ValueText(c.values, "ti_on_agent_hit"));  // -28.0
  EXPECT_FALSE(ValueText(c.values, "bignum"));           // 2^126
  EXPECT_FALSE(ValueText(c.values, "num_trade_goods"));  // itm_ names of the build's ID_items.py
  // Python's own values agree for all 3,824 integers and 217 texts; it has
  // one integer more, num_trade_goods. The 4,576 top-level statements are
  // 4,483 assignments, 67 functions and 26 imports; of the assignments 423
  // give no value here: 374 beyond 64 bits (bignum and what is built on it),
  // 45 floats, 3 lists and num_trade_goods.
  EXPECT_EQ(c.values.size(), 3824u);
  EXPECT_EQ(c.texts.size(), 217u);
  EXPECT_EQ(c.operations.size(), 1063u);
  // 4,483 assignments less the 423 without a value. This exceeds the 3,824 + 217 = 4,041 names
  // kept, because a name assigned again counts as another read but is stored once.
  EXPECT_EQ(c.read, 4060u);
  // 423 assignments without a value, 67 functions and 26 imports.
  EXPECT_EQ(c.skipped, 516u);
  EXPECT_EQ(c.unevaluated.size(), 423u);
}

}  // namespace
}  // namespace torvane

// Only a comment that names the operation beside it gives operand names.
TEST(ModuleSystemFolder, OperandNamesFromTheComments) {
  std::unordered_map<std::string, std::vector<std::string>, torvane::TextHash, std::equal_to<>> names;
  torvane::ReadOperandNames("troop_get_slot   = 520 # (troop_get_slot,<destination>,<troop_id>,<slot_no>),\r\n"
                   "call_script = 1 # (call_script,<script_id>,<arg1>,...),\n"
                   "try_end = 3 # (try_end),\n"
                   "neg = 0x80000000 # (neg|<operation>),\n"
                   "eq = 31 # (eq,<value>,<value>),  both equal\n"
                   "# (store_add,<destination>,<value>,<value>),\n"
                   "ge = 30 # (lt,<value>,<value>),\n"
                   "gt = 32 # no tuple here\n",
                   names);
  using Names = std::vector<std::string>;
  // The tuple ends at its first ")", so the trailing comma, the "\r" and remarks such as "both
  // equal" are dropped. The leading operation name is checked, then removed.
  EXPECT_EQ(names.at("troop_get_slot"), (Names{"<destination>", "<troop_id>", "<slot_no>"}));
  EXPECT_EQ(names.at("call_script"), (Names{"<script_id>", "<arg1>", "..."}));
  EXPECT_EQ(names.at("try_end"), Names{});
  EXPECT_EQ(names.at("eq"), (Names{"<value>", "<value>"}));
  // "neg" fails because its first field is "neg|<operation>", "store_add" has no "=" on its line,
  // "ge" stands beside a tuple for lt, and the comment of "gt" does not open with a bracket.
  for (const char* none : {"neg", "store_add", "ge", "gt"}) EXPECT_FALSE(names.contains(none)) << none;
}
