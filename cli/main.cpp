// torvane-cli: the module data load and the two translators without the
// window. The result text goes to standard output byte for byte as the editor
// would receive it; console lines go to standard error, one per line,
// coloured only when standard error is a terminal. Exit status 0 on success,
// 1 when the load or the translation refused or failed, 2 for a usage error.
// The window's remembered choice (Module_path.ini) is never written.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/output_writer.h"
#include "moddata/block_files.h"
#include "moddata/module_load.h"
#include "moddata/symbol_tables.h"
#include "moddata/txt_block.h"
#include "support/console.h"
#include "support/errors.h"
#include "support/messages.h"
#include "support/platform.h"
#include "support/program_folder.h"
#include "support/text_files.h"
#include "support/text_util.h"
#include "support/utf8_path.h"
#include "translate/block_patch.h"
#include "translate/ms_to_txt.h"
#include "translate/round_trip.h"
#include "translate/txt_to_ms.h"

namespace torvane {
namespace {

constexpr const char* kUsage =
    "Usage: torvane-cli [--program-dir DIR] [--lang LANG] --module DIR COMMAND [OPTIONS] [FILE]\n"
    "\n"
    "Loads the module's data (the operation vocabulary, the companion files and\n"
    "the module's object files), then runs COMMAND.\n"
    "\n"
    "Commands:\n"
    "  load                           run the load and print its console lines\n"
    "  to-ms [--count] [FILE]         TXT code of FILE (or standard input) to MS code;\n"
    "                                 --count: the block begins with its operation count\n"
    "  to-txt [--crlf] [--count] [FILE]\n"
    "                                 MS code of FILE (or standard input) to TXT code;\n"
    "                                 --crlf: each operation on a line of its own,\n"
    "                                 --count: begin with the operation count\n"
    "  scripts [--check]              every script of the module's scripts.txt as MS code;\n"
    "                                 --check: translate each one to MS code and back and\n"
    "                                 report every script that does not come back the same\n"
    "  blocks [--file NAME] [--list | --check]\n"
    "                                 every operation block of the module's eleven block\n"
    "                                 files (or of file NAME, e.g. menus.txt) as MS code,\n"
    "                                 each after a comment line with its name;\n"
    "                                 --list: one line per block, its name, a tab and its\n"
    "                                 operation count (no load needed);\n"
    "                                 --check: translate each non-empty block to MS code\n"
    "                                 and back, report every block that does not come back\n"
    "                                 the same, and end with a line per file and a total\n"
    "  block NAME                     the TXT code of block NAME (as blocks --list names\n"
    "                                 it; a whole copied list line does too), with its\n"
    "                                 operation count, for to-ms --count\n"
    "  patch NAME FILE --out DIR      compile the MS code of FILE (- for standard input)\n"
    "                                 and write to DIR a copy of block NAME's file in which\n"
    "                                 only that block is replaced; DIR must lie outside\n"
    "                                 the module's folder; a copy already in DIR is\n"
    "                                 built on; FILE with no operation is refused\n"
    "                                 unless --allow-empty is given\n"
    "\n"
    "Options:\n"
    "  --module DIR                   the module's folder (it holds module.ini)\n"
    "  --program-dir DIR              where slot_code.py, header_operations_dic.py and\n"
    "                                 Module_constants.py are looked for first (default:\n"
    "                                 the folder of this program); then in the installed\n"
    "                                 share/torvane; a Module_constants.py in\n"
    "                                 ~/.config/Torvane wins over both\n"
    "  --lang LANG                    the language of the console lines: zh_CN (the\n"
    "                                 default) or en; without it, TORVANE_LANG decides\n"
    "  --help                         show this text\n"
    "\n"
    "The result goes to standard output as UTF-8, console lines to standard error.\n"
    "FILE or standard input is read up to 1 GiB (a larger input is refused), in\n"
    "UTF-8, GBK or UTF-16 with its byte-order mark.\n"
    "Exit status: 0 success, 1 the load or the translation refused or failed\n"
    "(an input over 1 GiB, memory running out) or the result could not be\n"
    "written whole (a full disk), 2 usage error.\n";

struct Args {
  std::string programDir;
  Language language = LanguageFromEnvironment().value_or(Language::kChinese);
  std::string module;
  std::string command;
  bool count = false;
  bool crlf = false;
  bool check = false;
  bool list = false;
  std::optional<std::string> file;
  std::optional<std::string> blockFile;  // blocks --file NAME
  std::string blockName;                 // block NAME, patch NAME
  std::optional<std::string> out;        // patch --out DIR
  bool allowEmpty = false;               // patch --allow-empty
};

struct UsageError {
  std::string reason;
};

bool StderrIsTerminal() {
  static const bool tty = platform::StandardErrorIsColourTerminal();
  return tty;
}

const char* AnsiColour(Colour colour) {
  switch (colour) {
    case kRed: return "\033[31m";
    case kGreen: return "\033[32m";
    case kYellow: return "\033[33m";
    default: return nullptr;  // white: the terminal's own colour
  }
}

void WriteConsoleLine(std::string_view text, Colour colour) {
  const char* ansi = StderrIsTerminal() ? AnsiColour(colour) : nullptr;
  std::string line;
  if (ansi) line += ansi;
  line += text;
  if (ansi) line += "\033[0m";
  line += '\n';
  platform::WriteStandardError(line);
}

// Console lines go out as they are printed, so a long load shows its steps.
void AttachToStderr(Console& console) {
  console.SetListener([](const Console& c, Console::Event event) {
    if (event == Console::Event::kLinePrinted && !c.lines().empty()) {
      WriteConsoleLine(c.lines().back().text, c.lines().back().colour);
    }
  });
}

// Str10to16's failure box, as the window would show it.
void PrintMessageBox(const std::string& title, const std::string& text) {
  WriteConsoleLine("[" + title + "]", kRed);
  std::size_t pos = 0;
  while (pos <= text.size()) WriteConsoleLine(NextLine(text, pos), kRed);
}

MessageBoxSink MessageBoxIn(Language language) {
  return [language](const Message& title, const Message& text) {
    PrintMessageBox(Render(language, title), Render(language, text));
  };
}

void WriteStdout(std::string_view bytes) { platform::WriteStandardOutput(bytes); }

std::string BlockFileList() {
  std::string list;
  for (std::string_view name : kBlockFileNames) {
    if (!list.empty()) list += ", ";
    list += name;
  }
  return list;
}

Args ParseArgs(int argc, char** argv) {
  Args args;
  auto value = [&](int& i, std::string_view arg, std::string_view name,
                   std::string_view what = "a folder") -> std::string {
    if (arg.size() > name.size() && arg[name.size()] == '=') return std::string(arg.substr(name.size() + 1));
    if (i + 1 >= argc) throw UsageError{std::string(name) + " needs " + std::string(what)};
    return argv[++i];
  };
  auto is = [](std::string_view arg, std::string_view name) {
    return arg == name || (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=');
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (is(arg, "--module")) {
      args.module = value(i, arg, "--module");
    } else if (is(arg, "--program-dir")) {
      args.programDir = value(i, arg, "--program-dir");
    } else if (is(arg, "--lang")) {
      const std::string name = value(i, arg, "--lang", "a language (zh_CN or en)");
      const std::optional<Language> language = ParseLanguage(name);
      if (!language) throw UsageError{"unknown language " + name + " (zh_CN or en)"};
      args.language = *language;
    } else if (args.command.empty() && arg.size() > 1 && arg[0] == '-') {
      throw UsageError{"unknown option " + std::string(arg)};
    } else if (args.command.empty()) {
      args.command = arg;
      if (args.command != "load" && args.command != "to-ms" && args.command != "to-txt" &&
          args.command != "scripts" && args.command != "blocks" && args.command != "block" &&
          args.command != "patch") {
        throw UsageError{"unknown command " + args.command};
      }
    } else if (arg == "--count" && (args.command == "to-ms" || args.command == "to-txt")) {
      args.count = true;
    } else if (arg == "--crlf" && args.command == "to-txt") {
      args.crlf = true;
    } else if (arg == "--check" && (args.command == "scripts" || args.command == "blocks")) {
      args.check = true;
    } else if (arg == "--list" && args.command == "blocks") {
      args.list = true;
    } else if (is(arg, "--file") && args.command == "blocks") {
      args.blockFile = value(i, arg, "--file", "a file name");
      if (std::find(kBlockFileNames.begin(), kBlockFileNames.end(), *args.blockFile) == kBlockFileNames.end()) {
        throw UsageError{"--file " + *args.blockFile + " is none of the block files (" + BlockFileList() + ")"};
      }
    } else if (is(arg, "--out") && args.command == "patch") {
      args.out = value(i, arg, "--out");
    } else if (arg == "--allow-empty" && args.command == "patch") {
      args.allowEmpty = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw UsageError{"unknown option " + std::string(arg) + " for " + args.command};
    } else if ((args.command == "to-ms" || args.command == "to-txt") && !args.file) {
      args.file = std::string(arg);
    } else if ((args.command == "block" || args.command == "patch") && args.blockName.empty()) {
      args.blockName = std::string(arg);
    } else if (args.command == "patch" && !args.file) {
      args.file = std::string(arg);
    } else {
      throw UsageError{"unexpected argument " + std::string(arg)};
    }
  }
  if (args.command.empty()) throw UsageError{"no command given"};
  if (args.module.empty()) throw UsageError{"--module DIR is required"};
  if (args.list && args.check) throw UsageError{"blocks takes --list or --check, not both"};
  if ((args.command == "block" || args.command == "patch") && args.blockName.empty()) {
    throw UsageError{args.command + " needs a block NAME (see blocks --list)"};
  }
  if (args.command == "patch" && (!args.file || !args.out)) throw UsageError{"patch needs FILE and --out DIR"};
  return args;
}

// The whole of FILE, or of standard input for none or "-".
// Far more than any code block; an endless input (/dev/zero, a pipe that
// never ends) stops here instead of taking every byte of memory.
constexpr std::size_t kMaxInputBytes = std::size_t{1} << 30;

struct InputTooLarge {
  std::string name;
};

// What is left of `in`, after the `bytes` already read from it.
std::string ReadAtMost(std::istream& in, const std::string& name, std::string bytes = {}) {
  if (bytes.size() > kMaxInputBytes) throw InputTooLarge{name};
  std::vector<char> buffer(std::size_t{1} << 16);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got == 0) break;
    if (got > kMaxInputBytes - bytes.size()) throw InputTooLarge{name};
    bytes.append(buffer.data(), got);
  }
  return bytes;
}

// The text a command translates. A file of known size comes in one read,
// into memory that is never filled first (for a block of 30 MB the fill
// alone costs more than a millisecond); where its bytes already are its text
// (ASCII, as compiled code is) they are used where they were read.
class InputText {
 public:
  InputText() = default;
  explicit InputText(std::string text) : decoded_(std::move(text)) {}
  InputText(std::unique_ptr<char[]> bytes, std::size_t size) : bytes_(std::move(bytes)), size_(size) {}

