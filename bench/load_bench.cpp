// The whole module data load ("载入MOD数据") on the real module, in MB/s of
// object-file text, and on copies of it with every record repeated 1 and 10
// times under fresh names, to show that the load scales linearly. Each run
// also reports the peak heap of one load against the budget of four times
// the files' size plus 30 MB.
//   ./build/bench/load_bench

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "moddata/module_load.h"
#include "moddata/object_files.h"
#include "moddata/symbol_tables.h"
#include "support/console.h"

// --- Heap accounting ----------------------------------------------------------
// Every allocation of the process passes here, so the peak of live bytes
// during one load is measured exactly (the benchmark is single-threaded).

namespace {
std::size_t g_liveBytes = 0;
std::size_t g_peakBytes = 0;
}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  g_liveBytes += malloc_usable_size(p);
  if (g_liveBytes > g_peakBytes) g_peakBytes = g_liveBytes;
  return p;
}
// GCC takes the free() below for a mismatch; this operator new is malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  g_liveBytes -= malloc_usable_size(p);
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
#pragma GCC diagnostic pop

namespace torvane {
namespace {

namespace fs = std::filesystem;

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const fs::path& NativeModule() {
  static const fs::path path = fs::path(TORVANE_SHARED_DIR) / "modules" / "Native";
  return path;
}

// A scratch folder for the benchmark's program folder and scaled modules,
// removed at exit.
const fs::path& Scratch() {
  static const fs::path path = [] {
    fs::path p = fs::temp_directory_path() / ("torvane_load_bench_" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p / "program");
    for (const char* name : {"header_operations_dic.py", "slot_code.py", "Module_constants.py"}) {
      fs::copy_file(fs::path(TORVANE_SOURCE_DIR) / "resources" / name, p / "program" / name);
    }
    std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("torvane_load_bench_" + std::to_string(::getpid()))); });
    return p;
  }();
  return path;
}

// Where a record's name starts, by file: the token that holds it and the text
// that token begins with. A copy's marker goes right after that text, so the
// copy's records pass the same record tests under names of their own.
struct NameSpot {
  const char* file;
  int token;
  const char* prefix;  // "" : any non-empty token
};
constexpr NameSpot kNameSpots[] = {
    {"troops.txt", 0, "trp_"},        {"item_kinds1.txt", 1, "itm_"},
    {"parties.txt", 4, ""},           {"party_templates.txt", 0, "pt_"},
    {"meshes.txt", 0, "mesh_"},       {"factions.txt", 0, "fac_"},
    {"factions.txt", 1, "fac_"},      {"scripts.txt", 0, ""},
    {"music.txt", 0, ""},             {"strings.txt", 0, "str_"},
    {"quick_strings.txt", 0, "qstr_"}, {"variables.txt", 0, ""},
    {"map_icons.txt", 0, ""},         {"scenes.txt", 0, "scn_"},
    {"scene_props.txt", 0, "spr_"},   {"tableau_materials.txt", 0, "tab_"},
    {"presentations.txt", 0, "prsnt_"}, {"quests.txt", 0, "qst_"},
    {"sounds.txt", 0, "snd_"},        {"menus.txt", 0, "menu_"},
    {"mission_templates.txt", 0, "mst_"}, {"skills.txt", 0, "skl_"},
    {"actions.txt", 1, ""},           {"particle_systems.txt", 0, "psys_"},
};

// Position in `line` after which copy markers go, or npos.
std::size_t MarkerAt(std::string_view file, std::string_view line) {
  for (const NameSpot& spot : kNameSpots) {
    if (file != spot.file) continue;
    std::size_t start = 0;
    for (int t = 0; t < spot.token; ++t) {
      start = line.find(' ', start);
      if (start == std::string_view::npos) break;
      ++start;
    }
    if (start == std::string_view::npos) continue;
    const std::string_view token = line.substr(start, line.find(' ', start) - start);
    const std::string_view prefix = spot.prefix;
    if (prefix.empty() ? token.empty() || token == "\r" : !token.starts_with(prefix)) continue;
    return start + prefix.size();
  }
  return std::string_view::npos;
}

