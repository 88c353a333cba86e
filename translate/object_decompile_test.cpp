#include "translate/object_decompile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "moddata/load_test_support.h"
#include "moddata/module_load.h"
#include "moddata/symbol_tables.h"
#include "support/console.h"
#include "support/errors.h"
#include "support/program_folder.h"
#include "translate/block_decompile.h"
#include "translate/source_folder.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The first line where two texts differ, for the failure message.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string l1, l2;
  for (int line = 1;; ++line) {
    const bool m1 = static_cast<bool>(std::getline(x, l1)), m2 = static_cast<bool>(std::getline(y, l2));
    if (!m1 && !m2) return "same lines, different bytes";
    if (l1 != l2 || m1 != m2) return "line " + std::to_string(line) + ": \"" + l1 + "\" vs \"" + l2 + "\"";
  }
}

const fs::path kShared = TORVANE_SHARED_DIR;
const fs::path kNative = kShared / "modules" / "Native";

// Native's data, which the writers of blocks translate with.
bool LoadNative(SymbolTables& tables) {
  Console console;
  LoadRequest request;
  request.modPath = kNative.string() + "/";
  request.programFolder = ProgramFolder();
  return LoadModuleData(request, tables, console);
}

// One copy of the game's compiler per test run, built once with every
// decompiled file in place of its own: the build takes seconds, the checks
// after it share it.
class CompilerRoundTrip : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
#ifdef _WIN32
    skip_ = "the compiler's round trip runs on POSIX systems";
    return;
#else
    if (!fs::exists(kShared / "compiler" / "build_module.py") || !fs::exists(kNative / "troops.txt")) {
      skip_ = "../shared/compiler or ../shared/modules/Native is missing";
      return;
    }
    if (std::system("python3 -c 0 >/dev/null 2>&1") != 0) {
      skip_ = "python3 is missing";
      return;
    }
    root_ = fs::temp_directory_path() / ("torvane_decompile_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    fs::copy(kShared / "compiler", root_ / "compiler", fs::copy_options::recursive);
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add);
    for (const auto& e : fs::recursive_directory_iterator(root_)) {
      fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write |
                                    (e.is_directory() ? fs::perms::owner_exec : fs::perms::none),
                      fs::perm_options::add);
    }
    Console console;
    console.MsgLineMax = 1000;
    written_ = DecompileObjectFiles(kNative.string(), (root_ / "src").string(), false, console).written;
    for (const ConsoleLine& l : console.lines()) lines_.push_back(l);
    for (const auto& e : fs::directory_iterator(root_ / "src")) {
      fs::copy_file(e.path(), root_ / "compiler" / "ms" / e.path().filename(), fs::copy_options::overwrite_existing);
    }
    const std::string command = "cd '" + (root_ / "compiler").string() + "' && python3 build_module.py --quiet --out '" +
                                (root_ / "out").string() + "' >/dev/null 2>&1";
    built_ = std::system(command.c_str()) == 0;
#endif
  }
  static void TearDownTestSuite() {
    if (!root_.empty()) fs::remove_all(root_);
  }
  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
  }

  // Runs one step of the compiler on the built copy; true when it exits 0.
  static bool RunStep(const std::string& step, const fs::path& out = root_ / "out") {
    const std::string command = "cd '" + (root_ / "compiler" / "ms").string() + "' && MS_EXPORT_DIR='" +
                                out.string() + "/' python3 ../py2run.py " + step + " >'" + (out / "step.log").string() +
                                "' 2>&1";
    return std::system(command.c_str()) == 0;
  }

  // One step of the compiler over a copy of the finished build in `out`,
  // with `source` in place of the module system's `sourceFile`; the module
  // system's files (and the ID_*.py a step rewrites) are put back after.
  static bool RunStepWith(const std::string& step, const std::string& sourceFile, const std::string& source,
                          const fs::path& out) {
    const fs::path ms = root_ / "compiler" / "ms";
    fs::remove_all(out);
    fs::copy(root_ / "out", out, fs::copy_options::recursive);
    std::map<fs::path, std::string> saved{{ms / sourceFile, ReadAll(ms / sourceFile)}};
    for (const auto& e : fs::directory_iterator(ms)) {
      if (e.path().filename().string().starts_with("ID_")) saved[e.path()] = ReadAll(e.path());
    }
    WriteAll(ms / sourceFile, source);
    const bool ran = RunStep(step, out);
    for (const auto& [path, bytes] : saved) WriteAll(path, bytes);
    return ran;
  }

  static inline std::string skip_;
  static inline fs::path root_;
  static inline int written_ = 0;
  static inline bool built_ = false;
  static inline std::vector<ConsoleLine> lines_;
};

TEST_F(CompilerRoundTrip, NativeComesBackByteForByte) {
  ASSERT_TRUE(built_) << "the compiler refused the decompiled source; see " << (root_ / "build.log");
  // Native lacks info_pages.txt, postfx.txt and skins.txt: the compiler's
  // own module_*.py build those.
  int held = 0;
  for (const ObjectDecompileRow& row : ObjectDecompileRows()) held += fs::exists(kNative / row.compiledFile) ? 1 : 0;
  EXPECT_EQ(held, static_cast<int>(kObjectDecompileCount) - 3);
  EXPECT_EQ(written_, held + 2);
  // quick_strings.txt: the blocks' quick strings come back in the order of first use.
  // dialog_states.txt: the states come back in their order from the sentences.
  std::vector<std::string> files{"variables.txt", "quick_strings.txt", "dialog_states.txt"};
  for (const ObjectDecompileRow& row : ObjectDecompileRows()) {
    if (fs::exists(kNative / row.compiledFile)) files.push_back(row.compiledFile);
  }
  for (const std::string& file : files) {
    const std::string native = ReadAll(kNative / file);
    const std::string built = ReadAll(root_ / "out" / file);
    EXPECT_TRUE(native == built) << file << " differs, first at " << FirstDifference(native, built);
  }
  // One white line per file, with its record count.
  ASSERT_FALSE(lines_.empty());
  EXPECT_NE(std::find(lines_.begin(), lines_.end(), ConsoleLine{"已写出module_troops.py：1072条记录。", kWhite}),
            lines_.end());
  // Then what is left to the user's module system, and the closing line:
  // every file Native holds is written, so nothing is named as not done.
  ASSERT_GE(lines_.size(), 2u);
  const ConsoleLine& lacking = lines_[lines_.size() - 2];
  EXPECT_EQ(lacking.text, "MOD中没有skins.txt、info_pages.txt、postfx.txt，"
                          "module_skins.py、module_info_pages.py、module_postfx.py未写出，请用模块系统自己的。");
  EXPECT_EQ(lacking.colour, kYellow);
  EXPECT_EQ(lines_.back().colour, kGreen);
  EXPECT_TRUE(lines_.back().text.starts_with("导出源码完成！" + std::to_string(held + 2) + "个文件写入"))
      << lines_.back().text;
}