  std::string_view text() const { return bytes_ ? std::string_view(bytes_.get(), size_) : std::string_view(decoded_); }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  std::string decoded_;
};

// FILE (or standard input) whole, decoded as a file dropped onto an editor is
// (a block saved by Windows PowerShell's ">" is UTF-16, one saved by Notepad
// in "ANSI" is GBK).
InputText ReadInput(const std::optional<std::string>& file) {
  if (!file || *file == "-") return InputText(DecodeUnknownText(ReadAtMost(std::cin, "standard input")));
  std::ifstream in(Utf8Path(*file), std::ios::binary);
  if (!in || std::filesystem::is_directory(Utf8Path(*file))) throw UsageError{"cannot read " + *file};
  // A plain file says its size: one too large is refused unread.
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::is_regular_file(Utf8Path(*file), ec)
                                  ? std::filesystem::file_size(Utf8Path(*file), ec)
                                  : 0;
  if (!ec && size > kMaxInputBytes) throw InputTooLarge{*file};
  if (ec || size == 0) return InputText(DecodeUnknownText(ReadAtMost(in, *file)));
  // One byte of room past the size: a read that fills it finds a file that
  // has grown since, and the rest is looked for.
  const auto n = static_cast<std::size_t>(size);
  auto bytes = std::make_unique_for_overwrite<char[]>(n + 1);
  platform::AdviseLargePages(bytes.get(), n + 1);
  in.read(bytes.get(), static_cast<std::streamsize>(n + 1));
  const auto got = static_cast<std::size_t>(in.gcount());
  if (got <= n && IsAscii(std::string_view(bytes.get(), got))) return InputText(std::move(bytes), got);
  return InputText(DecodeUnknownText(ReadAtMost(in, *file, std::string(bytes.get(), got))));
}

void ReportTooLarge(const InputTooLarge& e, Language language) {
  WriteConsoleLine(Render(language, Msg(MessageId::kCliTooLarge, e.name)), kRed);
}

// The module's folder without a trailing separator, or nothing (and a red
// line) when there is no such folder.
std::optional<std::filesystem::path> ModuleFolder(const Args& args) {
  std::filesystem::path module = Utf8Path(args.module).lexically_normal();
  if (module.has_relative_path() && !module.has_filename()) module = module.parent_path();
  std::error_code ec;
  if (!std::filesystem::is_directory(module, ec)) {
    WriteConsoleLine(Render(args.language, Msg(MessageId::kCliNoModuleFolder, args.module)), kRed);
    return std::nullopt;
  }
  return module;
}

bool Load(const Args& args, SymbolTables& tables, Console& console) {
  const std::optional<std::filesystem::path> folder = ModuleFolder(args);
  if (!folder) return false;
  const std::filesystem::path& module = *folder;
  std::error_code ec;
  LoadRequest request;
  request.modPath = JoinPath(PathUtf8(module), "");
  request.programFolder = args.programDir.empty() ? ProgramFolder() : args.programDir;
  request.dataFolder = InstalledDataFolder(ProgramFolder());
  request.userConfigFolder = UserConfigFolder();
  request.modRootPath = PathUtf8(std::filesystem::absolute(module, ec).parent_path());
  request.moduleListText = PathUtf8(module.filename());
  return LoadModuleData(request, tables, console);
}

void Progress(std::size_t done, std::size_t total) {
  if (!StderrIsTerminal()) return;
  if (done == total) {
    std::fputs("\r\033[K", stderr);
  } else {
    std::fprintf(stderr, "\r%zu/%zu", done + 1, total);
  }
  std::fflush(stderr);
}

// A body of fewer than two tokens (the count alone) holds no operation.
bool HasOperations(std::string_view body) {
  const TxtBlockText block(body);
  return block.text().find(' ') != std::string_view::npos;
}

// A script's or block's line of --check that did not come back: the failure,
// or the first token that differs and why, where the tables tell.
Message RoundTripLine(const std::string& name, const RoundTrip& r) {
  if (!r.failure.empty()) return Msg(MessageId::kColonJoined, name, r.failure);
  if (!r.why.empty()) return Msg(MessageId::kRoundTripDiffersWhy, name, r.token, r.original, r.back, r.why);
  return Msg(MessageId::kRoundTripDiffers, name, r.token, r.original, r.back);
}

int RunScripts(const Args& args, const SymbolTables& tables, Console& console) {
  std::string text;
  try {
    text = ReadTextAnsi(JoinPath(args.module, "scripts.txt"));
  } catch (const TorvaneError& e) {
    console.ReportError(e);
    return 1;
  }
  const std::vector<ScriptBody> scripts = SplitScriptBodies(text);
  TranslateOptions options;
  options.IsCodeNum = true;
  options.messageBox = MessageBoxIn(args.language);
  std::size_t identical = 0;
  bool allTranslated = true;
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    Progress(i, scripts.size());
    const ScriptBody& script = scripts[i];
    if (args.check) {
      const RoundTrip r = CheckRoundTrip(script.body, tables, MessageBoxIn(args.language));
      if (r.identical) {
        ++identical;
        continue;
      }
      if (StderrIsTerminal()) std::fputs("\r\033[K", stderr);
      WriteStdout(Render(args.language, RoundTripLine(script.name, r)) + "\n");
      continue;
    }
    // Each script reports on a console of its own; only a failure is shown.
    Console quiet;
    quiet.MsgLineMax = 1000;
    quiet.SetLanguage(args.language);
    const Translation ms = TxtToMs(script.body, tables, options, quiet);
    WriteStdout("#" + script.name + "\r\n");
    if (ms.text) {
      WriteStdout(*ms.text);
    } else if (HasOperations(script.body)) {
      allTranslated = false;
      if (StderrIsTerminal()) std::fputs("\r\033[K", stderr);
      WriteConsoleLine(script.name + ":", kWhite);
      for (const ConsoleLine& l : quiet.lines()) WriteConsoleLine(l.text, l.colour);
    }
    WriteStdout("\r\n");
  }
  Progress(scripts.size(), scripts.size());
  if (args.check) {
    WriteStdout(Render(args.language, Msg(MessageId::kScriptsIdentical, identical, scripts.size())) + "\n");
    return identical == scripts.size() ? 0 : 1;
  }
  return allTranslated ? 0 : 1;
}

