#ifndef TORVANE_APP_MODULE_LIST_H_
#define TORVANE_APP_MODULE_LIST_H_

#include <optional>
#include <string>
#include <vector>

namespace torvane {

// Finding the modules under a module root, and the remembered choice kept in
// Module_path.ini beside the program. A module is a subfolder that holds an
// ordinary file named exactly "module.ini".

struct ModuleScan {
  std::vector<std::string> names;  // folder names, as the module list shows them
  std::vector<std::string> paths;  // entry i: full path of names[i] followed by "/"
  int match = 0;                   // index of the remembered name, 0 when none matches
};

// ScanModules(root, rememberedName): the modules among the immediate
// subfolders of `root`, sorted by name (ASCII letters compared without case,
// then byte by byte). Hidden (dot-named) subfolders are passed over. The
// remembered name matches only when it is equal to a folder's name exactly,
// letter case included. A root that cannot be listed throws TorvaneError
// (70 when permission is denied, 75 otherwise, the path as detail).
ModuleScan ScanModules(const std::string& root, const std::string& rememberedName = {});

// What Module_path.ini remembers: line 1 the module root, line 2 the module's
// folder name.
struct RememberedModule {
  std::string modRootPath;
  std::string moduleName;
};

// The remembered choice in `programFolder`/Module_path.ini, read as ANSI text
// and split at CR LF. A file that is missing, is not an ordinary file, cannot
// be read, is empty or holds fewer than two lines gives nothing; so does one
// whose root is not a folder that can be listed. Never throws.
std::optional<RememberedModule> ReadModulePathIni(const std::string& programFolder);

inline constexpr const char* kModulePathIni = "Module_path.ini";

}  // namespace torvane

#endif  // TORVANE_APP_MODULE_LIST_H_