// One statement edited in the decompiled scripts, compiled by the
// compiler's own scripts step over the finished build: scripts.txt differs
// from Native in that block only, and there by that one number.
TEST_F(CompilerRoundTrip, OneEditedStatementChangesOnlyItsBlock) {
  ASSERT_TRUE(built_);
  const fs::path ms = root_ / "compiler" / "ms";
  const std::string decompiled = ReadAll(root_ / "src" / "module_scripts.py");
  const std::string statement = "(assign,\"$g_player_luck\",200),";
  const std::size_t at = decompiled.find(statement);
  ASSERT_NE(at, std::string::npos);
  std::string edited = decompiled;
  edited.replace(at, statement.size(), "(assign,\"$g_player_luck\",201),");
  const fs::path out = root_ / "out_edited";
  ASSERT_TRUE(RunStepWith("process_scripts.py", "module_scripts.py", edited, out)) << ReadAll(out / "step.log");

  std::istringstream native(ReadAll(kNative / "scripts.txt")), built(ReadAll(out / "scripts.txt"));
  std::string a, b;
  int line = 0, differing = 0;
  while (std::getline(native, a)) {
    ++line;
    ASSERT_TRUE(static_cast<bool>(std::getline(built, b))) << "scripts.txt ends at line " << line;
    // A single step writes LF; the build's last step makes the module's CR LF.
    if (!a.empty() && a.back() == '\r') a.pop_back();
    if (!b.empty() && b.back() == '\r') b.pop_back();
    if (a == b) continue;
    ++differing;
    // Line 4: the block of the first script, game_start.
    EXPECT_EQ(line, 4);
    const std::string before = "2133 2 144115188075856755 200 ";
    std::string expected = a;
    expected.replace(expected.find(before), before.size(), "2133 2 144115188075856755 201 ");
    EXPECT_TRUE(b == expected) << FirstDifference(expected, b);
  }
  EXPECT_FALSE(static_cast<bool>(std::getline(built, b)));
  EXPECT_EQ(differing, 1);
}

// Forms of mission templates Native lacks, decompiled and compiled by the
// compiler's own step: a template without records or triggers, sizes in its
// flags, negative and unnamed numbers, eight item overrides, flags the
// header's names give only in part, a description with a quote and a
// backslash. The same bytes come back.
TEST_F(CompilerRoundTrip, MissionTemplateFormsComeBackThroughTheCompiler) {
  ASSERT_TRUE(built_);
  SymbolTables tables;
  ASSERT_TRUE(LoadNative(tables));
  DecompileContext context;
  context.tables = &tables;
  const std::string text =
      "missionsfile version 1\n 3\n"
      "mst_m_1 m_1 65554  8\nFight_it_out \n\n2 0 4100 256 17 1 2  159 158 \n4 1537 0 32 3 0  \n1\n"
      "1.000000 0.000000 100000000.000000  0  1 37 1 0 \n\n\n"
      "mst_e e 4210689  11\n \n\n0 0\n\n\n"
      "mst_n_2 n_2 -5  0\nSay_\"hi\"\\x \n\n2 1 28672 268435967 20 -1 8  1 2 3 4 5 6 7 -8 \n"
      "2 8589934592 -1 64 0 0  \n1\n-19.000000 0.500000 0.000000  0  0 \n\n\n";
  int records = 0;
  const std::string source = DecompileMissionTemplates("mission_templates.txt", text, context, records);
  EXPECT_EQ(records, 3);
  const fs::path out = root_ / "out_missions";
  ASSERT_TRUE(RunStepWith("process_mission_tmps.py", "module_mission_templates.py", source, out))
      << ReadAll(out / "step.log") << source;
  const std::string built = ReadAll(out / "mission_templates.txt");
  EXPECT_TRUE(built == text) << FirstDifference(text, built) << "\n" << source;
}

// The example module and the load tests' small module: every file written
// is read by the compiler without an error (its steps would build it with
// the rest of the module system, whose other files are Native's here and
// name Native's objects), and every file not written is refused with its
// line. The built copy gets its own files back afterwards.
TEST_F(CompilerRoundTrip, FixtureModulesCompileWithoutAnError) {
  ASSERT_TRUE(built_);
  load_test::TempFolder small("decompile_small");
  load_test::WriteSmallModule(small);
  const fs::path modules[] = {fs::path(TORVANE_SOURCE_DIR) / "examples" / "modules" / "Example", small.path()};
  const fs::path ms = root_ / "compiler" / "ms";
  for (const fs::path& module : modules) {
    SCOPED_TRACE(module.string());
    const fs::path src = root_ / ("src_" + module.filename().string());
    Console console;
    console.MsgLineMax = 1000;
    const DecompileOutcome outcome = DecompileObjectFiles(module.string(), src.string(), false, console);
    std::string lines;
    for (const ConsoleLine& l : console.lines()) lines += l.text + "\n";
    EXPECT_TRUE(outcome.finished) << lines;
    EXPECT_GT(outcome.written, 2) << lines;
    // The bundled example is what a new user tries first: all of it comes out.
    if (module.filename() == "Example") {
      EXPECT_EQ(outcome.refused, 0) << lines;
    }
    for (std::size_t i = 0; i < console.lines().size(); ++i) {
      if (console.lines()[i].colour == kRed && console.lines()[i].text.starts_with("module_")) {
        ASSERT_LT(i + 1, console.lines().size());
        EXPECT_NE(console.lines()[i + 1].text.find("行）"), std::string::npos) << console.lines()[i + 1].text;
      }
    }
    ASSERT_TRUE(fs::is_directory(src)) << lines;
    std::map<fs::path, std::string> saved;
    for (const auto& e : fs::directory_iterator(ms)) {
      if (e.path().filename().string().starts_with("ID_")) saved[e.path()] = ReadAll(e.path());
    }
    int files = 0;
    for (const auto& e : fs::directory_iterator(src)) {
      saved[ms / e.path().filename()] = ReadAll(ms / e.path().filename());
      fs::copy_file(e.path(), ms / e.path().filename(), fs::copy_options::overwrite_existing);
      ++files;
    }
    EXPECT_EQ(files, outcome.written);
    const fs::path out = root_ / ("out_" + module.filename().string());
    fs::create_directories(out);
    // The seed, the troops' ids (scene chests name troops), then each file.
    EXPECT_TRUE(RunStep("process_init.py", out)) << ReadAll(out / "step.log");
    if (fs::exists(src / "module_troops.py")) {
      EXPECT_TRUE(RunStep("process_troops.py", out)) << ReadAll(out / "step.log");
    }
    WriteAll(ms / "check_imports.py", "import importlib, sys\nfor name in sys.argv[1:]:\n  importlib.import_module(name)\n");
    std::string names;
    for (const auto& e : fs::directory_iterator(src)) {
      if (e.path().extension() == ".py") names += " " + e.path().stem().string();
    }
    EXPECT_TRUE(RunStep("check_imports.py" + names, out)) << ReadAll(out / "step.log");
    fs::remove(ms / "check_imports.py");
    for (const auto& [path, bytes] : saved) WriteAll(path, bytes);
  }
}

