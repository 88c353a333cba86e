#ifndef TORVANE_APP_MODULE_SYSTEM_INI_H_
#define TORVANE_APP_MODULE_SYSTEM_INI_H_

#include <string>

namespace torvane {

// The window's module-system choices, kept in Module_system.ini beside
// Module_path.ini: the folder every load also reads (line 1, empty for
// none) and whether TXT to MS writes the module-system form (line 2, "1").
inline constexpr char kModuleSystemIniFile[] = "Module_system.ini";

struct ModuleSystemChoice {
  std::string folder;
  bool sourceForm = false;
  bool operator==(const ModuleSystemChoice&) const = default;
};

// The choice a Module_system.ini in `folder` holds; none chosen when there
// is no such file. Never throws.
ModuleSystemChoice ReadModuleSystemIni(const std::string& folder);

// Replaces `folder`/Module_system.ini atomically, creating `folder` when it
// is missing. Throws TorvaneError on failure.
void WriteModuleSystemIni(const std::string& folder, const ModuleSystemChoice& choice);

}  // namespace torvane

#endif  // TORVANE_APP_MODULE_SYSTEM_INI_H_
