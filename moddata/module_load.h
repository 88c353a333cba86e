#ifndef TORVANE_MODDATA_MODULE_LOAD_H_
#define TORVANE_MODDATA_MODULE_LOAD_H_

#include <string>
#include <string_view>
#include <vector>

#include "moddata/object_files.h"

namespace torvane {

class Console;
struct SymbolTables;

// What the load behind "载入MOD数据" needs from its front end.
struct LoadRequest {
  std::string modPath;         // ModPath: the module's folder followed by "/"; may be empty
  std::string programFolder;   // the companion files beside the program
  std::string dataFolder;      // the installed companion files, where the program folder lacks one
  std::string userConfigFolder;  // a user's own Module_constants.py, which wins over the others
  std::string modRootPath;     // ModRootPath, line 1 of Module_path.ini
  std::string moduleListText;  // the module list's text, line 2 of Module_path.ini
  // Where a successful load writes Module_path.ini (the window's settings
  // folder); empty: nowhere, as for the command line.
  std::string modulePathIniFolder;
  // A module-system folder (its header_*.py and module_constants.py), or
  // empty: its constants and operations then win over the embedded
  // vocabulary and the other tables, as they do for the game's compiler.
  std::string moduleSystemFolder;
};

// The whole module data load: the embedded vocabulary, the slot names,
// OpNames, fresh maps, the generated locals and registers, the 23 object
// files, the custom operations, Module_path.ini written, the closing lines
// and IsDataLoaded raised, reporting each step on `console`. Any failure of
// those steps discards both maps and ends with the console's two red error
// lines; nothing after the failing step runs. Module_path.ini is the
// exception: a failure to write it is one yellow line, and the load stands. Returns whether the load succeeded. Never
// throws. The module's folder is only ever read.
bool LoadModuleData(const LoadRequest& request, SymbolTables& tables, Console& console);

// The folder the load reads the companion file `name` from: the first of
// the program folder and the data folder that holds it as an ordinary file,
// for Module_constants.py the user's configuration folder before both; the
// program folder when none does, so a missing file is reported there.
std::string CompanionFolder(const LoadRequest& request, std::string_view name);

// The yellow line a load prints when records of one file share a name:
// how many names, and each with the ids of its records, so the user knows
// why such a name always goes back to the first.
Message SharedNamesLine(const std::vector<SharedName>& shared);

}  // namespace torvane

#endif  // TORVANE_MODDATA_MODULE_LOAD_H_