void ClearProgress() {
  if (StderrIsTerminal()) std::fputs("\r\033[K", stderr);
}

// Reports files that are not there or leave the layout; true when none
// leaves it and the blocks asked for are there. A folder with none of the
// block files is most likely not the module meant (its parent, a typo), so
// an empty listing would pass for a module without blocks.
bool ReportBlockFiles(const ModuleBlocks& module, const Args& args) {
  bool ok = true;
  bool anyFound = false;
  for (const BlockFile& file : module.files) {
    anyFound = anyFound || file.found;
    if (args.blockFile && file.name != *args.blockFile) continue;
    if (!file.found && args.blockFile) {
      WriteConsoleLine(Render(args.language, Msg(MessageId::kFileNotInModule, file.name)), kRed);
      ok = false;
    }
    if (file.error) {
      WriteConsoleLine(Render(args.language, file.error->Describe()), kRed);
      ok = false;
    }
  }
  if (!anyFound && !args.blockFile) {
    WriteConsoleLine(
        Render(args.language, Msg(MessageId::kCliNoBlockFiles, args.module, BlockFileList())), kRed);
    ok = false;
  }
  return ok;
}

int RunBlocks(const Args& args, const SymbolTables& tables) {
  const ModuleBlocks module = ReadModuleBlocks(args.module);
  const bool filesOk = ReportBlockFiles(module, args);
  auto chosen = [&](const BlockFile& file) { return !args.blockFile || file.name == *args.blockFile; };
  std::string out;
  if (args.list) {
    for (const BlockFile& file : module.files) {
      if (!chosen(file)) continue;
      for (const OperationBlock& b : file.blocks) {
        out += b.name;
        out += '\t';
        out += std::to_string(b.operations);
        out += '\n';
      }
    }
    WriteStdout(out);
    return filesOk ? 0 : 1;
  }
  std::size_t total = 0, done = 0;
  for (const BlockFile& file : module.files) {
    if (chosen(file)) total += file.blocks.size();
  }
  TranslateOptions options;
  options.IsCodeNum = true;
  options.messageBox = MessageBoxIn(args.language);
  bool allGood = filesOk;
  std::size_t identical = 0, checked = 0;
  std::string summary;
  for (const BlockFile& file : module.files) {
    if (!chosen(file)) continue;
    std::size_t fileIdentical = 0, fileChecked = 0;
    for (const OperationBlock& b : file.blocks) {
      Progress(done++, total);
      const std::string_view text = file.Text(b);
      if (args.check) {
        if (b.operations == 0) continue;
        ++fileChecked;
        const RoundTrip r = CheckRoundTrip(text, tables, MessageBoxIn(args.language));
        if (r.identical) {
          ++fileIdentical;
          continue;
        }
        ClearProgress();
        WriteStdout(Render(args.language, RoundTripLine(b.name, r)) + "\n");
        continue;
      }
      // Each block reports on a console of its own; only a failure is shown.
      Console quiet;
      quiet.MsgLineMax = 1000;
      quiet.SetLanguage(args.language);
      out.clear();
      out += "#" + b.name + "\r\n";
      if (b.operations > 0) {
        const Translation ms = TxtToMs(text, tables, options, quiet);
        if (ms.text) {
          out += *ms.text;
        } else {
          allGood = false;
          ClearProgress();
          WriteConsoleLine(b.name + ":", kWhite);
          for (const ConsoleLine& l : quiet.lines()) WriteConsoleLine(l.text, l.colour);
        }
      }
      out += "\r\n";
      WriteStdout(out);
    }
    if (args.check) {
      identical += fileIdentical;
      checked += fileChecked;
      Message line;
      if (!file.found) {
        line = Msg(MessageId::kFileNotInModule, file.name);
      } else if (file.error) {
        line = Msg(MessageId::kFileNotRead, file.name, file.error->Describe());
      } else {
        line = Msg(MessageId::kFileBlocksIdentical, file.name, fileIdentical, fileChecked);
      }
      summary += Render(args.language, line) + "\n";
    }
  }
  Progress(total, total);
  if (args.check) {
    WriteStdout(summary +
                Render(args.language, Msg(MessageId::kBlocksIdentical, identical, checked)) +
                "\n");
    return allGood && identical == checked ? 0 : 1;
  }
  return allGood ? 0 : 1;
}

