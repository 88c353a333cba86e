// Torvane against the game's own compiler (../shared/compiler, python3):
// the module-system source of every block of the base module, read with the
// compiler's own module-system folder, gives the numbers the compiler wrote.
// The compiler writes into its folder, so it is copied to a temporary folder
// once per run and built there once (about 15 s); both directions share the
// build. TORVANE_KEEP_COMPILER_COPY keeps the copy, to look into a difference. Skips with a message where the compiler or python3 is missing.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "moddata/block_files.h"
#include "moddata/module_load.h"
#include "moddata/symbol_tables.h"
#include "support/console.h"
#include "support/program_folder.h"
#include "translate/ms_to_txt.h"
#include "translate/txt_to_ms.h"
#include "translate/translation.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;

const fs::path kCompiler = fs::path(TORVANE_SHARED_DIR) / "compiler";
const char* const kKinds[] = {"scripts", "triggers", "simple_triggers", "dialogs", "menus"};

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// The copy of the compiler, its build and its pairs of source and numbers.
class CompiledModule {
 public:
  static const CompiledModule& Get() {
    static const CompiledModule module;
    return module;
  }
  ~CompiledModule() {
    std::error_code ignored;
    if (!root_.empty() && std::getenv("TORVANE_KEEP_COMPILER_COPY") == nullptr) fs::remove_all(root_, ignored);
  }

  const std::string& skipReason() const { return skip_; }
  fs::path compiler() const { return root_ / "compiler"; }
  fs::path out() const { return root_ / "out"; }
  fs::path pairs() const { return root_ / "pairs"; }

  // Runs `command` in the compiler's ms folder; true on exit status 0.
  bool RunInMs(const std::string& command) const {
    const std::string line = "cd '" + (compiler() / "ms").string() + "' && " + command + " > '" +
                             (root_ / "last.log").string() + "' 2>&1";
    return std::system(line.c_str()) == 0;
  }
  std::string LastLog() const { return Bytes(root_ / "last.log"); }

 private:
  CompiledModule() {
    if (!fs::is_regular_file(kCompiler / "build_module.py")) {
      skip_ = "no compiler in " + kCompiler.string();
      return;
    }
    if (std::system("python3 -c 'import sys' > /dev/null 2>&1") != 0) {
      skip_ = "no python3";
      return;
    }
    root_ = fs::temp_directory_path() / ("torvane_compiler_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    fs::copy(kCompiler, compiler(), fs::copy_options::recursive);
    const std::string c = "'" + compiler().string() + "'";
    const std::string build = "cd " + c + " && python3 build_module.py --out '" + out().string() + "' > '" +
                              (root_ / "build.log").string() + "' 2>&1 && python3 tools/make_pairs.py --src ms --out '" +
                              out().string() + "' --pairs '" + pairs().string() + "' >> '" +
                              (root_ / "build.log").string() + "' 2>&1";
    if (std::system(build.c_str()) != 0) skip_ = "the compiler failed: " + Bytes(root_ / "build.log");
  }

  fs::path root_;
  std::string skip_;
};

// The compiled output as the module, the compiler's own source as the
// module-system folder.
bool LoadCompiled(const CompiledModule& m, SymbolTables& tables, std::string& why, bool withFolder = true) {
  Console console;
  console.MsgLineMax = 1000;
  LoadRequest request;
  request.modPath = m.out().string() + "/";
  request.programFolder = ProgramFolder();
  if (withFolder) request.moduleSystemFolder = (m.compiler() / "ms").string();
  if (LoadModuleData(request, tables, console)) return true;
  for (const ConsoleLine& l : console.lines()) why += l.text + "\n";
  return false;
}

std::vector<fs::path> Files(const fs::path& folder, const std::string& ext) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().extension() == ext) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

void SourceOfEveryBlockGivesTheCompilersNumbers(const CompiledModule& m) {
  SymbolTables tables;
  std::string why;
  ASSERT_TRUE(LoadCompiled(m, tables, why)) << why;

  TranslateOptions options;
  options.IsCodeNum = true;
  std::size_t nonEmpty = 0, identical = 0;
  std::map<std::string, std::size_t> identicalByKind, nonEmptyByKind;
  std::vector<std::string> differing;
  for (const char* kind : kKinds) {
    for (const fs::path& ms : Files(m.pairs() / kind, ".ms")) {
      const std::string source = Bytes(ms);
      if (Trimmed(source).empty()) continue;
      ++nonEmpty;
      ++nonEmptyByKind[kind];
      fs::path txt = ms;
      txt.replace_extension(".txt");
      Console console;
      console.MsgLineMax = 1000;
      const Translation t = MsToTxt(source, tables, options, console);
      if (t.text && Trimmed(*t.text) == Trimmed(Bytes(txt))) {
        ++identical;
        ++identicalByKind[kind];
        continue;
      }
      std::string cause = t.text ? "different numbers" : "refused";
      for (const ConsoleLine& l : console.lines()) {
        if (l.colour == kRed) cause += " | " + l.text;
      }
      differing.push_back(std::string(kind) + "/" + ms.filename().string() + ": " + cause);
    }
  }
  std::cout << "identical " << identical << " of " << nonEmpty << " non-empty blocks";
  for (const auto& [kind, n] : nonEmptyByKind) std::cout << "; " << kind << " " << identicalByKind[kind] << "/" << n;
  std::cout << "\n";
  for (const std::string& d : differing) std::cout << "  " << d << "\n";
  EXPECT_EQ(nonEmpty, 3847u);
  EXPECT_EQ(identical, 3847u);
}