// The writer of a compiled file, from the table.
using DecompileFunction = std::string (*)(std::string_view, std::string_view, const DecompileContext&, int&);
DecompileFunction WriterOf(std::string_view compiledFile) {
  for (const ObjectDecompileRow& row : ObjectDecompileRows()) {
    if (row.compiledFile == compiledFile) return row.decompile;
  }
  return nullptr;
}

// Records of scene_props.txt, map_icons.txt, tableau_materials.txt,
// info_pages.txt, postfx.txt and skins.txt in each form their writers
// choose between, each with the source it must be written as: the
// compiler's own step builds that source back into the text.
struct RecordForms {
  const char* compiledFile;
  const char* step;
  const char* sourceFile;
  std::string (*decompile)(std::string_view, std::string_view, const DecompileContext&, int&);
  const char* text;
  const char* source;
};
const RecordForms kRecordForms[] = {
    {"scene_props.txt", "process_scene_props.py", "module_scene_props.py", DecompileSceneProps,
     "scene_propsfile version 1\n 8\n"
     "spr_a 0 0 m 0 0\n\n\n"
     "spr_B 4101 0 m bo_m 0\n\n\n"
     "spr_c 540049408 3 m 0 0\n\n\n"          // destructible, hit points 3, use time 2
     "spr_d 17825792 17 m 0 0\n\n\n"          // two flags among the hit points' bits
     "spr_e 4194310 4 m 0 0\n\n\n"            // a hit point no flag names, a type no name gives
     "spr_f 1099511627776 0 m 0 0\n\n\n"      // a bit no header names
     "spr_g -1 255 m 0 0\n\n\n"               // negative flags
     "spr_t 0 0 m 0 2\n-40.000000  1 37 1 0 \n-41.000000  0 \n\n\n",
     "scene_props = [\n"
     "  (\"a\", 0, \"m\", \"0\", []),\n"
     "  (\"B\", sokf_type_container|sokf_place_at_origin, \"m\", \"bo_m\", []),\n"
     "  (\"c\", sokf_destructible|spr_hit_points(3)|spr_use_time(2), \"m\", \"0\", []),\n"
     "  (\"d\", sokf_enforce_shadows|sokf_handle_as_flora, \"m\", \"0\", []),\n"
     "  (\"e\", 6|spr_hit_points(4), \"m\", \"0\", []),\n"
     "  (\"f\", 1099511627776, \"m\", \"0\", []),\n"
     "  (\"g\", -1, \"m\", \"0\", []),\n"
     "  (\"t\", 0, \"m\", \"0\",\n   [\n    (ti_on_scene_prop_init,\n     [\n      (map_free,0),\n     ]),\n"
     "    (-41.0,\n     []),\n   ]),\n]\n"},
    {"map_icons.txt", "process_map_icons.py", "module_map_icons.py", DecompileMapIcons,
     "map_icons_file version 1\n4\n"
     "a 1 m 0.300000 5 0 0 0 0\n\n\n"
     "b 0 m x 0.500000 0 0.100000 0.200000 0.000000 0\n\n\n"
     "c 0 m 1.000000 0 0 0 0 1\n-70.000000  1 37 1 0 \n\n\n"
     "D 0 m 1.000000 0 0.000000 0.000000 0.000000 1\n-70.000000  0 \n\n\n",
     "map_icons = [\n"
     "  (\"a\", mcn_no_shadow, \"m\", 0.3, 5),\n"
     "  (\"b\", 0, \"m x\", 0.5, 0, 0.1, 0.2, 0.0),\n"
     "  (\"c\", 0, \"m\", 1.0, 0,\n   [\n    (ti_on_init_map_icon,\n     [\n      (map_free,0),\n     ]),\n   ]),\n"
     "  (\"D\", 0, \"m\", 1.0, 0, 0.0, 0.0, 0.0,\n   [\n    (ti_on_init_map_icon,\n     []),\n   ]),\n]\n"},
    {"tableau_materials.txt", "process_tableau_materials.py", "module_tableau_materials.py",
     DecompileTableauMaterials,
     "2\ntab_a 0 mat 1024 512 0 0 100 200 0 \ntab_B 3 m_2 1 2 -3 4 5 6 1 37 1 0 \n",
     "tableaus = [\n"
     "  (\"a\", 0, \"mat\", 1024, 512, 0, 0, 100, 200,\n   []),\n"
     "  (\"B\", 3, \"m_2\", 1, 2, -3, 4, 5, 6,\n   [\n    (map_free,0),\n   ]),\n]\n"},
    // An empty name and text; blanks where the compiler makes "_", a quote and a backslash.
    {"info_pages.txt", "process_info_pages.py", "module_info_pages.py", WriterOf("info_pages.txt"),
     "infopagesfile version 1\n2\nip_a  \nip_B_c Two_words A_\"quoted\"_back\\slash_under\n",
     "info_pages = [\n"
     " (\"a\", \"\", \"\"),\n"
     " (\"B_c\", \"Two words\", \"A \\\"quoted\\\" back\\\\slash under\"),\n]\n"},
    // The header's flag, then flags and a tone map it has no name for.
    {"postfx.txt", "process_postfx.py", "module_postfx.py", WriterOf("postfx.txt"),
     "postfx_paramsfile version 1\n2\n"
     "pfx_a 1 2  1.500000 -0.250000 0.000000 100.000000  0.100000 0.200000 0.300000 0.400000  "
     "-1.000000 2.000000 3.000000 4.000000\n"
     "pfx_B 6 -1  0.000000 0.000000 0.000000 0.000000  0.000000 0.000000 0.000000 0.000000  "
     "0.000000 0.000000 0.000000 0.000000\n",
     "postfx_params = [\n"
     " (\"a\", fxf_highhdr, 2, [1.5, -0.25, 0.0, 100.0], [0.1, 0.2, 0.3, 0.4], [-1.0, 2.0, 3.0, 4.0]),\n"
     " (\"B\", 6, -1, [0.0, 0.0, 0.0, 0.0], [0.0, 0.0, 0.0, 0.0], [0.0, 0.0, 0.0, 0.0]),\n]\n"},
    // A skin of empty lists without blood or constraints; one with a face
    // key whose id the compiler makes from its name, a face without hair
    // colours and one with a negative colour, a voice no header names,
    // one blood particle of the game's own, a constraint without keys.
    {"skins.txt", "process_skins.py", "module_skins.py", WriterOf("skins.txt"),
     "skins_file version 1\n2\n"
     "a 0\n b c d\n h 0 \n0\n\n 0\n\n 0 \n 0 \n 0 \n 0 \n s 1.000000 \n0 0\n0\n\n"
     "Man 3\n b c d\n h 2 skinkey_chin__size_ 20 1 0.500000 -0.250000 Chin_(Size) skinkey_x 7 0 0.000000 1.000000 x \n"
     "2\n m1  m2 \n 1\n  b1\n\n 1  t1 \n 2  bt1  bt2 \n"
     " 2  f1 4278255360 2 0  hair_a  hair_b  f2 -1 0 2  4278190335  0 \n 2  0 snd_a  9 snd_b \n skel 0.750000 \n"
     "0 3\n2\n\n1.500000 -1 0 \n2.000000 1 2  1.000000 3 -0.500000 4\n",
     "skins = [\n"
     "  (\n    \"a\", 0,\n    \"b\", \"c\", \"d\",\n    \"h\",\n    [],\n    [],\n    [],\n    [],\n    [],\n"
     "    [],\n    [],\n    \"s\", 1.0,\n  ),\n"
     "  (\n    \"Man\", skf_use_morph_key_30,\n    \"b\", \"c\", \"d\",\n    \"h\",\n"
     "    [(20, 1, 0.5, -0.25, \"Chin (Size)\"),\n     (7, 0, 0.0, 1.0, \"x\")],\n"
     "    [\"m1\", \"m2\"],\n    [\"b1\"],\n    [\"t1\"],\n    [\"bt1\", \"bt2\"],\n"
     "    [(\"f1\", 0xff00ff00, [\"hair_a\", \"hair_b\"]),\n     (\"f2\", -1, [], [0xff0000ff, 0])],\n"
     "    [(voice_die, \"snd_a\"), (9, \"snd_b\")],\n    \"skel\", 0.75,\n    0, 3,\n"
     "    [[1.5, -1],\n     [2.0, 1, (1.0, 3), (-0.5, 4)]],\n  ),\n]\n"},
};

