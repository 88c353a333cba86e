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

}  // namespace torvane::load_test

#endif  // TORVANE_MODDATA_LOAD_TEST_SUPPORT_H_
