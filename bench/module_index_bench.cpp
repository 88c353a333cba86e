// The module index of the real module: building it from the blocks already
// read, and the questions asked of it afterwards (every use of trp_player,
// the callers and the call tree of a script, the troop slots, `unused`).
//   ./build/bench/module_index_bench

#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_module.h"
#include "moddata/block_files.h"
#include "moddata/operand_tags.h"
#include "translate/module_index.h"

namespace torvane {
namespace {

// The module's tables and blocks, read once for all the benchmarks.
struct RealModule {
  SymbolTables tables;
  ModuleBlocks blocks;
  ModuleIndex index;
  // Stays false when the load fails; blocks and index are then left empty, so a benchmark must
  // check this before it reads them.
  bool loaded = false;
};

// Filled on the first call and kept for the run. Google Benchmark may call a benchmark function
// several times while it settles the iteration count, and the static keeps those calls from
// loading the module again. Each benchmark calls this before its timed loop, so the load stays out
// of the measured time.
const RealModule& Real() {
  static const RealModule real = [] {
    RealModule r;
    r.loaded = LoadBenchModule(RealModuleFolder(), r.tables);
    if (r.loaded) {
      r.blocks = ReadModuleBlocks(RealModuleFolder());
      r.index = BuildModuleIndex(r.blocks, r.tables);
    }
    return r;
  }();
  return real;
}

void BM_BuildModuleIndex(benchmark::State& state) {
  const RealModule& real = Real();
  if (!real.loaded) {
    state.SkipWithError("no real module");
    return;
  }
  std::size_t uses = 0;
  for (auto _ : state) {
    // A new index per iteration, so freeing it is timed together with building it. The shared
    // index in real is left alone.
    const ModuleIndex index = BuildModuleIndex(real.blocks, real.tables);
    uses = index.values.uses.size();
    benchmark::DoNotOptimize(uses);
  }
  // These totals come from the shared index, built from the same blocks and tables as the timed
  // ones; only value_uses is taken from the last timed build.
  state.counters["operations"] = static_cast<double>(real.index.operations);
  state.counters["value_uses"] = static_cast<double>(uses);
  state.counters["slot_uses"] = static_cast<double>(real.index.slots.uses.size());
  state.counters["calls"] = static_cast<double>(real.index.calls.uses.size());
}
BENCHMARK(BM_BuildModuleIndex)->Unit(benchmark::kMillisecond);

void BM_UsesOfTrpPlayer(benchmark::State& state) {
  const RealModule& real = Real();
  if (!real.loaded) {
    state.SkipWithError("no real module");
    return;
  }
  std::size_t n = 0;
  for (auto _ : state) {
    // The query runs in full each time and only the size of its result is kept, which also gives
    // the counter its value.
    n = UsesOfValue(real.index, TaggedValue(kTagTroop, 0), UseFilter::kReads).size();
    benchmark::DoNotOptimize(n);
  }
  state.counters["uses"] = static_cast<double>(n);
}
BENCHMARK(BM_UsesOfTrpPlayer)->Unit(benchmark::kMicrosecond);

void BM_CallersAndCallTree(benchmark::State& state) {
  const RealModule& real = Real();
  if (!real.loaded) {
    state.SkipWithError("no real module");
    return;
  }
  // script 0 (game_start) calls much of the module.
  std::size_t n = 0;
  for (auto _ : state) {
    // Two questions timed as one: the callers are those of script 1, the call tree that of script
    // 0. The "entries" counter is the sum of both results, so it is the count of neither.
    n = CallersOf(real.index, 1).size() + CalleesOf(real.index, 0, 100).size();
    benchmark::DoNotOptimize(n);
  }
  state.counters["entries"] = static_cast<double>(n);
}
BENCHMARK(BM_CallersAndCallTree)->Unit(benchmark::kMicrosecond);

void BM_TroopSlots(benchmark::State& state) {
  const RealModule& real = Real();
  if (!real.loaded) {
    state.SkipWithError("no real module");
    return;
  }
  std::size_t n = 0;
  for (auto _ : state) {
    n = SlotUsesOf(real.index, TroopSlotNames).size();
    benchmark::DoNotOptimize(n);
  }
  state.counters["slots"] = static_cast<double>(n);
}
BENCHMARK(BM_TroopSlots)->Unit(benchmark::kMicrosecond);

void BM_FindUnused(benchmark::State& state) {
  const RealModule& real = Real();
  if (!real.loaded) {
    state.SkipWithError("no real module");
    return;
  }
  for (auto _ : state) {
    const UnusedIds unused = FindUnused(real.index);
    // Handing over the pointer of one result list keeps the compiler from dropping the search as
    // unused work.
    benchmark::DoNotOptimize(unused.scriptsNeverCalled.data());
  }
}
BENCHMARK(BM_FindUnused)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace torvane

BENCHMARK_MAIN();