// Every compiled block written in the module-system form, compiled again by
// the compiler's own statement writer (tools/compile_block.py), gives its
// numbers back, and so does Torvane reading it; an empty block is refused
// and compiles from an empty file.
void EveryBlockInTheModuleSystemFormCompilesBack(const CompiledModule& m) {
  SymbolTables tables;
  std::string why;
  ASSERT_TRUE(LoadCompiled(m, tables, why, /*withFolder=*/false)) << why;

  TranslateOptions options;
  options.IsCodeNum = true;
  options.sourceForm = true;
  const fs::path written = m.pairs().parent_path() / "source_form";
  std::size_t blocks = 0;
  for (const char* kind : kKinds) {
    fs::create_directories(written / kind);
    for (const fs::path& txt : Files(m.pairs() / kind, ".txt")) {
      ++blocks;
      const std::string numbers = Bytes(txt);
      Console console;
      const Translation t = TxtToMs(numbers, tables, options, console);
      std::ofstream(written / kind / txt.filename().replace_extension(".ms"), std::ios::binary) << t.text.value_or("");
      if (t.text) {
        Console back;
        TranslateOptions read;
        read.IsCodeNum = true;
        const Translation again = MsToTxt(*t.text, tables, read, back);
        EXPECT_EQ(Trimmed(again.text.value_or("")), Trimmed(numbers)) << kind << "/" << txt.filename();
      } else {
        EXPECT_EQ(Trimmed(numbers), "0") << kind << "/" << txt.filename();
      }
      std::ofstream(written / kind / txt.filename(), std::ios::binary) << numbers;
    }
  }
  EXPECT_EQ(blocks, 3856u);
  for (const char* kind : kKinds) {
    const bool same = m.RunInMs("python3 ../py2run.py ../tools/compile_block.py --out '" + m.out().string() +
                                "' --verify '" + (written / kind).string() + "'");
    EXPECT_TRUE(same) << kind << ":\n" << m.LastLog().substr(0, 4000);
  }
}

// The whole scripts.txt in the module-system form, as `scripts --source-form`
// writes it, made the scripts of module_scripts.py (in place of the source's
// own, in the copy) and compiled by the compiler's scripts step: the very
// bytes of the module's scripts.txt come back. The step runs last, in a copy
// of the build's output, so the build the other checks read stays as it is.
void ScriptsInTheModuleSystemFormCompileBackWhole(const CompiledModule& m) {
  SymbolTables tables;
  std::string why;
  ASSERT_TRUE(LoadCompiled(m, tables, why, /*withFolder=*/false)) << why;
  const std::string scriptsTxt = Bytes(m.out() / "scripts.txt");
  const BlockFile file = ReadBlockFile("scripts.txt", scriptsTxt, {});
  ASSERT_FALSE(file.error.has_value());
  ASSERT_EQ(file.blocks.size(), 610u);

  TranslateOptions options;
  options.IsCodeNum = true;
  options.sourceForm = true;
  const fs::path source = m.compiler() / "ms" / "module_scripts.py";
  const std::string original = Bytes(source);
  // The source's imports, then the scripts as Torvane writes them.
  std::string python = original.substr(0, original.find("\nscripts = ["));
  python += "\nscripts = [\n";
  for (const OperationBlock& block : file.blocks) {
    std::string name = block.name.substr(block.name.find("/script_") + 8);
    name = name.substr(0, name.rfind('['));
    python += "(\"" + name + "\", [\n";
    if (block.operations > 0) {
      Console console;
      console.MsgLineMax = 1000;
      const Translation t = TxtToMs(file.Text(block), tables, options, console);
      ASSERT_TRUE(t.text.has_value()) << name << ": " << (console.lines().empty() ? "" : console.lines().back().text);
      python += *t.text;
    }
    python += "\n]),\n";
  }
  python += "]\n";
  const fs::path out = m.out().parent_path() / "out_scripts";
  fs::remove_all(out);
  fs::copy(m.out(), out, fs::copy_options::recursive);
  std::ofstream(source, std::ios::binary) << python;
  const bool ran = m.RunInMs("MS_EXPORT_DIR='" + out.string() + "/' python3 ../py2run.py process_scripts.py");
  std::ofstream(source, std::ios::binary) << original;
  ASSERT_TRUE(ran) << m.LastLog().substr(0, 4000);
  // The build writes its text files with CRLF, as the game's own did.
  std::string back;
  for (char c : Bytes(out / "scripts.txt")) {
    if (c == '\n') back += '\r';
    back += c;
  }
  EXPECT_EQ(back.size(), scriptsTxt.size());
  EXPECT_TRUE(back == scriptsTxt) << "scripts.txt compiled back differs first at byte "
                                   << std::distance(back.begin(), std::mismatch(back.begin(), back.end(),
                                                                                 scriptsTxt.begin(), scriptsTxt.end()).first);
  const fs::path native = fs::path(TORVANE_SHARED_DIR) / "modules" / "Native" / "scripts.txt";
  if (fs::is_regular_file(native)) {
    EXPECT_TRUE(Bytes(native) == back) << "Native's scripts.txt";
  }
}

// Both directions share one build of the compiler, which the run makes once.
TEST(CompilerAgreement, BothDirectionsAgreeWithTheGamesCompiler) {
  const CompiledModule& m = CompiledModule::Get();
  if (!m.skipReason().empty()) GTEST_SKIP() << m.skipReason();
  {
    SCOPED_TRACE("MS to TXT of the source of every block");
    SourceOfEveryBlockGivesTheCompilersNumbers(m);
  }
  {
    SCOPED_TRACE("TXT to MS in the module-system form, compiled back");
    EveryBlockInTheModuleSystemFormCompilesBack(m);
  }
  {
    SCOPED_TRACE("scripts.txt in the module-system form, built back whole");
    ScriptsInTheModuleSystemFormCompileBackWhole(m);
  }
}

}  // namespace
}  // namespace torvane
