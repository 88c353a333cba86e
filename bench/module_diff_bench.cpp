// The diff of two modules: the real module against a copy of it with one
// operand changed in every 100th block (matching, byte comparison, MS code
// of the changed blocks and their line diffs), the same with the loads of
// both modules and the reading of their files counted in, as a diff from
// two folders costs, a copy with every block changed, and the real module
// against the bundled example, a whole other module.
//   ./build/bench/module_diff_bench

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "bench/bench_module.h"
#include "moddata/block_files.h"
#include "translate/module_diff.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;

struct Loaded {
  SymbolTables tables;
  ModuleBlocks blocks;
  ModuleRecords records;
  bool ok = false;
  void Load(const std::string& folder) {
    ok = LoadBenchModule(folder, tables);
    if (!ok) return;
    blocks = ReadModuleBlocks(folder);
    records = ReadModuleRecords(folder, blocks);
  }
  DiffSide Side() const { return {blocks, records, tables}; }
};

// The first operand of the first operation that has one, set to another number.
std::string WithOneOperandChanged(std::string text) {
  std::size_t at = text.find(' ') + 1;  // past the count
  while (at < text.size()) {
    const std::size_t countAt = text.find(' ', at) + 1;
    const std::size_t operandAt = text.find(' ', countAt) + 1;
    const std::size_t n = std::strtoul(text.c_str() + countAt, nullptr, 10);
    if (n > 0) {
      const std::size_t end = text.find(' ', operandAt);
      const bool one = text.compare(operandAt, end - operandAt, "1") == 0;
      text.replace(operandAt, end - operandAt, one ? "2" : "1");
      return text;
    }
    at = operandAt;
  }
  return text;
}

// A copy of the real module on disk with one operand changed in every
// `step`-th block that has operations.
struct ChangedCopy {
  fs::path folder;
  std::size_t changed = 0;
  explicit ChangedCopy(std::size_t step) {
    folder = fs::temp_directory_path() /
             ("torvane_diff_bench_" + std::to_string(::getpid()) + "_" + std::to_string(step));
    fs::remove_all(folder);
    fs::copy(RealModuleFolder(), folder, fs::copy_options::recursive);
    const ModuleBlocks blocks = ReadModuleBlocks(RealModuleFolder());
    std::size_t seen = 0;
    for (const BlockFile& f : blocks.files) {
      if (!f.found || f.error) continue;
      std::string bytes = f.bytes;
      // Back to front, so the offsets of the blocks before stay right.
      for (auto b = f.blocks.rbegin(); b != f.blocks.rend(); ++b) {
        if (b->operations == 0 || seen++ % step != 0) continue;
        bytes.replace(b->begin, b->end - b->begin, WithOneOperandChanged(std::string(f.Text(*b))));
        ++changed;
      }
      std::ofstream(folder / f.name, std::ios::binary) << bytes;
    }
  }
  ~ChangedCopy() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

struct Fixture {
  Loaded base, copy, everyBlock, example;
  ChangedCopy changedCopy{100};
  ChangedCopy everyBlockCopy{1};
  Fixture() {
    base.Load(RealModuleFolder());
    copy.Load(changedCopy.folder.string());
    everyBlock.Load(everyBlockCopy.folder.string());
    example.Load(ExampleModuleFolder());
  }
};

Fixture& Modules() {
  static Fixture fixture;
  return fixture;
}

void Report(benchmark::State& state, const ModuleDiff& d) {
  state.counters["blocks_changed"] = static_cast<double>(d.total.blocksChanged);
  state.counters["blocks_added"] = static_cast<double>(d.total.blocksAdded);
  state.counters["blocks_removed"] = static_cast<double>(d.total.blocksRemoved);
  state.counters["records_changed"] = static_cast<double>(d.total.recordsChanged);
  state.counters["compared"] = static_cast<double>(d.blocksCompared);
  state.counters["translated"] = static_cast<double>(d.blocksTranslated);
}

// The diff alone, both modules read and cut before: the base module
// against the fixture's module `other`.
void BM_Diff(benchmark::State& state, Loaded Fixture::*other) {
  Fixture& m = Modules();
  if (!m.base.ok || !(m.*other).ok) {
    state.SkipWithError("no real module or example");
    return;
  }
  ModuleDiff d;
  for (auto _ : state) {
    d = DiffModules(m.base.Side(), (m.*other).Side());
    benchmark::DoNotOptimize(d.blocks.data());
  }
  Report(state, d);
}
BENCHMARK_CAPTURE(BM_Diff, AgainstChangedCopy, &Fixture::copy)->Unit(benchmark::kMillisecond);
// Every block with operations changed: the most translation a diff of two
// modules with the same records can ask for.
BENCHMARK_CAPTURE(BM_Diff, EveryBlockChanged, &Fixture::everyBlock)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Diff, AgainstAnotherModule, &Fixture::example)->Unit(benchmark::kMillisecond);

// Everything a diff of two folders does: both loads, both modules' files
// read and cut, then the diff.
void BM_DiffFoldersWithLoads(benchmark::State& state) {
  Fixture& m = Modules();
  if (!m.base.ok || !m.copy.ok) {
    state.SkipWithError("no real module");
    return;
  }
  ModuleDiff d;
  for (auto _ : state) {
    Loaded base, copy;
    base.Load(RealModuleFolder());
    copy.Load(m.changedCopy.folder.string());
    d = DiffModules(base.Side(), copy.Side());
    benchmark::DoNotOptimize(d.blocks.data());
  }
  Report(state, d);
}
BENCHMARK(BM_DiffFoldersWithLoads)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvane

BENCHMARK_MAIN();
