// The limits users hit, each at two sizes ten times apart so that linear
// growth shows: a TXT block of 10^6 and 10^7 tokens, one MS line of 10^5 and
// 10^6 characters, a constants file of 10^4 and 10^5 lines, and object files
// of 10 MB and 100 MB. Tables come from the bundled example module.
//   ./build/bench/limits_bench

#include <benchmark/benchmark.h>

#include "bench/bench_module.h"

#include <cstdint>
#include <string>

#include "moddata/module_load.h"
#include "moddata/object_files.h"
#include "moddata/symbol_tables.h"
#include "moddata/vocabulary.h"
#include "support/console.h"
#include "support/program_folder.h"
#include "translate/ms_to_txt.h"
#include "translate/sample_block.h"
#include "translate/txt_to_ms.h"

namespace torvane {
namespace {

const SymbolTables& ExampleTables() {
  static const SymbolTables* tables = [] {
    auto* t = new SymbolTables;
    LoadBenchModule(ExampleModuleFolder(), *t);
    return t;
  }();
  return *tables;
}

TranslateOptions Options() {
  TranslateOptions o;
  o.clock = [] { return std::uint32_t{0}; };
  return o;
}

void BM_TxtBlockOfTokens(benchmark::State& state) {
  const std::size_t tokens = static_cast<std::size_t>(state.range(0));
  std::string block;
  block.reserve(tokens * 12);
  // Five tokens an operation: the start-up sample's troop_get_slot.
  for (std::size_t i = 0; i < tokens / 5; ++i) block += kSampleTxtBlock;
  Console console;
  for (auto _ : state) {
    Translation t = TxtToMs(block, ExampleTables(), Options(), console);
    if (!t.text) state.SkipWithError("TXT to MS failed");
    benchmark::DoNotOptimize(t);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * block.size()));
}

void BM_MsLineOfChars(benchmark::State& state) {
  const std::size_t chars = static_cast<std::size_t>(state.range(0));
  std::string line = "(call_script";
  while (line.size() + 16 < chars) line += ", \":var_0\", 12";
  line += "),\r\n";
  Console console;
  for (auto _ : state) {
    Translation t = MsToTxt(line, ExampleTables(), Options(), console);
    if (!t.text) state.SkipWithError("MS to TXT failed");
    benchmark::DoNotOptimize(t);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}

void BM_ConstantsFileOfLines(benchmark::State& state) {
  const std::size_t lines = static_cast<std::size_t>(state.range(0));
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) {
    text += "slot_custom_" + std::to_string(i) + " = reg0 | " + std::to_string(i % 1000) +
            "  # a custom constant\r\n";
  }
  for (auto _ : state) {
    state.PauseTiming();
    TextMap map = *ExampleTables().dicNameToCode;
    state.ResumeTiming();
    benchmark::DoNotOptimize(AddCustomOps(text, map));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ObjectFileOfBytes(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0));
  // troops.txt-like records: a name line, then two lines of numbers.
  std::string text = "troopsfile version 2\r\n";
  for (std::size_t i = 0; text.size() < bytes; ++i) {
    text += "trp_soldier_" + std::to_string(i) +
            " Soldier Soldiers 0 0 0 0 0 0\r\n  1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20\r\n"
            "  21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40\r\n";
  }
  const ObjectFileRow& troops = ObjectFileRows()[0];
  for (auto _ : state) {
    state.PauseTiming();
    SymbolTables tables;
    tables.ResetMaps(bytes / 50);  // the load reserves from the files' sizes likewise
    state.ResumeTiming();
    benchmark::DoNotOptimize(AddObjectRecords(troops, text, tables));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_TxtBlockOfTokens)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MsLineOfChars)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConstantsFileOfLines)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectFileOfBytes)->Arg(10 << 20)->Arg(100 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvane

BENCHMARK_MAIN();
