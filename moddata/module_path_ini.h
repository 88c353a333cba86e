#ifndef TORVANE_MODDATA_MODULE_PATH_INI_H_
#define TORVANE_MODDATA_MODULE_PATH_INI_H_

#include <optional>
#include <string>
#include <string_view>

namespace torvane {

// Module_path.ini, the user's choice of module for the next start: line 1 the
// module root, line 2 the module list's text (the module's folder name), each
// ended by CR LF, in GBK (in UTF-8 after a byte-order mark where GBK cannot
// hold the text). The window reads it at start; a successful load of
// the window writes it. It lives beside the program where that folder can be
// written (a portable copy), else in the user's configuration folder (an
// installed copy); the window's other settings follow it.

inline constexpr char kModulePathIniFile[] = "Module_path.ini";
// A choice a distributed copy ships beside the program (the portable folder's
// example module), in the same format. It is only a default: the user's own
// Module_path.ini, wherever it is kept, wins over it, and nothing writes it.
inline constexpr char kDefaultModulePathIniFile[] = "Module_path.default.ini";

struct RememberedModule {
  std::string modRootPath;
  std::string moduleName;
};

// The folder the window writes its settings to: `programFolder` when it can
// be written, else `userConfigFolder` (which need not exist yet). An empty
// `userConfigFolder` leaves the program folder.
std::string SettingsFolderToWrite(const std::string& programFolder, const std::string& userConfigFolder);

// The folder whose `fileName` the window reads at start: the program folder's
// file wins wherever it is an ordinary file, else the user's configuration
// folder's.
std::string SettingsFolderToRead(const std::string& programFolder, const std::string& userConfigFolder,
                                 std::string_view fileName);

// The file's bytes for a module root and a module list text.
std::string ModulePathIniBytes(std::string_view modRootPath, std::string_view moduleListText);

// Replaces `folder`/Module_path.ini through a temporary file in the same
// folder, so a failed or interrupted write leaves the old file whole; a
// missing `folder` is created first. Throws TorvaneError on failure.
void WriteModulePathIni(const std::string& folder, std::string_view modRootPath,
                        std::string_view moduleListText);

// The folder a remembered module root names. A relative root is taken from
// the program's folder, not from wherever the program was started, so a
// portable copy finds the modules it ships with wherever it is unpacked
// (and keeps finding them when it is moved: the file keeps the root as
// written). A root with a drive or a leading separator, and an empty root,
// are returned as they stand.
std::string ModuleRootFolder(const std::string& programFolder, const std::string& modRootPath);

// The remembered choice in `folder`/Module_path.ini, read as ANSI text (as
// UTF-8 after a UTF-8 byte-order mark) and split at CR LF. A file that is missing, is not an ordinary file, cannot be
// read, is empty or holds fewer than two lines gives nothing; so does one
// whose root (relative roots taken from `programFolder`, by default `folder`)
// is not a folder that can be listed. Never throws.
std::optional<RememberedModule> ReadModulePathIni(const std::string& folder, const std::string& programFolder = {});

// The choice the window starts with: the user's own Module_path.ini (the
// folder SettingsFolderToRead names), else, where that gives nothing usable,
// the shipped default beside the program. Never throws.
std::optional<RememberedModule> ReadRememberedModule(const std::string& programFolder,
                                                     const std::string& userConfigFolder);

}  // namespace torvane

#endif  // TORVANE_MODDATA_MODULE_PATH_INI_H_