TEST_F(CompilerRoundTrip, RecordFormsComeBackThroughTheCompilersStep) {
  ASSERT_TRUE(built_);
  SymbolTables tables;
  ASSERT_TRUE(LoadNative(tables));
  DecompileContext context;
  context.tables = &tables;
  const fs::path ms = root_ / "compiler" / "ms";
  for (const RecordForms& f : kRecordForms) {
    SCOPED_TRACE(f.compiledFile);
    int records = 0;
    const std::string source = f.decompile(f.compiledFile, f.text, context, records);
    const fs::path out = root_ / "out_forms";
    ASSERT_TRUE(RunStepWith(f.step, f.sourceFile, source, out)) << ReadAll(out / "step.log") << source;
    std::string built = ReadAll(out / f.compiledFile);
    std::erase(built, '\r');
    EXPECT_TRUE(built == f.text) << FirstDifference(f.text, built) << "\n" << source;
  }
}

// info_pages.txt, postfx.txt and skins.txt as the compiler built them from
// its own module system (Native lacks them, so the build above used the
// compiler's own module_*.py): decompiled, put in place of the compiler's
// files and built by its own steps, the same bytes come back.
TEST_F(CompilerRoundTrip, CompilersOwnInfoPagesPostfxAndSkinsComeBack) {
  ASSERT_TRUE(built_);
  const fs::path ms = root_ / "compiler" / "ms";
  const struct {
    const char* compiledFile;
    const char* step;
    const char* sourceFile;
  } files[] = {{"skins.txt", "process_skins.py", "module_skins.py"},
               {"info_pages.txt", "process_info_pages.py", "module_info_pages.py"},
               {"postfx.txt", "process_postfx.py", "module_postfx.py"}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.compiledFile);
    ASSERT_FALSE(fs::exists(kNative / f.compiledFile));
    std::string built = ReadAll(root_ / "out" / f.compiledFile);
    ASSERT_FALSE(built.empty());
    ASSERT_NE(WriterOf(f.compiledFile), nullptr);
    int records = 0;
    const std::string source = WriterOf(f.compiledFile)(f.compiledFile, built, DecompileContext{}, records);
    EXPECT_GT(records, 1);
    const fs::path out = root_ / "out_own";
    ASSERT_TRUE(RunStepWith(f.step, f.sourceFile, source, out)) << ReadAll(out / "step.log") << source;
    // One step writes LF; the build made the file CR LF.
    const std::string again = ReadAll(out / f.compiledFile);
    std::erase(built, '\r');
    EXPECT_TRUE(again == built) << FirstDifference(built, again);
  }
}

TEST(SourceFolderTest, RefusesTheModuleFolderAndAFullFolderUnlessForced) {
  load_test::TempFolder temp("source_folder");
  const fs::path root = temp.path();
  fs::create_directories(root / "module");
  fs::create_directories(root / "full");
  WriteAll(root / "full" / "keep.txt", "x");
  WriteAll(root / "full" / "module_x.py", "old");
  WriteAll(root / "file", "x");
  Console console;
  console.MsgLineMax = 1000;
  const std::string module = (root / "module").string();
  EXPECT_EQ(OpenSourceFolder(module, module, true, console), nullptr);
  EXPECT_EQ(OpenSourceFolder(module, (root / "module" / "src").string(), true, console), nullptr);
  EXPECT_EQ(OpenSourceFolder(module, (root / "file" / "src").string(), true, console), nullptr);
  EXPECT_EQ(OpenSourceFolder(module, (root / "full").string(), false, console), nullptr);
  ASSERT_EQ(console.lines().size(), 4u);
  for (const ConsoleLine& l : console.lines()) EXPECT_EQ(l.colour, kRed);
  // Forced over files: each written one replaced at once, the rest kept,
  // and a yellow line says so.
  auto forced = OpenSourceFolder(module, (root / "full").string(), true, console);
  ASSERT_NE(forced, nullptr);
  EXPECT_EQ(console.lines().back().colour, kYellow);
  EXPECT_TRUE(forced->inPlace());
  forced->Write("module_x.py", "x = 1\n");
  EXPECT_EQ(ReadAll(root / "full" / "module_x.py"), "x = 1\n");
  forced.reset();
  EXPECT_EQ(ReadAll(root / "full" / "keep.txt"), "x");
}

// Every entry of a folder, hidden ones too.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SourceFolderTest, ANewFolderAppearsWholeOrNotAtAll) {
  load_test::TempFolder temp("source_folder_new");
  const fs::path root = temp.path();
  fs::create_directories(root / "module");
  fs::create_directories(root / "empty");
  Console console;
  const std::string module = (root / "module").string();
  for (const char* name : {"new/deep", "empty"}) {
    SCOPED_TRACE(name);
    const fs::path out = root / name;
    const std::vector<std::string> before = Entries(out.parent_path());
    // Finished: the folder is there with every file, nothing else beside it.
    auto folder = OpenSourceFolder(module, out.string(), false, console);
    ASSERT_NE(folder, nullptr);
    EXPECT_FALSE(folder->inPlace());
    folder->Write("module_a.py", "a = 1\n");
    folder->Write("module_b.py", "b = 2\n");
    EXPECT_FALSE(fs::exists(out / "module_a.py"));
    folder->Finish();
    EXPECT_EQ(Entries(out), (std::vector<std::string>{"module_a.py", "module_b.py"}));
    EXPECT_EQ(ReadAll(out / "module_b.py"), "b = 2\n");
    folder.reset();
    std::vector<std::string> after = before;
    if (std::find(after.begin(), after.end(), out.filename().string()) == after.end()) {
      after.push_back(out.filename().string());
    }
    std::sort(after.begin(), after.end());
    EXPECT_EQ(Entries(out.parent_path()), after);
    // Dropped unfinished: nothing appears, nothing is left beside it.
    fs::remove_all(out);
    fs::create_directories(out.parent_path());
    const std::vector<std::string> without = Entries(out.parent_path());
    folder = OpenSourceFolder(module, out.string(), false, console);
    ASSERT_NE(folder, nullptr);
    folder->Write("module_a.py", "a = 1\n");
    folder.reset();
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(Entries(out.parent_path()), without);
    fs::create_directories(root / "empty");
  }
}

