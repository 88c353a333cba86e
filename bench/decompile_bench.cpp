// Decompiling the real module's object files into module-system source: the
// whole run as the command does it, the folder made, written and put in
// place, and each file's record writer alone on its bytes in memory.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/bench_module.h"
#include "moddata/symbol_tables.h"
#include "support/console.h"
#include "support/text_files.h"
#include "translate/object_decompile.h"

namespace torvane {
namespace {

void BM_DecompileNativeToFolder(benchmark::State& state) {
  const std::string module = RealModuleFolder();
  if (!IsOrdinaryFile(module + "/troops.txt")) {
    state.SkipWithError("../shared/modules/Native is missing");
    return;
  }
  const std::filesystem::path out = std::filesystem::temp_directory_path() / "torvane_decompile_bench";
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(out);
    state.ResumeTiming();
    Console console;
    const DecompileOutcome outcome = DecompileObjectFiles(module, out.string(), false, console);
    if (!outcome.ok()) state.SkipWithError("the decompile failed");
  }
  std::filesystem::remove_all(out);
}
BENCHMARK(BM_DecompileNativeToFolder)->Unit(benchmark::kMillisecond);

void BM_DecompileNativeInMemory(benchmark::State& state) {
  const std::string module = RealModuleFolder();
  if (!IsOrdinaryFile(module + "/troops.txt")) {
    state.SkipWithError("../shared/modules/Native is missing");
    return;
  }
  std::vector<std::string> texts;
  for (const ObjectDecompileRow& row : ObjectDecompileRows()) texts.push_back(ReadFileBytes(module + "/" + row.compiledFile));
  SymbolTables tables;
  const DecompileContext context = ReadDecompileContext(module, tables);
  if (context.tables == nullptr) {
    state.SkipWithError("the module's data did not load");
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      int records = 0;
      const ObjectDecompileRow& row = ObjectDecompileRows()[i];
      const std::string source = row.decompile(row.compiledFile, texts[i], context, records);
      bytes += texts[i].size();
      benchmark::DoNotOptimize(source.data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_DecompileNativeInMemory)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvane

BENCHMARK_MAIN();
