#include "support/program_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace torvane {
namespace {

TEST(ProgramFolder, IsTheFolderOfThisExecutable) {
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(ProgramFolder()) / "torvane_core_tests"));
}

TEST(ProgramFolder, TheDataFolderIsShareTorvaneBesideBin) {
  EXPECT_EQ(InstalledDataFolder("/opt/torvane/bin"), "/opt/torvane/share/torvane");
  EXPECT_EQ(InstalledDataFolder("/scratch/usr/bin"), "/scratch/usr/share/torvane");
}

class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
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

}  // namespace
}  // namespace torvane
