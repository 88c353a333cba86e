#ifndef TORVANE_MODDATA_MODULE_SESSION_H_
#define TORVANE_MODDATA_MODULE_SESSION_H_

#include <string>
#include <vector>

#include "moddata/block_files.h"
#include "moddata/module_list.h"
#include "moddata/module_load.h"
#include "moddata/symbol_tables.h"

namespace torvane {

class Console;

// The folders a session's loads read from and write to.
struct SessionFolders {
  std::string programFolder;     // the companion files beside the program
  std::string dataFolder;        // the installed companion files
  std::string userConfigFolder;  // a user's own Module_constants.py
  // Where a successful load writes Module_path.ini; empty: nowhere.
  std::string modulePathIniFolder;
};


// One user's work with modules, whatever the front end: the module root, the
// modules found under it, the one selected, the load of its data and the
// tables it filled, and its block files. The window keeps one for its life;
// the command line makes one for the module it is given.
class ModuleSession {
 public:
  explicit ModuleSession(SessionFolders folders = {}) : folders_(std::move(folders)) {}

  const SessionFolders& folders() const { return folders_; }
  void SetFolders(SessionFolders folders) { folders_ = std::move(folders); }

  // ModRootPath as the user gave it (Module_path.ini's line 1; it may be
  // relative to the program folder), and the modules found there.
  const std::string& root() const { return root_; }
  const std::vector<std::string>& moduleNames() const { return names_; }
  const std::vector<std::string>& modulePaths() const { return paths_; }

  // A new root. The list and the selection stay until a scan finds modules
  // and one of them is selected: a root chosen by mistake (an empty folder,
  // a module itself) loses the user nothing.
  void SetRoot(std::string root);
  // Lists the modules in `folder` (the root, resolved), `rememberedName`
  // matched where one has it. Modules found become the list; none found
  // leave it as it was. Throws as ScanModules does. Selects nothing.
  const ModuleScan& ScanRoot(const std::string& folder, const std::string& rememberedName = {});
  // The one module in `folder` (no trailing separator) as the whole list,
  // selected: its parent is the root, its own name the list's text.
  void UseModuleFolder(const std::string& folder);

  // Module `index` of the list; an index outside it changes nothing and
  // returns false.
  bool Select(int index);
  int selectedIndex() const { return selected_; }
  // ModPath: the selected module's folder followed by a separator; empty
  // when none is selected.
  const std::string& selectedPath() const { return modPath_; }
  // The selected module's name as the list shows it; empty when none is.
  std::string selectedName() const;

  // The module-system folder every load reads beside the module (its
  // constants win over the vocabulary); empty: none.
  const std::string& moduleSystemFolder() const { return moduleSystemFolder_; }
  void SetModuleSystemFolder(std::string folder) { moduleSystemFolder_ = std::move(folder); }

  // What a load of the selected module asks for.
  LoadRequest Request() const;
  // The load of the selected module into the tables (see LoadModuleData).
  bool Load(Console& console);
  const SymbolTables& tables() const { return tables_; }
  SymbolTables& tables() { return tables_; }
  // The module the tables were last loaded from; empty before a load.
  const std::string& loadedPath() const { return loadedPath_; }

  // The block files of the loaded module, read afresh.
  ModuleBlocks ReadLoadedBlocks() const { return ReadModuleBlocks(loadedPath_); }

 private:
  SessionFolders folders_;
  std::string root_;
  std::vector<std::string> names_;
  std::vector<std::string> paths_;
  ModuleScan scan_;
  int selected_ = -1;
  std::string modPath_;
  std::string moduleSystemFolder_;
  SymbolTables tables_;
  std::string loadedPath_;
};

}  // namespace torvane

#endif  // TORVANE_MODDATA_MODULE_SESSION_H_