// A module with only some files: a line per file written, one naming what
// the module lacks, the closing line; and a run stopped or failed half way.
TEST(SourceFolderTest, ConsoleLinesAndRunsThatStop) {
  load_test::TempFolder temp("source_folder_run");
  const fs::path root = temp.path();
  WriteAll(root / "skills.txt", "2\r\nskl_own Own 1 1 x\r\nskl_trade Trade 19 10 x\r\n");
  WriteAll(root / "info_pages.txt", "infopagesfile version 1\r\n0\r\n");
  WriteAll(root / "music.txt", "1\r\ntitle.ogg 0 x\r\n");
  const std::string module = root.string();
  const fs::path out = root.parent_path() / (root.filename().string() + "_out");
  fs::remove_all(out);
  {
    Console console;
    console.MsgLineMax = 2000;
    std::vector<int> steps;
    const DecompileOutcome outcome = DecompileObjectFiles(module, out.string(), false, console, [&](int done, int total) {
      steps.push_back(done);
      EXPECT_EQ(total, static_cast<int>(kObjectDecompileCount) + 1);
      return true;
    });
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.written, 2);
    EXPECT_EQ(outcome.refused, 1);  // music.txt's "x"
    EXPECT_EQ(steps.size(), kObjectDecompileCount + 1);
    EXPECT_EQ(Entries(out), (std::vector<std::string>{"module_info_pages.py", "module_skills.py"}));
    std::vector<ConsoleLine> lines = console.lines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], (ConsoleLine{"已写出module_skills.py：2条记录。", kWhite}));
    EXPECT_EQ(lines[1], (ConsoleLine{"module_music.py未写出。", kRed}));
    EXPECT_NE(std::find(lines.begin(), lines.end(), ConsoleLine{"已写出module_info_pages.py：0条记录。", kWhite}),
              lines.end());
    // The files the module lacks, info_pages.txt's neighbours among them,
    // are named on the line before the closing one; nothing else is left.
    const ConsoleLine& lacking = lines[lines.size() - 2];
    EXPECT_EQ(lacking.colour, kYellow);
    EXPECT_TRUE(lacking.text.starts_with("MOD中没有strings.txt、actions.txt")) << lacking.text;
    EXPECT_NE(lacking.text.find("、skins.txt、"), std::string::npos) << lacking.text;
    EXPECT_NE(lacking.text.find("、postfx.txt、variables.txt，"), std::string::npos) << lacking.text;
    EXPECT_EQ(lacking.text.find("info_pages.txt"), std::string::npos) << lacking.text;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const ConsoleLine& l) { return l.colour == kYellow; }), 1);
    EXPECT_EQ(lines.back(), (ConsoleLine{"导出源码未全部完成：2个文件写入" + out.string() + "，1个文件未写出。", kRed}));
  }
  fs::remove_all(out);
  {
    // Stopped after the first file: nothing appears.
    Console console;
    const DecompileOutcome outcome =
        DecompileObjectFiles(module, out.string(), false, console, [](int, int) { return false; });
    EXPECT_FALSE(outcome.finished);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(console.lines().back(), (ConsoleLine{"导出源码失败！" + out.string() + "中没有写出任何文件。", kRed}));
  }
  {
    // In place, a write that fails stops the run; the files written stay.
    fs::create_directories(out / "module_skills.py");
    WriteAll(out / "keep.txt", "x");
    Console console;
    const DecompileOutcome outcome = DecompileObjectFiles(module, out.string(), true, console);
    EXPECT_FALSE(outcome.finished);
    EXPECT_EQ(console.lines().back().text, "导出源码中止！" + out.string() + "中只有上面列出的已写出文件被替换。");
    EXPECT_EQ(ReadAll(out / "keep.txt"), "x");
  }
  fs::remove_all(out);
}

}  // namespace
}  // namespace torvane

