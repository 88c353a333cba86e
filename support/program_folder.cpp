#include "support/program_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef TORVANE_DATA_FROM_BIN
#define TORVANE_DATA_FROM_BIN "../share/torvane"
#endif

namespace torvane {

std::string ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path(ec).string();
  return exe.parent_path().string();
}

std::string InstalledDataFolder(const std::string& programFolder) {
  return (std::filesystem::path(programFolder) / TORVANE_DATA_FROM_BIN).lexically_normal().string();
}

std::string UserConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/Torvane";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/Torvane";
  return {};
}

}  // namespace torvane
