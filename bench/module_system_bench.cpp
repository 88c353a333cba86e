// The constants of a module-system folder: the game's compiler's own source
// (../shared/compiler/ms), its 30 header and constants files read from disk
// and every top-level assignment evaluated, and the statements of all 610
// scripts of its module_scripts.py cut into fields; the real module loaded
// with that folder, and the source of all 610 scripts, as written, compiled
// to TXT code with it.
//   ./build/bench/module_system_bench

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_module.h"
#include "moddata/module_system_folder.h"
#include "support/program_folder.h"
#include "translate/ms_source_statement.h"
#include "translate/ms_to_txt.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;

// TORVANE_SHARED_DIR is a macro set at build time, so the folder does not depend on the directory
// the benchmark is started from.
const fs::path kFolder = fs::path(TORVANE_SHARED_DIR) / "compiler" / "ms";

void BM_ReadModuleSystemConstants(benchmark::State& state) {
  // One header file stands for the whole folder: if it is there, the rest is taken to be there
  // too.
  if (!fs::is_regular_file(kFolder / "header_common.py")) {
    state.SkipWithError("no module-system folder in ../shared/compiler/ms");
    return;
  }
  // Declared outside the loop so that the counters below can read the result of the last pass.
  // Each assignment also releases the previous result inside the timed part.
  ModuleSystemConstants c;
  for (auto _ : state) {
    c = ReadModuleSystemConstants(kFolder.string());
    benchmark::DoNotOptimize(c.values.size());
  }
  state.counters["read"] = static_cast<double>(c.read);
  state.counters["skipped"] = static_cast<double>(c.skipped);
}
BENCHMARK(BM_ReadModuleSystemConstants)->Unit(benchmark::kMillisecond);

void BM_SplitEveryScriptsStatements(benchmark::State& state) {
  // A file that does not open leaves source empty; the search for the list then fails and the
  // benchmark is skipped, so the open needs no check of its own.
  std::ifstream in(kFolder / "module_scripts.py", std::ios::binary);
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t list = source.find("scripts = [");
  if (list == std::string::npos) {
    state.SkipWithError("no module_scripts.py in ../shared/compiler/ms");
    return;
  }
  // "scripts = [" has 11 characters, so the view starts right after its bracket. It ends before
  // the last "]" of the file, which is taken to close the list.
  const std::string_view scripts = std::string_view(source).substr(list + 11, source.rfind(']') - list - 11);
  // Two readers are needed: block reads a script's body while the loop is still walking the
  // statements held by outer.
  MsSourceStatementReader outer, block;
  std::size_t statements = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counter shows the statements of one pass and not a sum over all
    // iterations.
    statements = 0;
    outer.Read(scripts);
    for (const MsSourceStatement& s : outer.statements()) {
      // The last field of a script is its list of operations with the brackets around it. Cutting
      // one character from each end turns "[(a),(b)]" into "(a),(b)", which block can read as
      // statements.
      const std::string_view body = s.fields.back();
      block.Read(body.substr(1, body.size() - 2));
      statements += block.statements().size();
    }
  }
  state.counters["statements"] = static_cast<double>(statements);
  // Counts the text of the list once per pass, although the bodies are read twice, first within
  // their script and then alone.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * scripts.size()));
}
BENCHMARK(BM_SplitEveryScriptsStatements)->Unit(benchmark::kMillisecond);

bool LoadWithFolder(SymbolTables& tables) {
  // Lets the callers skip quickly where the real module is not there, before any loading starts.
  if (!IsOrdinaryFile(RealModuleFolder() + "/module.ini")) return false;
  // The messages of the load stay on this local console and go away with it; a caller learns only
  // whether the load worked.
  Console console;
  LoadRequest request;
  request.modPath = RealModuleFolder() + "/";
  request.programFolder = ProgramFolder();
  request.moduleSystemFolder = kFolder.string();
  return LoadModuleData(request, tables, console);
}

void BM_LoadWithModuleSystemFolder(benchmark::State& state) {
  if (!fs::is_regular_file(kFolder / "header_common.py")) {
    state.SkipWithError("no module-system folder in ../shared/compiler/ms");
    return;
  }
  for (auto _ : state) {
    // New tables for each iteration, so every load starts from empty ones; their destruction is
    // part of the measured time.
    SymbolTables tables;
    if (!LoadWithFolder(tables)) {
      state.SkipWithError("the real module does not load");
      return;
    }
    benchmark::DoNotOptimize(tables.dicNameToCode->size());
  }
}
BENCHMARK(BM_LoadWithModuleSystemFolder)->Unit(benchmark::kMillisecond);

