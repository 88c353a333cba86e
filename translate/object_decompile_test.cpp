#include "translate/object_decompile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/console.h"
#include "support/errors.h"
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
    written_ = DecompileObjectFiles(kNative.string(), (root_ / "src").string(), false, console);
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
  static bool RunStep(const std::string& step) {
    const std::string command = "cd '" + (root_ / "compiler" / "ms").string() + "' && MS_EXPORT_DIR='" +
                                (root_ / "out").string() + "/' python3 ../py2run.py " + step + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }

  static inline std::string skip_;
  static inline fs::path root_;
  static inline int written_ = 0;
  static inline bool built_ = false;
  static inline std::vector<ConsoleLine> lines_;
};

TEST_F(CompilerRoundTrip, NativeComesBackByteForByte) {
  ASSERT_TRUE(built_) << "the compiler refused the decompiled source; see " << (root_ / "build.log");
  EXPECT_EQ(written_, static_cast<int>(kObjectDecompileCount) + 1);
  std::vector<std::string> files{"variables.txt"};
  for (const ObjectDecompileRow& row : ObjectDecompileRows()) files.push_back(row.compiledFile);
  for (const std::string& file : files) {
    const std::string native = ReadAll(kNative / file);
    const std::string built = ReadAll(root_ / "out" / file);
    EXPECT_TRUE(native == built) << file << " differs, first at " << FirstDifference(native, built);
  }
  // One white line per file, with its record count.
  ASSERT_FALSE(lines_.empty());
  EXPECT_NE(std::find(lines_.begin(), lines_.end(), ConsoleLine{"已写出module_troops.py：1072条记录。", kWhite}),
            lines_.end());
}

// Records the reader accepts but that differ from Native: each is either
// written as source the compiler's own step accepts, or refused with the
// line of the fault.
TEST_F(CompilerRoundTrip, MutatedRecordsCompileOrAreRefusedWithTheirLine) {
  ASSERT_TRUE(built_);
  struct Case {
    const char* file;
    const char* from;   // replaced once in Native's file
    const char* to;
    int refusedLine;    // 0: must compile
  } cases[] = {
      {"strings.txt", "str_no_string NO_STRING!", "str_no_string NO\"STRING\\\x01\xe4", 0},
      {"strings.txt", "str_yes ", "str_y=1s ", 5},
      {"strings.txt", "str_yes ", "str_Yes ", 5},
      {"strings.txt", "str_yes ", "str_y-s ", 5},
      {"skills.txt", "skl_trade Trade 19", "skl_trade Trade x", 2},
      {"music.txt", "cant_find_this.ogg 0 0", "cant_find_this.ogg 1 0", 2},
      {"music.txt", "cant_find_this.ogg 0 0", "bad-name!.ogg 4 4", 0},
      {"meshes.txt", "mesh_pic_bandits 0 pic_bandits 0.000000", "mesh_pic_bandits 0 pic_bandits nan", 2},
      {"quests.txt", "qst_deliver_message ", "qst_deliver message ", 3},
      {"factions.txt", "fac_commoners", "fac_Commoners", 5},
      {"factions.txt", " 0.900000  0.000000 ", " 0.900000  0.200000 ", 3},
      {"factions.txt", "fac_no_faction No_Faction 0", "fac_no_faction No_Faction 1", 0},
      {"party_templates.txt", "pt_none none 2 0 1 7 -1 -1", "pt_none none 2 0 1 7 -1 5 0 1 0 -1", 3},
      {"party_templates.txt", "pt_none none 2 0 1 7", "pt_none none 9999999999 0 1 7", 0},
      {"parties.txt", " 1 0 0 p_main_party", " 1 0 1 p_main_party", 3},
      {"sounds.txt", "snd_click 769 1 0 0", "snd_click 769 1 1 0", 370},
      {"sounds.txt", "snd_click 769 1 0 0", "snd_click 769 1 0 7", 0},
      {"troops.txt", "trp_player Player Player", "trp_player Pl'ayer Player", 0},
      {"troops.txt", "trp_player Player Player", "trp_pla,yer Player Player", 3},
      {"scenes.txt", "scn_random_scene random_scene", "scn_random_scene Random_scene", 0},
      {"scenes.txt", "scn_random_scene random_scene", "scn_random_scene random-scene", 0},
      {"scenes.txt", "scn_random_scene random_scene", "scn_random_scene random_sc!ne", 3},
      {"particle_systems.txt", "psys_game_rain", "psys_game rain", 3},
      {"actions.txt", " stand ", " st.and ", 2},
  };
  const fs::path ms = root_ / "compiler" / "ms";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.to);
    std::string text = ReadAll(kNative / c.file);
    const std::size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::strlen(c.from), c.to);
    const ObjectDecompileRow* row = nullptr;
    for (const ObjectDecompileRow& r : ObjectDecompileRows()) {
      if (std::string_view(r.compiledFile) == c.file) row = &r;
    }
    ASSERT_NE(row, nullptr);
    DecompileContext context;
    context.troopIds = ReadTroopIds(ReadAll(kNative / "troops.txt"));
    int records = 0;
    try {
      const std::string source = row->decompile(c.file, text, context, records);
      EXPECT_EQ(c.refusedLine, 0) << "written, not refused";
      const std::string saved = ReadAll(ms / row->sourceFile);
      WriteAll(ms / row->sourceFile, source);
      std::string step = std::string("process_") + (row->sourceFile + 7);
      if (step == "process_animations.py") step = "process_animations.py";
      else if (step == "process_particle_systems.py") step = "process_particle_sys.py";
      else if (step == "process_party_templates.py") step = "process_party_tmps.py";
      EXPECT_TRUE(RunStep(step)) << "the compiler refused the written source";
      WriteAll(ms / row->sourceFile, saved);
    } catch (const TorvaneError& e) {
      EXPECT_EQ(e.number(), kErrTypeMismatch);
      EXPECT_NE(std::string(e.what()).find(std::string(c.file) + " 第" + std::to_string(c.refusedLine) + "行"),
                std::string::npos)
          << e.what();
    }
  }
}

TEST(SourceFolderTest, RefusesTheModuleFolderAndAFullFolderUnlessForced) {
  const fs::path root = fs::temp_directory_path() / ("torvane_source_folder_" + std::to_string(std::rand()));
  fs::create_directories(root / "module");
  fs::create_directories(root / "full");
  WriteAll(root / "full" / "keep.txt", "x");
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
  auto forced = OpenSourceFolder(module, (root / "full").string(), true, console);
  ASSERT_NE(forced, nullptr);
  forced->Write("module_x.py", "x = 1\n");
  EXPECT_EQ(ReadAll(root / "full" / "module_x.py"), "x = 1\n");
  auto fresh = OpenSourceFolder(module, (root / "new" / "deep").string(), false, console);
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fs::is_directory(root / "new" / "deep"));
  // A module without the file: named, its module file left to the user.
  EXPECT_EQ(DecompileObjectFiles(module, *fresh, console), 0);
  EXPECT_EQ(console.lines().back().colour, kRed);
  fs::remove_all(root);
}

}  // namespace
}  // namespace torvane
