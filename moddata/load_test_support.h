#ifndef TORVANE_MODDATA_LOAD_TEST_SUPPORT_H_
#define TORVANE_MODDATA_LOAD_TEST_SUPPORT_H_

// What the load tests share: a temporary folder that disappears with the
// test, a program folder with the shipped companion files, a console that
// keeps every line, and reading a file's bytes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/console.h"
#include "support/errors.h"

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
  std::string str() const { return path_.string(); }
  // The folder followed by "/", the way ModPath is held.
  std::string withSlash() const { return path_.string() + "/"; }
  std::string Write(const std::string& name, const std::string& bytes) const {
    WriteBytes(path_ / name, bytes);
    return (path_ / name).string();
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

}  // namespace torvane::load_test

#endif  // TORVANE_MODDATA_LOAD_TEST_SUPPORT_H_
