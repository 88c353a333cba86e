// The English console's cost: the lines of a whole load, and one failure
// line carrying a megabyte of a module's data, in lines or bytes per second.
//   ./build/bench/messages_bench

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "support/messages.h"

namespace torvane {
namespace {

const std::vector<std::string>& LoadLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> l = {"开始加载mod，请稍候……", "成功加载操作号共3113条。"};
    for (const char* kind : {"兵种", "物品", "队伍", "队伍模板", "模型素材", "阵营", "脚本", "场景", "任务信息"}) {
      l.push_back(std::string("成功加载") + kind + "数据共1072条。");
    }
    l.push_back("正在加载MOD自定义操作号……");
    l.push_back("成功加载mod自定义操作号共574条。");
    l.push_back("出错了：类型不匹配（Module_constants.py 第3行：x=y+1）");
    l.push_back("编译失败！参数个数不是数字：第2个数据“x”");
    return l;
  }();
  return lines;
}

void BM_TranslateLoadLines(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& line : LoadLines()) benchmark::DoNotOptimize(Translate(Language::kEnglish, line));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(LoadLines().size()));
}
BENCHMARK(BM_TranslateLoadLines);

void BM_TranslateLongDataLine(benchmark::State& state) {
  std::string line = "编译失败！未找到数据：";
  while (line.size() < static_cast<std::size_t>(state.range(0))) line += "name：（，x ";
  for (auto _ : state) benchmark::DoNotOptimize(Translate(Language::kEnglish, line));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}
BENCHMARK(BM_TranslateLongDataLine)->Arg(1 << 10)->Arg(1 << 20);

}  // namespace
}  // namespace torvane

BENCHMARK_MAIN();