namespace torvane {
namespace {

using Writer = std::string (*)(std::string_view, std::string_view, const DecompileContext&, int&);

// `writer` refuses `text` with the tool's error naming line `line` of the file.
void ExpectRefusedAt(Writer writer, const char* file, const std::string& text, const DecompileContext& context,
                     int line) {
  try {
    int records = 0;
    writer(file, text, context, records);
    ADD_FAILURE() << "accepted " << text;
  } catch (const TorvaneError& e) {
    EXPECT_NE(std::string(e.what()).find("第" + std::to_string(line) + "行）"), std::string::npos)
        << text << ": " << e.what();
  }
}

// Each file of blocks: its forms and its faults, over Native's data.
TEST(BlockDecompileTest, FormsAndFaultsOfEachFile) {
  const std::string module = (kNative).string();
  if (!fs::exists(kNative / "scripts.txt")) GTEST_SKIP() << "the real module is missing: " << module;
  int records = 0;
  const std::string one = "scriptsfile version 1\n1\nx -1\n 1 2133 2 144115188075856755 200 \n";
  try {
    DecompileScripts("scripts.txt", one, DecompileContext{}, records);
    ADD_FAILURE() << "decompiled without the module's data";
  } catch (const TorvaneError& e) {
    EXPECT_EQ(e.number(), kErrTypeMismatch);
  }
  SymbolTables tables;
  ASSERT_TRUE(LoadNative(tables));
  DecompileContext context;
  context.tables = &tables;

  // A plain script, a script with its number written as a float, an empty block.
  const std::string text =
      "scriptsfile version 1\n3\nx -1\n 1 2133 2 144115188075856755 200 \ny 0.500000\n 0 \nz -1\n 0 \n";
  const std::string source = DecompileScripts("scripts.txt", text, context, records);
  EXPECT_EQ(records, 3);
  EXPECT_NE(source.find("scripts = [\n"
                        "  (\"x\",\n"
                        "   [\n"
                        "    (assign,\"$g_player_luck\",200),\n"
                        "   ]),\n"
                        "  (\"y\", 0.5,\n"
                        "   []),\n"
                        "  (\"z\",\n"
                        "   []),\n"
                        "]\n"),
            std::string::npos)
      << source;

  // Triggers: the intervals as floats, then one block or two.
  const std::string simple = DecompileSimpleTriggers(
      "simple_triggers.txt", "simple_triggers_file version 1\r\n2\r\n-6.000000  0 \r\n1.000000  1 37 1 0 \r\n",
      context, records);
  EXPECT_EQ(records, 2);
  EXPECT_NE(simple.find("simple_triggers = [\n  (-6.0,\n   []),\n  (1.0,\n   [\n    (map_free,0),\n   ]),\n]\n"),
            std::string::npos)
      << simple;
  const std::string triggers = DecompileTriggers(
      "triggers.txt", "triggersfile version 1\n1\n0.100000 0.000000 100000000.000000  1 37 1 0  0 \n", context,
      records);
  EXPECT_NE(triggers.find("triggers = [\n  (0.1, 0.0, 100000000.0,\n   [\n    (map_free,0),\n   ],\n   []),\n]\n"),
            std::string::npos)
      << triggers;
  for (const char* bad : {"triggersfile version 1\n1\n0.1 0.0 1.0  1 37 1 0 \n",          // no second block
                          "triggersfile version 1\n1\n0.1 0.0 1.0  0  0 5\n",              // a token after them
                          "triggersfile version 1\n1\n0.1 0.0 x  0  0 \n",                 // no float
                          "triggersfile version 1\n1\n0.1 0.0 1.0  2 37 1 0  0 \n"}) {     // a block cut short
    EXPECT_THROW(DecompileTriggers("triggers.txt", bad, context, records), TorvaneError) << bad;
  }

  // Dialogs: the states by name, the text with its blanks, the voice-over only where there is one.
  context.dialogStates = {"start", "close_window", "x"};
  const std::string dialogs = DecompileDialogs(
      "conversation.txt",
      "dialogsfile version 2\n2\ndlga_start:x 4095 0  0 Hello_there  2  0 NO_VOICEOVER \n"
      "dlga_x:close_window 4096 2  0 NO_TEXT  1  1 37 1 0 vo_1 \n",
      context, records);
  EXPECT_EQ(records, 2);
  EXPECT_NE(dialogs.find("dialogs = [\n  [4095, \"start\",\n   [],\n   \"Hello there\", \"x\",\n   []],\n"
                         "  [4096, \"x\",\n   [],\n   \"\", \"close_window\",\n   [\n    (map_free,0),\n   ], \"vo_1\"],\n]\n"),
            std::string::npos)
      << dialogs;
  for (const char* bad : {"dialogsfile version 2\n1\ndlga_a:b 4095 3  0 Hi  1  0 NO_VOICEOVER \n",  // no state 3
                          "dialogsfile version 2\n1\nstart 4095 0  0 Hi  1  0 NO_VOICEOVER \n",    // no dlga_ id
                          "dialogsfile version 2\n1\ndlga_a:b 4095 0  0 Hi  1  0 \n"}) {          // no voice-over
    EXPECT_THROW(DecompileDialogs("conversation.txt", bad, context, records), TorvaneError) << bad;
  }

  // Menus: the raw ids, the texts with their blanks, the door only where one is named.
  const std::string menus = DecompileMenus(
      "menus.txt",
      "menusfile version 1\n 2\nmenu_Start 512 Hi_there none 0 1\n mno_go  0  Go_back  1 37 1 0  Door_1 \n"
      "menu_e 0 x none 0 0\n\n",
      context, records);
  EXPECT_EQ(records, 2);
  EXPECT_NE(menus.find("game_menus = [\n  (\"Start\", 512,\n   \"Hi there\",\n   \"none\",\n   [],\n   [\n"
                       "    (\"go\",\n     [],\n     \"Go back\",\n     [\n      (map_free,0),\n     ], \"Door 1\"),\n"
                       "   ]),\n  (\"e\", 0,\n   \"x\",\n   \"none\",\n   [],\n   []),\n]\n"),
            std::string::npos)
      << menus;
  for (const char* bad : {"menusfile version 1\n 1\nmenu_a 0 x none 0 1\n\n",                // an item short
                          "menusfile version 1\n 1\nmenu_a 0 x none 0 0\n mno_b  0  B  0  . \n",  // one too many
                          "menusfile version 1\n 1\nmenu_a-b 0 x none 0 0\n\n"}) {          // no name
    EXPECT_THROW(DecompileMenus("menus.txt", bad, context, records), TorvaneError) << bad;
  }

  // Presentations: flags and mesh as numbers, then the triggers, each record closed by two empty lines.
  const std::string presentations = DecompilePresentations(
      "presentations.txt", "presentationsfile version 1\n 1\nprsnt_P 1 53 1\n-60.000000  1 37 1 0 \n\n\n", context,
      records);
  EXPECT_NE(presentations.find("presentations = [\n  (\"P\", 1, 53,\n   [\n    (ti_on_presentation_load,\n     [\n"
                               "      (map_free,0),\n     ]),\n   ]),\n]\n"),
            std::string::npos)
      << presentations;
  EXPECT_THROW(DecompilePresentations("presentations.txt", "presentationsfile version 1\n 1\nprsnt_P 1 53 1\n\n\n",
                                      context, records),
               TorvaneError);

  // Items: the flags' names chosen by the item's type, bits no carried name
  // gives as a number, the stats with the helpers (hit points only where the
  // swing does not give them), a mesh name's blanks kept, an empty factions
  // list told from none by its empty line, a trigger with its event's name.
  const std::string items = DecompileItems(
      "item_kinds1.txt",
      "itemsfile version 3\n3\n"
      " itm_a A_b A_b 1  mesh_a 0  12582914 0 3 0 1.500000 100 0 0 0 0 16384 103 0 90 0 522 528\n 0\n0\n\n"
      " itm_cap Cap Cap 2  cap  0  hood 3458768911867052032  550829555724 0 10 3072 0.250000 90 30 0 0 0 0 0 0 0 0 0 0"
      "\n 0\n\n0\n\n"
      " itm_shield Shield Shield 1  s 0  7 4831838208 100 0 2.500000 100 0 1 0 0 2000 82 0 150 0 0 1\n 2\n 3 5\n1\n"
      "-50.000000  1 37 1 0 \n\n",
      context, records);
  EXPECT_EQ(records, 3);
  EXPECT_NE(items.find("items = [\n"
                       " [\"a\", \"A b\", [(\"mesh_a\", 0)], itp_type_one_handed_wpn|itp_primary|itp_secondary, 0, 3,\n"
                       "  weight(1.5)|spd_rtng(103)|weapon_length(90)|swing_damage(16, blunt)|thrust_damage(10, blunt), 0],\n"
                       " [\"cap\", \"Cap\", [(\"cap \", 0), (\"hood\", ixmesh_carry|imodbit_large_bag)], "
                       "itp_type_head_armor|itp_fit_to_head|549755813888, 0, 10,\n"
                       "  weight(0.25)|abundance(90)|head_armor(30), imodbit_fine|imodbit_well_made,\n"
                       "  [], []],\n"
                       " [\"shield\", \"Shield\", [(\"s\", 0)], itp_type_shield, itcf_carry_kite_shield, 100,\n"
                       "  weight(2.5)|body_armor(1)|hit_points(2000)|spd_rtng(82)|shield_width(150), 0,\n"
                       "  [\n   (ti_on_init_item,\n    [\n     (map_free,0),\n    ]),\n  ], [3, 5]],\n"
                       "]\n"),
            std::string::npos)
      << items;
  // Each fault names the item's line, or the line after it that is wrong.
  const std::string itemHead = "itemsfile version 3\n1\n";
  const std::string plain = " itm_a A A 1  m 0  2 0 3 0 1.500000 100 0 0 0 0 0 0 0 0 0 0 0\n";
  const struct {
    std::string text;
    int line;
  } itemFaults[] = {
      {itemHead + " itm_a A B 1  m 0  2 0 3 0 1.500000 100 0 0 0 0 0 0 0 0 0 0 0\n 0\n0\n\n", 3},  // two names
      {itemHead + " itm_A A A 1  m 0  2 0 3 0 1.500000 100 0 0 0 0 0 0 0 0 0 0 0\n 0\n0\n\n", 3},  // capitals
      {itemHead + " itm_a A A 2  m 0  2 0 3 0 1.500000 100 0 0 0 0 0 0 0 0 0 0 0\n 0\n0\n\n", 3},  // a mesh short
      {itemHead + " itm_a A A 1  m 0  2 0 3 0 1.300000 100 0 0 0 0 0 0 0 0 0 0 0\n 0\n0\n\n", 3},  // no quarter
      {itemHead + " itm_a A A 1  m 0  2 0 3 0 1.500000 0 0 0 0 0 0 0 0 0 0 0 0\n 0\n0\n\n", 3},    // abundance 0
      {itemHead + " itm_a A A 1  m 0  2 0 3 0 1.500000 100 0 0 0 0 1024 0 0 0 0 0 0\n 0\n0\n\n", 3},  // hp, no swing
      {itemHead + " itm_a A A 1  m 0  2 0 3 0 1.500000 100 0 0 0 0 0 0 0 0 0 0 1024\n 0\n0\n\n", 3},  // too wide
      {itemHead + " itm_a A A 1  m 0  2 0 03 0 1.500000 100 0 0 0 0 0 0 0 0 0 0 0\n 0\n0\n\n", 3},  // "03"
      {itemHead + " itm_a A A 1  m 0  2 0 3 0 1.500000 100 0 0 0 0 0 0 0 0 0 0 0 \n 0\n0\n\n", 3},  // a blank more
      {itemHead + " itm_a A A 1  m 0  2 0 3 0 1.500000 100 0 0 0 0 0 0 0 0 0 0\n 0\n0\n\n", 3},    // a stat short
      {itemHead + plain + " 2\n 3\n0\n\n", 5},                                                    // a faction short
      {itemHead + plain + "0\n0\n\n", 4},                                                          // no factions count
      {itemHead + plain + " 0\n1\n-50.000000  2 37 1 0 \n\n", 6},                                   // a block cut short
      {itemHead + plain + " 0\n0\n", 6},                                                            // no empty line
  };
  for (const auto& f : itemFaults) {
    ExpectRefusedAt(DecompileItems, "item_kinds1.txt", f.text, context, f.line);
  }

  // Mission templates: the flags and the type by the header's names, the
  // description with its blanks, each spawn record a tuple, triggers as in
  // triggers.txt; a template without records has its trigger count on the
  // records' line.
  const std::string missions = DecompileMissionTemplates(
      "mission_templates.txt",
      "missionsfile version 1\r\n 2\r\nmst_m_1 m_1 65554  8\r\nFight_it_out \r\n\r\n"
      "2 0 4100 256 17 1 2  159 158 \r\n4 1537 0 32 3 0  \r\n1\r\n"
      "1.000000 0.000000 100000000.000000  0  1 37 1 0 \r\n\r\n\r\n"
      "mst_e e 4210689  11\r\n \r\n\r\n0 0\r\n\r\n\r\n",
      context, records);
  EXPECT_EQ(records, 2);
  EXPECT_NE(missions.find("mission_templates = [\n"
                          "  (\"m_1\", mtf_battle_mode|mtf_commit_casualties|mtf_synch_inventory, charge,\n"
                          "   \"Fight it out\",\n"
                          "   [\n"
                          "    (0, mtef_scene_source|mtef_team_0, af_override_horse, aif_start_alarmed|1, 1, [159, 158]),\n"
                          "    (4, mtef_leader_only|mtef_enemy_party, 0, 32, 3, []),\n"
                          "   ],\n"
                          "   [\n"
                          "    (1.0, 0.0, 100000000.0,\n"
                          "     [],\n"
                          "     [\n"
                          "      (map_free,0),\n"
                          "     ]),\n"
                          "   ]),\n"
                          "  (\"e\", mtf_arena_fight|xsize(4)|ysize(1), 11,\n"
                          "   \"\",\n"
                          "   [],\n"
                          "   []),\n"
                          "]\n"),
            std::string::npos)
      << missions;
  // Each fault of a template, by the line it stands on; the compiler writes
  // none of these.
  const struct {
    const char* head;
    const char* description;
    const char* records;
    const char* end;
    int line;
  } missionFaults[] = {
      {"mst_A A 0  -1", "x ", "0 0", "\n\n", 3},          // an id the compiler lower-cases
      {"mst_a b 0  -1", "x ", "0 0", "\n\n", 3},          // a name that is not the id
      {"mst_a a 0 -1", "x ", "0 0", "\n\n", 3},           // one blank before the type
      {"mst_a a 02  -1", "x ", "0 0", "\n\n", 3},         // a number Python cannot read
      {"mst_a a 0  -1", "x y ", "0 0", "\n\n", 4},        // a blank the compiler makes "_"
      {"mst_a a 0  -1", "x", "0 0", "\n\n", 4},           // no blank after the description
      {"mst_a a 0  -1", "x ", "1 0 0 0 0 1 9  1 2 3 4 5 6 7 8 9 \n0", "\n\n", 6},  // nine overrides
      {"mst_a a 0  -1", "x ", "1 0 0 0 0 1 1 7 \n0", "\n\n", 6},  // one blank before the overrides
      {"mst_a a 0  -1", "x ", "1 0 0 0 0 1 2  7 \n0", "\n\n", 6},  // an override short
      {"mst_a a 0  -1", "x ", "2 0 0 0 0 1 0  \n0", "\n\n", 7},    // a record short
      {"mst_a a 0  -1", "x ", "0 many", "\n\n", 6},                // no trigger count
      {"mst_a a 0  -1", "x ", "0 1\n1.0 0.0 0.0  0 ", "\n\n", 7},  // one block of two
      {"mst_a a 0  -1", "x ", "0 0", "\n", 8},                     // the template's empty line missing
  };
  for (const auto& f : missionFaults) {
    const std::string bad = std::string("missionsfile version 1\n 1\n") + f.head + "\n" + f.description + "\n\n" +
                            f.records + "\n" + f.end;
    ExpectRefusedAt(DecompileMissionTemplates, "mission_templates.txt", bad, context, f.line);
  }

  // Scene props, map icons and tableaus: each form as its source; each
  // record the compiler could not have written refused at its line.
  for (const RecordForms& f : kRecordForms) {
    const std::string source = f.decompile(f.compiledFile, f.text, context, records);
    EXPECT_NE(source.find(f.source), std::string::npos) << source;
  }
  const struct {
    std::string (*decompile)(std::string_view, std::string_view, const DecompileContext&, int&);
    const char* text;
    int line;
  } recordFaults[] = {
      {DecompileSceneProps, "scene_propsfile version 1\n 1\nspr_a 0 1 m 0 0\n\n\n", 3},     // hit points not the flags'
      {DecompileSceneProps, "scene_propsfile version 1\n 1\nspr_a 0 0 m x 0 0\n\n\n", 3},   // a blank in a raw name
      {DecompileSceneProps, "scene_propsfile version 1\n 1\nspr_a-b 0 0 m 0 0\n\n\n", 3},   // no name
      {DecompileSceneProps, "scene_propsfile version 1\n 1\nspr_a x 0 m 0 0\n\n\n", 3},     // no flags
      {DecompileSceneProps, "scene_propsfile version 1\n 1\nspr_a 0 0 m 0 0\n\n", 5},       // an empty line short
      {DecompileSceneProps, "scene_propsfile version 1\n 1\nspr_a 0 0 m 0 1\n-40.000000  2 37 1 0 \n\n\n", 4},
      {DecompileSceneProps, "scene_propsfile version 1\n 2\nspr_a 0 0 m 0 0\n\n\n", 6},     // a record short
      {DecompileMapIcons, "map_icons_file version 1\n1\na 0 m 0.3 0 0 0.000000 0 0\n\n\n", 3},  // offsets of two forms
      {DecompileMapIcons, "map_icons_file version 1\n1\na 0 m 0.3 0 0 0 0\n\n\n", 3},           // a field short
      {DecompileMapIcons, "map_icons_file version 1\n1\na 0 m 0.3 x 0 0 0 0\n\n\n", 3},         // no sound
      {DecompileMapIcons, "map_icons_file version 1\n1\na 0 m 0.3 0 0 0 0 1\n-70.000000  0 \n\n", 6},
      {DecompileTableauMaterials, "1\ntab_a 0 m 1 2 3 4 5 6  0 \n", 2},                        // two blanks
      {DecompileTableauMaterials, "1\ntab_a 0 m 1 2 3 4 5\n", 2},                              // a field short
      {DecompileTableauMaterials, "1\ntab_a 0 m 1 x 3 4 5 6 0 \n", 2},                         // no height
      {DecompileTableauMaterials, "1\ntab_a 0 m 1 2 3 4 5 6 0 7\n", 2},                        // a token after the block
      {DecompileTableauMaterials, "1\ntb_a 0 m 1 2 3 4 5 6 0 \n", 2},                          // no tab_ id
      {WriterOf("info_pages.txt"), "infopagesfile version 1\n1\nip_a A b c\n", 3},             // a blank in the text
      {WriterOf("info_pages.txt"), "infopagesfile version 1\n1\nip_a A\n", 3},                 // no text
      {WriterOf("info_pages.txt"), "infopagesfile version 1\n1\nip_a-b A b\n", 3},             // no name
      {WriterOf("info_pages.txt"), "infopagesfile version 1\n1 \nip_a A b\n", 2},              // a blank after the count
      {WriterOf("info_pages.txt"), "infopagesfile version 1\n2\nip_a A b\n", 4},               // a record short
      {WriterOf("info_pages.txt"), "infopagesfile version 1\n1\nip_a A b\nip_b B c\n", 4},    // one more
      {WriterOf("postfx.txt"), "postfx_paramsfile version 1\n1\npfx_a 0 0  1.5 0.000000 0.000000 0.000000  "
                               "0.000000 0.000000 0.000000 0.000000  0.000000 0.000000 0.000000 0.000000\n", 3},  // no %f
      {WriterOf("postfx.txt"), "postfx_paramsfile version 1\n1\npfx_a 0 0 0.000000 0.000000 0.000000 0.000000  "
                               "0.000000 0.000000 0.000000 0.000000  0.000000 0.000000 0.000000 0.000000\n", 3},  // one blank
      {WriterOf("postfx.txt"), "postfx_paramsfile version 1\n2\npfx_a 0 0  0.000000 0.000000 0.000000 0.000000  "
                               "0.000000 0.000000 0.000000 0.000000  0.000000 0.000000 0.000000\n"
                               "pfx_b 0 0  0.000000 0.000000 0.000000 0.000000  "
                               "0.000000 0.000000 0.000000 0.000000  0.000000 0.000000 0.000000 0.000000\n", 3},  // one short
      {WriterOf("postfx.txt"), "postfx_paramsfile version 1\n1\npfx_a x 0  0.000000 0.000000 0.000000 0.000000  "
                               "0.000000 0.000000 0.000000 0.000000  0.000000 0.000000 0.000000 0.000000\n", 3},  // no flags
      {WriterOf("skins.txt"), "skins_file version 1\n17\n", 2},  // more than the compiler writes
      {WriterOf("skins.txt"), "skins_file version 1\n1\na 0\n b c d\n h 0 \n0\n\n 0\n\n 0 \n 0 \n 0 \n 0 \n s 1.5 \n0 0\n0\n\n",
       14},  // a scale "%f" does not write
      {WriterOf("skins.txt"), "skins_file version 1\n1\na 0\n b c d\n h 1 skinkey_y 1 0 0.000000 0.000000 x \n"
                              "0\n\n 0\n\n 0 \n 0 \n 0 \n 0 \n s 1.000000 \n0 0\n0\n\n", 5},  // a key's id not its name's
      {WriterOf("skins.txt"), "skins_file version 1\n1\na 0\n b c d\n h 0 \n0\n 0\n\n 0 \n 0 \n 0 \n 0 \n s 1.000000 \n0 0\n0\n\n",
       7},  // the empty line after the hair meshes missing
      {WriterOf("skins.txt"), "skins_file version 1\n1\na 0\n b c d\n h 0 \n0\n\n 0\n\n 0 \n 0 \n 1  f x 0 0 \n 0 \n s 1.000000 \n0 0\n0\n\n",
       3},  // no colour: the skin is refused at its first line
      {WriterOf("skins.txt"), "skins_file version 1\n1\na 0\n b c d\n h 0 \n0\n\n 0\n\n 0 \n 0 \n 0 \n 0 \n s 1.000000 \n0 0\n1\n"
                              "1.000000 1 0 \n", 17},  // the empty line before the constraints missing
  };
  for (const auto& f : recordFaults) {
    ExpectRefusedAt(f.decompile, "x.txt", f.text, context, f.line);
  }

  // Each fault names the line it stands on.
  const struct {
    const char* text;
    int line;
  } faults[] = {
      {"scriptsfile version 2\n0\n", 1},
      {"scriptsfile version 1\nmany\n", 2},
      {"scriptsfile version 1\n1\nX -1\n 0 \n", 3},        // an id the compiler lower-cases
      {"scriptsfile version 1\n1\nx\n 0 \n", 3},           // no number after the id
      {"scriptsfile version 1\n1\nx high\n 0 \n", 3},      // no float
      {"scriptsfile version 1\n1\nx -1\n 1 2133 3 1 \n", 4},  // fewer operands than counted
      {"scriptsfile version 1\n2\nx -1\n 0 \n", 5},        // a record short
  };
  for (const auto& f : faults) {
    ExpectRefusedAt(DecompileScripts, "scripts.txt", f.text, context, f.line);
  }
}

}  // namespace
}  // namespace torvane