// The body of every script as the source writes it, comments and statements
// over several lines included: the text between the "[" after its name and
// the last "]" before the next script.
std::vector<std::string> ScriptSources(const std::string& source) {
  std::vector<std::string> bodies;
  const std::size_t list = source.find("scripts = [");
  if (list == std::string::npos) return bodies;
  const std::string_view scripts = std::string_view(source).substr(list + 11, source.rfind(']') - list - 11);
  // Only the line number of each statement is used from this reader. The bodies are cut from the
  // source itself, which is how their comments and line breaks survive.
  MsSourceStatementReader outer;
  outer.Read(scripts);
  // Entry n is the offset at which line n + 1 begins: "\nab\n" gives 0, 1 and 4. Statement lines
  // count from 1, hence the "- 1" in the lookups below.
  std::vector<std::size_t> lineStarts = {0};
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    if (scripts[i] == '\n') lineStarts.push_back(i + 1);
  }
  const auto& all = outer.statements();
  for (std::size_t k = 0; k < all.size(); ++k) {
    // A script's chunk runs from the start of its line to the start of the next script's line, or
    // to the end of the list for the last one. This relies on each script beginning on a line of
    // its own.
    const std::size_t from = lineStarts[all[k].line - 1];
    const std::size_t to = k + 1 < all.size() ? lineStarts[all[k + 1].line - 1] : scripts.size();
    const std::string_view chunk = scripts.substr(from, to - from);
    const std::size_t open = chunk.find('[');
    if (open == std::string_view::npos) continue;
    // Its partner, past strings and comments.
    std::size_t close = std::string_view::npos;
    // Round and square brackets share one depth. In "[(a,[b]),c]" it goes 1, 2, 3, 2, 1, 0, and
    // the bracket that brings it to 0 is the partner of the first.
    int depth = 0;
    for (std::size_t i = open; i < chunk.size() && close == std::string_view::npos; ++i) {
      const char c = chunk[i];
      // Comments are passed over whole, since an apostrophe or a bracket in one would otherwise
      // open a string or shift the depth.
      if (c == '#') {
        while (i < chunk.size() && chunk[i] != '\n') ++i;
      } else if (c == '"' || c == '\'') {
        // A string ends at the same quote that opened it, or at the end of the line. A backslash
        // takes the next character with it, so an escaped quote does not end the string.
        for (++i; i < chunk.size() && chunk[i] != c && chunk[i] != '\n'; ++i) {
          if (chunk[i] == '\\') ++i;
        }
      } else if (c == '[' || c == '(') {
        ++depth;
      } else if ((c == ']' || c == ')') && --depth == 0) {
        close = i;
      }
    }
    // A script whose bracket finds no partner is left out, and so is missing from the "scripts"
    // counter too.
    if (close == std::string_view::npos) continue;
    // From the line after the "[": the dialect refuses a text whose first
    // line is empty.
    std::string_view body = chunk.substr(open + 1, close - open - 1);
    // Drops blank lines one at a time: "\r\n  \n  (x)," loses two lines and becomes "  (x),". The
    // indentation of the first line with text is kept.
    for (std::size_t firstBreak = body.find('\n');
         firstBreak != std::string_view::npos && body.substr(0, firstBreak).find_first_not_of(" \t\r") == std::string_view::npos;
         firstBreak = body.find('\n')) {
      body.remove_prefix(firstBreak + 1);
    }
    // A copy, so the bodies do not depend on the source text after the return.
    bodies.emplace_back(body);
  }
  return bodies;
}

void BM_MsToTxtOfEveryScriptsSource(benchmark::State& state) {
  std::ifstream in(kFolder / "module_scripts.py", std::ios::binary);
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<std::string> bodies = ScriptSources(source);
  SymbolTables tables;
  // The order matters for cost: without script bodies the module is not loaded at all.
  if (bodies.empty() || !LoadWithFolder(tables)) {
    state.SkipWithError("no module_scripts.py in ../shared/compiler/ms, or no real module");
    return;
  }
  TranslateOptions options;
  options.IsCodeNum = true;
  options.IsCrlf = true;  // a line per statement, to count them
  std::size_t compiled = 0, statements = 0, bytes = 0;
  // Every body counts here, also one that fails to compile, since its text is worked on in each
  // pass as well.
  for (const std::string& b : bodies) bytes += b.size();
  for (auto _ : state) {
    compiled = statements = 0;
    for (const std::string& body : bodies) {
      // A console per script, so the lines printed for a failure belong to that script alone.
      Console console;
      console.MsgLineMax = 100;
      const Translation t = MsToTxt(body, tables, options, console);
      if (!t.text) {
        // A script that fails does not stop the run, it is only left out of "compiled". Setting
        // the variable to any value prints its messages and the first 400 characters of its source
        // to stderr, apart from the results on stdout.
        if (std::getenv("TORVANE_BENCH_SHOW") != nullptr && state.iterations() == 0) {
          for (const ConsoleLine& l : console.lines()) std::fprintf(stderr, "%s\n", l.text.c_str());
          std::fprintf(stderr, "---\n%s\n===\n", body.substr(0, 400).c_str());
        }
        continue;
      }
      ++compiled;
      // One line break is taken off per script: a text with 5 of them adds 4 statements.
      statements += static_cast<std::size_t>(std::count(t.text->begin(), t.text->end(), '\n')) - 1;
    }
  }
  // Read together with "compiled": the difference is the number of scripts that did not translate.
  state.counters["scripts"] = static_cast<double>(bodies.size());
  state.counters["compiled"] = static_cast<double>(compiled);
  state.counters["statements"] = static_cast<double>(statements);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_MsToTxtOfEveryScriptsSource)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace torvane

BENCHMARK_MAIN();