// A name copied with what stands around it in this program's own output: a
// `blocks --list` line (its tab, or the blanks a terminal copies for it, and
// the count) or a `blocks` comment line ("#" and the line end). No block name
// begins with "#" or a blank, or ends in blanks or in a blank and digits.
std::string CopiedBlockName(std::string_view typed) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  auto trimEnd = [&](std::string_view& s) {
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  };
  std::string_view name = typed;
  trimEnd(name);
  while (!name.empty() && blank(name.front())) name.remove_prefix(1);
  if (name.starts_with('#')) name.remove_prefix(1);
  std::size_t digits = name.size();
  while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  if (digits > 0 && digits < name.size() && blank(name[digits - 1])) {
    name = name.substr(0, digits);
    trimEnd(name);
  }
  return std::string(name);
}

// NAME as typed when a block has it, else as copied from a listing.
std::string ResolveBlockName(const ModuleBlocks& module, const std::string& typed) {
  if (module.Find(typed).second != nullptr) return typed;
  std::string copied = CopiedBlockName(typed);
  return module.Find(copied).second != nullptr ? copied : typed;
}

// An unknown block name: a few names that hold it, to copy from.
void ReportUnknownBlock(const ModuleBlocks& module, const std::string& typed, Language language) {
  WriteConsoleLine(Render(language, Msg(MessageId::kCliNoBlock, typed)), kRed);
  const std::string name = CopiedBlockName(typed);
  int shown = 0;
  for (const BlockFile& file : module.files) {
    for (const OperationBlock& b : file.blocks) {
      if (shown < 5 && b.name.find(name) != std::string::npos) {
        WriteConsoleLine("  " + b.name, kWhite);
        ++shown;
      }
    }
  }
}

