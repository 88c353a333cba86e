#ifndef TORVANE_FUZZ_TRANSLATE_FUZZ_COMMON_H_
#define TORVANE_FUZZ_TRANSLATE_FUZZ_COMMON_H_

#include <cstdlib>
#include <cstdio>

#include "moddata/module_load.h"
#include "moddata/symbol_tables.h"
#include "support/console.h"
#include "support/program_folder.h"
#include "translate/translation.h"

// The tables of the bundled example module, loaded once per fuzzing process
// (the harness keeps them between inputs; the product has no such state).
inline const torvane::SymbolTables& ExampleTables() {
  static const torvane::SymbolTables tables = [] {
    torvane::SymbolTables t;
    torvane::Console console;
    console.MsgLineMax = 1000;
    torvane::LoadRequest request;
    request.modPath = std::string(TORVANE_SOURCE_DIR) + "/examples/modules/Example/";
    request.programFolder = torvane::ProgramFolder();
    if (!torvane::LoadModuleData(request, t, console)) {
      for (const auto& line : console.lines()) std::fprintf(stderr, "%s\n", line.text.c_str());
      std::abort();
    }
    return t;
  }();
  return tables;
}

// The first byte of an input draws the two options; the rest is the text.
inline torvane::TranslateOptions OptionsFrom(unsigned char flags) {
  torvane::TranslateOptions options;
  options.IsCrlf = flags & 1;
  options.IsCodeNum = flags & 2;
  options.clock = [] { return 0u; };
  options.messageBox = [](const torvane::Message&, const torvane::Message&) {};
  return options;
}

#endif  // TORVANE_FUZZ_TRANSLATE_FUZZ_COMMON_H_
