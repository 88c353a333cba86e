/*
 * Checks the folder lookups against the running test program and against fixed paths. The data
 * folder cases compare text alone, while the configuration cases call the real lookup, outside
 * Windows after EnvVar has put known values in the process environment. Each EnvVar undoes its
 * change when its scope ends, so the blocks do not affect one another.
 */
#include "support/program_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace torvane {
namespace {

#ifdef _WIN32
// Must match the file name of the built test program, since the first test looks for it on disk.
constexpr const char* kThisExecutable = "torvane_core_tests.exe";
#else
constexpr const char* kThisExecutable = "torvane_core_tests";
#endif

TEST(ProgramFolder, IsTheFolderOfThisExecutable) {
  const std::string folder = ProgramFolder();
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / kThisExecutable)) << folder;
#ifdef _WIN32
  EXPECT_EQ(folder.find('/'), std::string::npos) << folder;  // a Windows path, as Windows writes it
  EXPECT_EQ(folder.substr(1, 2), ":\\") << folder;
#endif
}

TEST(ProgramFolder, TheDataFolderIsShareTorvaneBesideBin) {
#ifdef _WIN32
  EXPECT_EQ(InstalledDataFolder("C:\\Torvane\\bin"), "C:\\Torvane\\share\\torvane");
  EXPECT_EQ(InstalledDataFolder("D:\\工具\\bin"), "D:\\工具\\share\\torvane");
#else
  EXPECT_EQ(InstalledDataFolder("/opt/torvane/bin"), "/opt/torvane/share/torvane");
  EXPECT_EQ(InstalledDataFolder("/scratch/usr/bin"), "/scratch/usr/share/torvane");
#endif
}

#ifdef _WIN32
TEST(ProgramFolder, TheUserConfigFolderIsInLocalAppData) {
  const std::string folder = UserConfigFolder();
  EXPECT_EQ(folder.substr(1, 2), ":\\") << folder;
  EXPECT_NE(folder.find("\\Torvane"), std::string::npos) << folder;
}
#else

// Holds an environment variable at a value, or unset for null, until destruction. Only the name's
// pointer is kept, so the name must outlive the object.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    // Copied before the change, because setenv may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~EnvVar() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ProgramFolder, TheUserConfigFolderFollowsXdgThenHome) {
  {
    EnvVar xdg("XDG_CONFIG_HOME", "/x/conf");
    EnvVar home("HOME", "/home/u");
    EXPECT_EQ(UserConfigFolder(), "/x/conf/Torvane");
  }
  {
    EnvVar xdg("XDG_CONFIG_HOME", "relative");  // not absolute: ignored, as the toolkit does
    EnvVar home("HOME", "/home/u");
    EXPECT_EQ(UserConfigFolder(), "/home/u/.config/Torvane");
  }
  EnvVar xdg("XDG_CONFIG_HOME", nullptr);
  EnvVar home("HOME", nullptr);
  EXPECT_EQ(UserConfigFolder(), "");
}
#endif

}  // namespace
}  // namespace torvane