int RunBlock(const Args& args) {
  const ModuleBlocks module = ReadModuleBlocks(args.module);
  const auto [file, block] = module.Find(ResolveBlockName(module, args.blockName));
  if (block == nullptr) {
    for (const BlockFile& f : module.files) {
      if (!CopiedBlockName(args.blockName).starts_with(f.name + "/")) continue;
      if (!f.found) WriteConsoleLine(Render(args.language, Msg(MessageId::kFileNotInModule, f.name)), kRed);
      if (f.error) WriteConsoleLine(Render(args.language, f.error->Describe()), kRed);
    }
    ReportUnknownBlock(module, args.blockName, args.language);
    return 1;
  }
  WriteStdout(std::string(file->Text(*block)) + "\n");
  return 0;
}

int RunPatch(const Args& args, const std::string& ms, const SymbolTables& tables, Console& console) {
  BlockPatchRequest request;
  request.moduleFolder = args.module;
  // Only a name with more around it than a name has needs the listing.
  request.blockName = CopiedBlockName(args.blockName) == args.blockName
                          ? args.blockName
                          : ResolveBlockName(ReadModuleBlocks(args.module), args.blockName);
  request.ms = ms;
  request.outFolder = *args.out;
  request.allowEmpty = args.allowEmpty;
  TranslateOptions options;
  options.messageBox = MessageBoxIn(args.language);
  const BlockPatchResult result = PatchModuleBlock(request, tables, options, console);
  if (result.refusedEmpty) console.Print(Msg(MessageId::kPatchAllowEmptyHint), kYellow);
  return result.ok ? 0 : 1;
}

