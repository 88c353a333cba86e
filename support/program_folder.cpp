/*
 * Gets the executable's and the user's folders from the platform layer, and works out the data
 * folder from a path.
 */
#include "support/program_folder.h"

#include "support/platform.h"
#include "support/utf8_path.h"

#ifndef TORVANE_DATA_FROM_BIN
#define TORVANE_DATA_FROM_BIN "../share/torvane"
#endif

namespace torvane {

std::string ProgramFolder() { return platform::ExecutableFolder(); }

std::string InstalledDataFolder(const std::string& programFolder) {
  // Normalising is textual, so the ".." cancels "bin" even when the folder does not exist.
  return PathUtf8((Utf8Path(programFolder) / TORVANE_DATA_FROM_BIN).lexically_normal());
}

std::string UserConfigFolder() { return platform::UserConfigFolder(); }

}  // namespace torvane
