#ifndef TORVANE_BENCH_BENCH_MODULE_H_
#define TORVANE_BENCH_BENCH_MODULE_H_

#include <string>

#include "moddata/module_load.h"
#include "moddata/symbol_tables.h"
#include "support/console.h"
#include "support/program_folder.h"
#include "support/text_files.h"

namespace torvane {

// The real compiled module beside the checkout, and the bundled example.
inline std::string RealModuleFolder() { return std::string(TORVANE_SHARED_DIR) + "/modules/Native"; }
inline std::string ExampleModuleFolder() {
  return std::string(TORVANE_SOURCE_DIR) + "/examples/modules/Example";
}

// Loads `module` into `tables` with the companion files beside the
// benchmark, leaving Module_path.ini alone. False when the module is missing
// or does not load.
inline bool LoadBenchModule(const std::string& module, SymbolTables& tables) {
  if (!IsOrdinaryFile(module + "/module.ini")) return false;
  Console console;
  LoadRequest request;
  request.modPath = module + "/";
  request.programFolder = ProgramFolder();
  return LoadModuleData(request, tables, console);
}

}  // namespace torvane

#endif  // TORVANE_BENCH_BENCH_MODULE_H_
