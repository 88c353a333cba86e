#ifndef TORVANE_MODDATA_LOAD_TEST_SUPPORT_H_
#define TORVANE_MODDATA_LOAD_TEST_SUPPORT_H_

// What the load tests share: a temporary folder that disappears with the
// test, a program folder with the shipped companion files, a console that
// keeps every line, and reading a file's bytes.

#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <grp.h>
#include <sys/wait.h>
#endif

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/console.h"
#include "support/errors.h"
#include "support/utf8_path.h"

namespace torvane::load_test {

namespace fs = std::filesystem;

inline std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

class TempFolder {
 public:
  explicit TempFolder(const std::string& tag) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() /
            ("torvane_" + tag + "_" + std::to_string(::getpid()) + "_" +
             (info != nullptr ? info->name() : "x"));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const fs::path& path() const { return path_; }
  // The tool's paths are UTF-8, whatever the temporary folder's characters.
  std::string str() const { return PathUtf8(path_); }
  // The folder followed by "/", the way ModPath is held.
  std::string withSlash() const { return PathUtf8(path_) + "/"; }
  std::string Write(const std::string& name, const std::string& bytes) const {
    WriteBytes(path_ / Utf8Path(name), bytes);
    return PathUtf8(path_ / Utf8Path(name));
  }

 private:
  fs::path path_;
};

inline const char* const kCompanionFiles[] = {"header_operations_dic.py", "slot_code.py",
                                              "Module_constants.py"};

// A program folder holding the companion files as the build ships them.
inline void CopyCompanions(const TempFolder& program) {
  for (const char* name : kCompanionFiles) {
    fs::copy_file(fs::path(TORVANE_SOURCE_DIR) / "resources" / name, program.path() / name,
                  fs::copy_options::overwrite_existing);
  }
}

// A console that keeps every line printed to it.
inline Console KeepingConsole() {
  Console console;
  console.MsgLineMax = 1 << 20;
  return console;
}

inline std::vector<std::string> Texts(const Console& console) {
  std::vector<std::string> out;
  for (const ConsoleLine& line : console.lines()) out.push_back(line.text);
  return out;
}

// The number of the TorvaneError `f` throws, 0 when it throws none.
template <typename F>
int ErrorNumberOf(F&& f) {
  try {
    f();
  } catch (const TorvaneError& e) {
    return e.number();
  }
  return 0;
}

// Runs `check` where `folder` cannot be written: with its write bits taken
// away, and, since root writes through any mode bits, in a child process that
// has given up root. Returns "" when `check` held, else what went wrong; sets
// `skipped` when the folder could not be made read-only here.
inline std::string WithReadOnlyFolder(const fs::path& folder, const std::function<bool()>& check,
                                      bool& skipped) {
#ifdef _WIN32
  // Rights on Windows are ACLs that a test cannot take from itself here.
  (void)folder;
  (void)check;
  skipped = true;
  return {};
#else
  skipped = false;
  const fs::perms writeBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  fs::permissions(folder, writeBits, fs::perm_options::remove);
  struct Restore {
    const fs::path& folder;
    ~Restore() { fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add); }
  } restore{folder};
  const auto writable = [&] { return ::access(folder.c_str(), W_OK) == 0; };
  if (::geteuid() != 0) {
    if (writable()) {
      skipped = true;
      return {};
    }
    return check() ? std::string() : "the check failed in a read-only folder";
  }
  const pid_t child = ::fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    ::_exit(writable() ? 2 : check() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return "the child process did not end";
  switch (WEXITSTATUS(status)) {
    case 0: return {};
    case 2: return "the folder stayed writable without root";
    case 3: skipped = true; return {};
    default: return "the check failed in a read-only folder";
  }
#endif
}

// A small module: a record or two per file, in the files' own formats, as
// the readers take them at their loosest.
inline const std::pair<const char*, const char*> kSmallModule[] = {
    {"module.ini", "module_name = Small\r\n"},
    {"troops.txt", "troopsfile version 2\r\n2 \r\ntrp_player Player Player 0\r\n  -1 0 \r\ntrp_guard Guard Guards 0\r\n"},
    {"item_kinds1.txt", "itemsfile version 3\r\n1\r\n itm_sword Sword Swords 1\r\n 0\r\n"},
    {"parties.txt", "partiesfile version 1\r\n1 1\r\n 1 0 0 p_main_party Main_Party 0\r\n0.000000\r\n"},
    {"party_templates.txt", "partytemplatesfile version 1\r\n1\r\npt_none none 2 0\r\n"},
    {"meshes.txt", "1\r\nmesh_pic 0 pic 0.0\r\n"},
    {"factions.txt", "factionsfile version 1\r\n2\r\nfac_no_faction No 0 1 \r\n 0.0 \r\n0 fac_kingdom_1 K 0 1 \r\n 0.1 \r\n0 "},
    {"scripts.txt", "scriptsfile version 1\r\n1\r\ngame_start -1\r\n 1 2133 2 144115188075855872 0 \r\n"},
    {"music.txt", "1\r\ntitle.ogg 0 0\r\n"},
    {"strings.txt", "stringsfile version 1\r\n1\r\nstr_yes Yes.\r\n"},
    {"quick_strings.txt", "1\r\nqstr_Next Next\r\n"},
    {"variables.txt", "gold\r\n"},
    {"map_icons.txt", "map_icons_file version 1\r\n1\r\ntown 0 town 0.3 1 0.2 0\r\n"},
    {"scenes.txt", "scenesfile version 1\r\n 1\r\nscn_town town 0\r\n"},
    {"scene_props.txt", "scene_propsfile version 1\r\n 1\r\nspr_chest 0 0 chest\r\n"},
    {"tableau_materials.txt", "1\r\ntab_banner 0 x\r\n"},
    {"presentations.txt", "presentationsfile version 1\r\n 1\r\nprsnt_credits 1 0 0\r\n"},
    {"quests.txt", "questsfile version 1\r\n1\r\nqst_deliver 送信 2 \r\n"},
    {"sounds.txt", "soundsfile version 3\r\n1\r\n click.ogg 0\r\n1\r\nsnd_click 0 1 0 0\r\n"},
    {"menus.txt", "menusfile version 1\r\n 1\r\nmenu_start 0 Welcome none\r\n"},
    {"mission_templates.txt", "missionsfile version 1\r\n 1\r\nmst_town town 0 -1\r\n"},
    {"skills.txt", "2\r\nskl_own Own 1 1 x\r\nskl_trade Trade 19 10 x\r\n"},
    {"actions.txt", "1\r\n stand 0 1  1\r\n"},
    {"particle_systems.txt", "particle_systemsfile version 1\r\n1\r\npsys_rain 274 prtcl\r\n"},
};

inline void WriteSmallModule(const TempFolder& module) {
  for (const auto& [name, bytes] : kSmallModule) module.Write(name, bytes);
}

}  // namespace torvane::load_test

#endif  // TORVANE_MODDATA_LOAD_TEST_SUPPORT_H_
