// Both translators on blocks of 10^3 to 10^6 operations cut from the real
// module's scripts, in MB/s of input text.
//   ./build/bench/translate_bench

#include <benchmark/benchmark.h>

#include "moddata/block_files.h"
#include "bench/bench_module.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "moddata/module_load.h"
#include "moddata/symbol_tables.h"
#include "support/console.h"
#include "support/program_folder.h"
#include "support/text_files.h"
#include "translate/ms_to_txt.h"
#include "translate/round_trip.h"
#include "translate/txt_to_ms.h"

namespace torvane {
namespace {

struct Corpus {
  bool ok = false;
  SymbolTables tables;
  BlockFile scripts;
  std::vector<std::string_view> operations;  // "opcode count operands..." of scripts that come back whole
};

// The operations of one body (its leading count dropped).
void CutOperations(std::string_view body, std::vector<std::string_view>& out) {
  std::vector<std::string_view> tokens;
  std::size_t pos = body.find_first_not_of(' ');
  while (pos != std::string_view::npos && pos < body.size()) {
    const std::size_t end = std::min(body.find(' ', pos), body.size());
    tokens.push_back(body.substr(pos, end - pos));
    pos = body.find_first_not_of(' ', end);
  }
  std::size_t i = 1;
  while (i + 1 < tokens.size()) {
    const std::size_t count = std::stoul(std::string(tokens[i + 1]));
    const std::size_t last = i + 1 + count;
    if (last >= tokens.size()) break;
    const char* begin = tokens[i].data();
    const char* end = tokens[last].data() + tokens[last].size();
    out.emplace_back(begin, static_cast<std::size_t>(end - begin));
    i = last + 1;
  }
}

const Corpus& TheCorpus() {
  static Corpus* corpus = [] {
    auto* c = new Corpus;
    const std::string module = RealModuleFolder();
    if (!LoadBenchModule(module, c->tables)) return c;
    c->scripts = ReadBlockFile("scripts.txt", ReadFileBytes(module + "/scripts.txt"), {});
    for (const OperationBlock& block : c->scripts.blocks) {
      const std::string_view body = c->scripts.Text(block);
      // Only scripts that survive the way back, so that the MS-to-TXT block
      // translates to its end.
      if (CheckRoundTrip(body, c->tables).failure.empty()) CutOperations(body, c->operations);
    }
    c->ok = !c->operations.empty();
    return c;
  }();
  return *corpus;
}

// A block of `operations` operations as a user would paste it: whole
// scripts in file order, running through the corpus again for the larger
// blocks, so that try_begin and try_end keep their pairs.
std::string TxtBlock(std::size_t operations) {
  const std::vector<std::string_view>& ops = TheCorpus().operations;
  std::string block;
  for (std::size_t i = 0; i < operations; ++i) {
    block += ops[i % ops.size()];
    block += ' ';
  }
  return block;
}

TranslateOptions Options() {
  TranslateOptions o;
  o.clock = [] { return std::uint32_t{0}; };
  return o;
}

void BM_TxtToMs(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  if (!c.ok) {
    state.SkipWithError("the real module is missing (../shared/modules/Native)");
    return;
  }
  const std::string block = TxtBlock(static_cast<std::size_t>(state.range(0)));
  const TranslateOptions options = Options();
  Console console;
  for (auto _ : state) {
    Translation t = TxtToMs(block, c.tables, options, console);
    if (!t.text) state.SkipWithError("TXT to MS failed");
    benchmark::DoNotOptimize(t);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * block.size()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["corpus_ops"] = static_cast<double>(c.operations.size());
}

void BM_MsToTxt(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  if (!c.ok) {
    state.SkipWithError("the real module is missing (../shared/modules/Native)");
    return;
  }
  const TranslateOptions options = Options();
  Console console;
  const std::string block = *TxtToMs(TxtBlock(static_cast<std::size_t>(state.range(0))), c.tables, options, console).text;
  for (auto _ : state) {
    Translation t = MsToTxt(block, c.tables, options, console);
    if (!t.text) state.SkipWithError("MS to TXT failed");
    benchmark::DoNotOptimize(t);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * block.size()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_TxtToMs)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MsToTxt)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvane

BENCHMARK_MAIN();
