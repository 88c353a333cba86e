#ifndef TORVANE_MODDATA_MODULE_LIST_H_
#define TORVANE_MODDATA_MODULE_LIST_H_

#include <string>
#include <vector>

namespace torvane {

// Finding the modules under a module root. A module is a subfolder that holds an
// ordinary file named exactly "module.ini".

struct ModuleScan {
  std::vector<std::string> names;  // folder names, as the module list shows them
  std::vector<std::string> paths;  // entry i: full path of names[i] followed by a separator
  int match = 0;                   // index of the remembered name, 0 when none matches
};

// ScanModules(root, rememberedName): the modules among the immediate
// subfolders of `root`, sorted by name (ASCII letters compared without case,
// then byte by byte). Hidden (dot-named) subfolders are passed over. The
// remembered name matches only when it is equal to a folder's name exactly,
// letter case included. A root that cannot be listed throws TorvaneError
// (70 when permission is denied, 75 otherwise, the path as detail).
ModuleScan ScanModules(const std::string& root, const std::string& rememberedName = {});

}  // namespace torvane

#endif  // TORVANE_MODDATA_MODULE_LIST_H_
