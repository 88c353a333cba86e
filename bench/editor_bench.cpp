// What the editors do on every keystroke and hover, on 10^5 lines of the
// real module's scripts: colouring MS lines (per line, as the editor
// recolours a changed line, and the whole text as after a load) and
// explaining the last number of a TXT block (the longest walk a hover makes).
//   ./build/bench/editor_bench

#include <benchmark/benchmark.h>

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
#include "translate/ms_syntax.h"
#include "translate/number_explain.h"
#include "translate/round_trip.h"
#include "translate/txt_to_ms.h"

namespace torvane {
namespace {

constexpr std::size_t kLines = 100000;

struct Corpus {
  bool ok = false;
  SymbolTables tables;
  std::string txt;                      // operations of whole scripts, kLines of them
  std::string ms;                       // the same as MS code, one operation a line
  std::vector<std::string_view> lines;  // of `ms`
};

const Corpus& TheCorpus() {
  static Corpus* corpus = [] {
    auto* c = new Corpus;
    const std::string module = RealModuleFolder();
    if (!LoadBenchModule(module, c->tables)) return c;
    Console console;
    const std::string scripts = ReadTextAnsi(module + "/scripts.txt");
    TranslateOptions options;
    options.IsCodeNum = true;
    options.clock = [] { return std::uint32_t{0}; };
    console.MsgLineMax = 1 << 30;
    std::size_t lines = 0;
    while (lines < kLines) {
      const std::size_t before = lines;
      for (const ScriptBody& script : SplitScriptBodies(scripts)) {
        const Translation t = TxtToMs(script.body, c->tables, options, console);
        if (!t.text || lines >= kLines) continue;
        c->ms += *t.text;
        std::string_view body = script.body;
        body.remove_prefix(std::min(body.find_first_not_of(' '), body.size()));
        body.remove_prefix(std::min(body.find(' '), body.size()));  // the operation count
        while (!body.empty() && (body.back() == '\r' || body.back() == '\n' || body.back() == ' ')) body.remove_suffix(1);
        c->txt += body;
        c->txt += ' ';
        for (char ch : *t.text) lines += ch == '\n';
      }
      if (lines == before) return c;
    }
    std::size_t pos = 0;
    while (pos < c->ms.size()) {
      const std::size_t end = c->ms.find("\r\n", pos);
      c->lines.emplace_back(c->ms.data() + pos, (end == std::string::npos ? c->ms.size() : end) - pos);
      pos = end == std::string::npos ? c->ms.size() : end + 2;
    }
    c->ok = !c->lines.empty();
    return c;
  }();
  return *corpus;
}

// Every line of the text once, as after a load; items are lines.
void BM_ScanAllMsLines(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  if (!c.ok) {
    state.SkipWithError("the real module is missing (../shared/modules/Native)");
    return;
  }
  MsLineScanner scanner(&*c.tables.dicNameToCode);
  std::size_t unknown = 0;
  for (auto _ : state) {
    for (std::string_view line : c.lines) {
      for (const MsSpan& span : scanner.Scan(line)) unknown += span.unknown;
    }
  }
  benchmark::DoNotOptimize(unknown);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * c.lines.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.ms.size()));
  state.counters["lines"] = static_cast<double>(c.lines.size());
}

// The last number of the block: the hover that walks the whole text.
void BM_ExplainLastTxtNumber(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  if (!c.ok) {
    state.SkipWithError("the real module is missing (../shared/modules/Native)");
    return;
  }
  const std::size_t last = c.txt.find_last_not_of(' ');
  for (auto _ : state) {
    auto meaning = ExplainTxtToken(c.txt, last, c.tables, false);
    if (!meaning) state.SkipWithError("no meaning for the last number");
    benchmark::DoNotOptimize(meaning);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.txt.size()));
}

BENCHMARK(BM_ScanAllMsLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExplainLastTxtNumber)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvane

BENCHMARK_MAIN();
