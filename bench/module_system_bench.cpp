// The constants of a module-system folder: the game's compiler's own source
// (../shared/compiler/ms), its 30 header and constants files read from disk
// and every top-level assignment evaluated, and the statements of all 610
// scripts of its module_scripts.py cut into fields.
//   ./build/bench/module_system_bench

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "moddata/module_system_folder.h"
#include "translate/ms_source_statement.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;

const fs::path kFolder = fs::path(TORVANE_SHARED_DIR) / "compiler" / "ms";

void BM_ReadModuleSystemConstants(benchmark::State& state) {
  if (!fs::is_regular_file(kFolder / "header_common.py")) {
    state.SkipWithError("no module-system folder in ../shared/compiler/ms");
    return;
  }
  ModuleSystemConstants c;
  for (auto _ : state) {
    c = ReadModuleSystemConstants(kFolder.string());
    benchmark::DoNotOptimize(c.values.size());
  }
  state.counters["read"] = static_cast<double>(c.read);
  state.counters["skipped"] = static_cast<double>(c.skipped);
}
BENCHMARK(BM_ReadModuleSystemConstants)->Unit(benchmark::kMillisecond);

void BM_SplitEveryScriptsStatements(benchmark::State& state) {
  std::ifstream in(kFolder / "module_scripts.py", std::ios::binary);
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t list = source.find("scripts = [");
  if (list == std::string::npos) {
    state.SkipWithError("no module_scripts.py in ../shared/compiler/ms");
    return;
  }
  const std::string_view scripts = std::string_view(source).substr(list + 11, source.rfind(']') - list - 11);
  MsSourceStatementReader outer, block;
  std::size_t statements = 0;
  for (auto _ : state) {
    statements = 0;
    outer.Read(scripts);
    for (const MsSourceStatement& s : outer.statements()) {
      const std::string_view body = s.fields.back();
      block.Read(body.substr(1, body.size() - 2));
      statements += block.statements().size();
    }
  }
  state.counters["statements"] = static_cast<double>(statements);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * scripts.size()));
}
BENCHMARK(BM_SplitEveryScriptsStatements)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvane

BENCHMARK_MAIN();