void ReportUnwrittenOutput(Language language) {
  WriteConsoleLine(Render(language, Msg(MessageId::kCliOutputIncomplete)), kRed);
}

void ReportFatal(const std::exception& error, Language language) {
  Console console;
  console.SetLanguage(language);
  AttachToStderr(console);
  console.ReportError(AsTorvaneError(error));
}

// `language` is the console's language as soon as the arguments have told it,
// for a failure that reaches main.
int Run(int argc, char** argv, Language& language) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      WriteStdout(kUsage);
      return 0;
    }
  }
  Args args;
  InputText input;
  try {
    args = ParseArgs(argc, argv);
    language = args.language;
    // Read before the load, so that a file refused is refused before it.
    // (Read beside the load on a second thread, the two took longer than in
    // turn: each is mostly first touches of fresh memory, which do not go
    // faster side by side.)
    if (args.command == "to-ms" || args.command == "to-txt" || args.command == "patch") {
      input = ReadInput(args.file);
    }
  } catch (const UsageError& e) {
    platform::WriteStandardError("torvane-cli: " + e.reason + " (see torvane-cli --help)\n");
    return 2;
  } catch (const InputTooLarge& e) {
    ReportTooLarge(e, args.language);
    return 1;
  }

  // Listing blocks and showing one needs no tables.
  if (args.command == "block" || (args.command == "blocks" && args.list)) {
    if (!ModuleFolder(args)) return 1;
    return args.command == "block" ? RunBlock(args) : RunBlocks(args, SymbolTables{});
  }

  Console console;
  console.SetLanguage(args.language);
  AttachToStderr(console);
  SymbolTables tables;
  if (!Load(args, tables, console)) return 1;
  if (args.command == "load") return 0;
  if (args.command == "scripts") return RunScripts(args, tables, console);
  if (args.command == "blocks") return RunBlocks(args, tables);
  if (args.command == "patch") return RunPatch(args, std::string(input.text()), tables, console);

  TranslateOptions options;
  options.IsCodeNum = args.count;
  options.countSwitchHint = MessageId::kCountHintCli;
  options.IsCrlf = args.crlf;
  options.messageBox = MessageBoxIn(args.language);
  OutputWriter output;
  options.spillOutput = output.Spill();
  const Translation t = args.command == "to-ms" ? TxtToMs(input.text(), tables, options, console)
                                                : MsToTxt(input.text(), tables, options, console);
  const bool written = t.text && output.Finish(*t.text);
  if (t.text && !written && output.ErrorNumber() == kErrDiskFull) console.ReportError(TorvaneError(kErrDiskFull));
  if (t.text && !written) ReportUnwrittenOutput(args.language);
  if (!written && !output.Discard()) {
    WriteConsoleLine(Render(args.language, Msg(MessageId::kCliPartialOutputLeft)), kRed);
  }
  return written ? 0 : 1;
}

}  // namespace
}  // namespace torvane

int main(int argc, char** argv) {
  const torvane::platform::StandardStreams streams;
  torvane::platform::ReportFileSizeLimitAsError();
  // Arguments as UTF-8 on every platform, so that a folder named in any
  // script reaches the load as it is.
  std::vector<std::string> args = torvane::platform::CommandLineArguments(argc, argv);
  std::vector<char*> utf8Argv;
  for (std::string& arg : args) utf8Argv.push_back(arg.data());
  utf8Argv.push_back(nullptr);
  int status = 1;
  torvane::Language language = torvane::LanguageFromEnvironment().value_or(torvane::Language::kChinese);
  try {
    status = torvane::Run(static_cast<int>(args.size()), utf8Argv.data(), language);
  } catch (const std::exception& e) {
    // The window's trap, for the command line: memory running out anywhere
    // is error 7 in the two red lines, never an abort.
    torvane::ReportFatal(e, language);
  }
  // A short write leaves the error flag; a buffered tail shows in the flush.
  if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && status == 0) {
    torvane::ReportUnwrittenOutput(language);
    status = 1;
  }
  return status;
}
