// The console's cost of showing a message: the lines of a whole load, and one
// failure line carrying a megabyte of a module's data, in English, in lines
// or bytes per second.
//   ./build/bench/messages_bench

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "support/messages.h"

namespace torvane {
namespace {

const std::vector<Message>& LoadLines() {
  static const std::vector<Message> lines = [] {
    using Id = MessageId;
    std::vector<Message> l = {Msg(Id::kLoadStarted), Msg(Id::kOperationNumbersLoaded, 3113)};
    for (Id kind : {Id::kTroopsLoaded, Id::kItemsLoaded, Id::kPartiesLoaded, Id::kPartyTemplatesLoaded, Id::kMeshesLoaded,
                    Id::kFactionsLoaded, Id::kScriptsLoaded, Id::kScenesLoaded, Id::kQuestsLoaded}) {
      l.push_back(Msg(kind, 1072));
    }
    l.push_back(Msg(Id::kLoadingCustomOperations));
    l.push_back(Msg(Id::kCustomOperationNumbersLoaded, 574));
    l.push_back(Msg(Id::kErrorReport, Msg(Id::kBracketed, Msg(Id::kTypeMismatch), Msg(Id::kFileLineDetail, "Module_constants.py", 3, "x=y+1"))));
    l.push_back(Msg(Id::kCompileFailedAtToken, Msg(Id::kOperandCountNotNumber), 2, "x"));
    return l;
  }();
  return lines;
}

void BM_RenderLoadLines(benchmark::State& state) {
  for (auto _ : state) {
    for (const Message& line : LoadLines()) benchmark::DoNotOptimize(line.Render(Language::kEnglish));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(LoadLines().size()));
}
BENCHMARK(BM_RenderLoadLines);

void BM_RenderLongDataLine(benchmark::State& state) {
  std::string name;
  while (name.size() < static_cast<std::size_t>(state.range(0))) name += "name：（，x ";
  const Message line = Msg(MessageId::kNameNotFound, name);
  for (auto _ : state) benchmark::DoNotOptimize(line.Render(Language::kEnglish));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(name.size()));
}
BENCHMARK(BM_RenderLongDataLine)->Arg(1 << 10)->Arg(1 << 20);

}  // namespace
}  // namespace torvane

BENCHMARK_MAIN();
