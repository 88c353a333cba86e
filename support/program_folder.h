#ifndef TORVANE_SUPPORT_PROGRAM_FOLDER_H_
#define TORVANE_SUPPORT_PROGRAM_FOLDER_H_

#include <string>

namespace torvane {

// The folder that holds the running executable, without a trailing separator.
// The companion files and Module_path.ini live there in a build folder or a
// portable copy.
std::string ProgramFolder();

// The installed data folder for a program in `programFolder`: share/torvane
// under the install prefix, found from the program's own place so that an
// installed tree works wherever it is unpacked.
std::string InstalledDataFolder(const std::string& programFolder);

// The user's configuration folder for Torvane, as the window's toolkit names
// it: $XDG_CONFIG_HOME/Torvane, else ~/.config/Torvane; empty when neither
// variable is set. On Windows the local application data folder's Torvane
// (C:\Users\NAME\AppData\Local\Torvane).
std::string UserConfigFolder();

}  // namespace torvane

#endif  // TORVANE_SUPPORT_PROGRAM_FOLDER_H_
