// Decompiling the real module's object files into module-system source: the
// whole run as the command does it, the folder made, written and put in
// place, and each file's record writer alone on its bytes in memory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <utility>
#include <vector>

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
  // The files the module holds (Native lacks info_pages, postfx and skins).
  std::vector<std::pair<const ObjectDecompileRow*, std::string>> texts;
  for (const ObjectDecompileRow& row : ObjectDecompileRows()) {
    const std::string path = module + "/" + row.compiledFile;
    if (IsOrdinaryFile(path)) texts.emplace_back(&row, ReadFileBytes(path));
  }
  SymbolTables tables;
  const DecompileContext context = ReadDecompileContext(module, tables);
  if (context.tables == nullptr) {
    state.SkipWithError("the module's data did not load");
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const auto& [row, text] : texts) {
      int records = 0;
      const std::string source = row->decompile(row->compiledFile, text, context, records);
      bytes += text.size();
      benchmark::DoNotOptimize(source.data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_DecompileNativeInMemory)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvane

BENCHMARK_MAIN();
