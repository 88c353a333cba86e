// Decompiling the real module's object files into module-system source: the
// whole run as the command does it, the folder made, written and put in
// place, and each file's record writer alone on its bytes in memory.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/bench_module.h"
#include "moddata/module_load.h"
#include "moddata/symbol_tables.h"
#include "support/console.h"
#include "support/program_folder.h"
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
  DecompileContext context;
  context.troopIds = ReadTroopIds(ReadFileBytes(module + "/troops.txt"));
  // The files of blocks write them through the module's data.
  SymbolTables tables;
  Console quiet;
  LoadRequest request;
  request.modPath = module + "/";
  request.programFolder = ProgramFolder();
  request.dataFolder = InstalledDataFolder(request.programFolder);
  if (!LoadModuleData(request, tables, quiet)) {
    state.SkipWithError("the module's data did not load");
    return;
  }
  context.tables = &tables;
  const std::string states = ReadFileBytes(module + "/dialog_states.txt");
  for (std::size_t pos = 0; pos < states.size();) {
    std::size_t end = states.find('\n', pos);
    if (end == std::string::npos) end = states.size();
    std::string_view line(states.data() + pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    context.dialogStates.emplace_back(line);
    pos = end + 1;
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