// A module whose every object file holds the original's text `copies` times,
// each copy's names marked with its number.
fs::path ScaledModule(int copies) {
  const fs::path folder = Scratch() / ("x" + std::to_string(copies));
  if (fs::exists(folder / "module.ini")) return folder;
  fs::create_directories(folder);
  for (const ObjectFileRow& row : ObjectFileRows()) {
    const std::string original = FileBytes(NativeModule() / row.fileName);
    std::string out;
    out.reserve(original.size() * static_cast<std::size_t>(copies) + original.size());
    for (int c = 0; c < copies; ++c) {
      const std::string marker = c == 0 ? "" : "c" + std::to_string(c) + "_";
      std::size_t begin = 0;
      while (begin < original.size()) {
        std::size_t end = original.find('\n', begin);
        end = end == std::string::npos ? original.size() : end + 1;
        const std::string_view line(original.data() + begin, end - begin);
        const std::size_t at = marker.empty() ? std::string_view::npos : MarkerAt(row.fileName, line);
        if (at == std::string_view::npos) {
          out.append(line);
        } else {
          out.append(line.substr(0, at)).append(marker).append(line.substr(at));
        }
        begin = end;
      }
      // factions.txt ends without a line break; the next copy starts a line.
      if (!out.empty() && out.back() != '\n') out.append("\r\n");
    }
    WriteBytes(folder / row.fileName, out);
  }
  fs::copy_file(NativeModule() / "module.ini", folder / "module.ini");
  return folder;
}

std::size_t ObjectFileBytes(const fs::path& module) {
  std::size_t bytes = 0;
  for (const ObjectFileRow& row : ObjectFileRows()) bytes += fs::file_size(module / row.fileName);
  return bytes;
}

LoadRequest RequestFor(const fs::path& module) {
  LoadRequest request;
  request.modPath = module.string() + "/";
  request.programFolder = (Scratch() / "program").string();
  request.modRootPath = module.parent_path().string();
  request.moduleListText = module.filename().string();
  return request;
}

// The sum of the 23 count lines of one load.
long long RecordCount(const Console& console) {
  long long records = 0;
  const std::string_view open = "共", close = "条。";
  for (std::size_t k = 2; k < 2 + kObjectFileCount && k < console.lines().size(); ++k) {
    const std::string_view text = console.lines()[k].text;
    const std::size_t from = text.rfind(open) + open.size();
    records += std::stoll(std::string(text.substr(from, text.size() - close.size() - from)));
  }
  return records;
}

// Loads `module` once per iteration. With `reload` the tables of the
// previous iteration are discarded inside the load, as when the user presses
// the button again; otherwise each load starts from tables never loaded,
// their predecessor destroyed outside the timing.
void RunLoads(benchmark::State& state, const fs::path& module, bool reload) {
  const LoadRequest request = RequestFor(module);
  const std::size_t bytes = ObjectFileBytes(module);

  // One load outside the timing: it must succeed, and it measures the heap.
  long long records = 0;
  std::size_t peak = 0;
  {
    Console console;
    console.MsgLineMax = 1000;
    const std::size_t baseline = g_liveBytes;
    g_peakBytes = baseline;
    SymbolTables tables;
    if (!LoadModuleData(request, tables, console)) {
      state.SkipWithError(console.lines().empty() ? "load failed" : console.lines().back().text.c_str());
      return;
    }
    peak = g_peakBytes - baseline;
    records = RecordCount(console);
  }

  auto tables = std::make_unique<SymbolTables>();
  Console console;
  for (auto _ : state) {
    if (!reload) {
      state.PauseTiming();
      tables = std::make_unique<SymbolTables>();
      state.ResumeTiming();
    }
    const bool ok = LoadModuleData(request, *tables, console);
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  constexpr double kMB = 1024.0 * 1024.0;
  state.counters["records"] = static_cast<double>(records);
  state.counters["ns_per_record"] = benchmark::Counter(
      static_cast<double>(records), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["files_MB"] = static_cast<double>(bytes) / kMB;
  state.counters["peak_heap_MB"] = static_cast<double>(peak) / kMB;
  state.counters["budget_MB"] = 4.0 * static_cast<double>(bytes) / kMB + 30.0;
}

bool HaveNative(benchmark::State& state) {
  if (fs::exists(NativeModule() / "module.ini")) return true;
  state.SkipWithError("no real module under TORVANE_SHARED_DIR/modules");
  return false;
}

// The real module, loaded again and again.
void BM_ReloadNative(benchmark::State& state) {
  if (HaveNative(state)) RunLoads(state, NativeModule(), true);
}
BENCHMARK(BM_ReloadNative)->Unit(benchmark::kMillisecond);

// Arg: how many times each record stands in the module. The first load of
// a module, and a load that replaces the previous load's tables.
void BM_LoadScaled(benchmark::State& state) {
  if (HaveNative(state)) RunLoads(state, ScaledModule(static_cast<int>(state.range(0))), false);
}
BENCHMARK(BM_LoadScaled)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_ReloadScaled(benchmark::State& state) {
  if (HaveNative(state)) RunLoads(state, ScaledModule(static_cast<int>(state.range(0))), true);
}
BENCHMARK(BM_ReloadScaled)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvane

BENCHMARK_MAIN();
