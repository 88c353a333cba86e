// The operation blocks of the real module: reading all eleven block files
// from the disk, reading them from memory (the layout alone), and sending
// every non-empty block through TXT→MS→TXT as `blocks --check` does.
//   ./build/bench/block_files_bench

#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_module.h"
#include "moddata/block_files.h"
#include "translate/round_trip.h"

namespace torvane {
namespace {

// Call it after the timing loop with the module of one pass: 3 iterations over 1000 bytes report
// 3000 bytes processed.
void SetBytes(benchmark::State& state, const ModuleBlocks& module) {
  std::size_t bytes = 0;
  for (const BlockFile& f : module.files) bytes += f.bytes.size();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["blocks"] = static_cast<double>(module.BlockCount());
}

void BM_ReadModuleBlocks(benchmark::State& state) {
  if (!IsOrdinaryFile(RealModuleFolder() + "/module.ini")) {
    state.SkipWithError("no real module");
    return;
  }
  // Declared outside the loop so that SetBytes can measure the last result; replacing the previous
  // module is therefore part of the timing.
  ModuleBlocks module;
  for (auto _ : state) {
    module = ReadModuleBlocks(RealModuleFolder());
    benchmark::DoNotOptimize(module);
  }
  SetBytes(state, module);
}
BENCHMARK(BM_ReadModuleBlocks)->Unit(benchmark::kMillisecond);

void BM_ReadBlockFilesFromMemory(benchmark::State& state) {
  // Read before the loop, so the disk stays out of the measured time.
  const ModuleBlocks module = ReadModuleBlocks(RealModuleFolder());
  if (module.BlockCount() == 0) {
    state.SkipWithError("no real module");
    return;
  }
  for (auto _ : state) {
    for (const BlockFile& f : module.files) {
      BlockFile again = ReadBlockFile(f.name, f.bytes, module.dialogStates);
      // Keeps the compiler from dropping a result that nothing else reads.
      benchmark::DoNotOptimize(again);
    }
  }
  SetBytes(state, module);
}
BENCHMARK(BM_ReadBlockFilesFromMemory)->Unit(benchmark::kMillisecond);

void BM_RoundTripEveryBlock(benchmark::State& state) {
  SymbolTables tables;
  // Loading the tables is setup and is not timed.
  if (!LoadBenchModule(RealModuleFolder(), tables)) {
    state.SkipWithError("no real module");
    return;
  }
  const ModuleBlocks module = ReadModuleBlocks(RealModuleFolder());
  std::size_t identical = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counter reports the blocks of one pass and does not grow with the
    // iterations.
    identical = 0;
    for (const BlockFile& f : module.files) {
      for (const OperationBlock& b : f.blocks) {
        // Empty blocks are not counted, so the total can stay below the module's block count even
        // when every checked block matches.
        if (b.operations == 0) continue;
        identical += CheckRoundTrip(f.Text(b), tables).identical;
      }
    }
  }
  state.counters["identical"] = static_cast<double>(identical);
}
BENCHMARK(BM_RoundTripEveryBlock)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvane

BENCHMARK_MAIN();
