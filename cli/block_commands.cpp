#include "cli/block_commands.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_console.h"
#include "moddata/block_files.h"
#include "moddata/module_session.h"
#include "support/console.h"
#include "support/errors.h"
#include "support/text_files.h"
#include "translate/block_patch.h"
#include "translate/round_trip.h"
#include "translate/txt_to_ms.h"

namespace torvane {

namespace {

// The lines of scripts --check and blocks --check: each block that does not
// come back the same, with the failure or the first token that differs and
// why, where the tables tell; counted, for the totals.
class RoundTripReport {
 public:
  RoundTripReport(const SymbolTables& tables, Language language, bool sourceForm)
      : tables_(tables), language_(language), sourceForm_(sourceForm) {}

  void Check(const std::string& name, std::string_view text) {
    ++checked_;
    const RoundTrip r = CheckRoundTrip(text, tables_, MessageBoxIn(language_), sourceForm_);
    if (r.identical) {
      ++identical_;
      return;
    }
    ClearProgress();
    WriteStdout(Render(language_, Line(name, r)) + "\n");
  }

  std::size_t checked() const { return checked_; }
  std::size_t identical() const { return identical_; }
  bool AllIdentical() const { return identical_ == checked_; }

 private:
  static Message Line(const std::string& name, const RoundTrip& r) {
    if (!r.failure.empty()) return Msg(MessageId::kColonJoined, name, r.failure);
    if (!r.why.empty()) return Msg(MessageId::kRoundTripDiffersWhy, name, r.token, r.original, r.back, r.why);
    return Msg(MessageId::kRoundTripDiffers, name, r.token, r.original, r.back);
  }

  const SymbolTables& tables_;
  Language language_;
  bool sourceForm_;
  std::size_t checked_ = 0;
  std::size_t identical_ = 0;
};

// One block as MS code after its comment line; a block that does not
// translate shows its console's lines under its name instead. False then.
bool WriteBlockAsMs(const std::string& name, const OperationBlock& block, std::string_view text,
                    const SymbolTables& tables, const TranslateOptions& options, Language language,
                    std::string& out) {
  // Each block reports on a console of its own; only a failure is shown.
  Console quiet;
  quiet.MsgLineMax = 1000;
  quiet.SetLanguage(language);
  bool translated = true;
  out.clear();
  out += "#" + name + "\r\n";
  if (block.operations > 0) {
    const Translation ms = TxtToMs(text, tables, options, quiet);
    if (ms.text) {
      out += *ms.text;
    } else {
      translated = false;
      ClearProgress();
      WriteConsoleLine(name + ":", kWhite);
      for (const ConsoleLine& l : quiet.lines()) WriteConsoleLine(l.text, l.colour);
    }
  }
  out += "\r\n";
  WriteStdout(out);
  return translated;
}

TranslateOptions BlockOptions(const Args& args) {
  TranslateOptions options;
  options.IsCodeNum = true;
  options.sourceForm = args.Flag("--source-form");
  options.messageBox = MessageBoxIn(args.language);
  return options;
}

// A script as scripts.txt names it: its block's name without the file and
// the record's index ("scripts.txt/script_game_start[0]").
std::string ScriptName(std::string_view blockName) {
  std::string_view name = blockName.substr(blockName.find('/') + 1);
  name = name.substr(0, name.rfind('['));
  return std::string(name);
}

// Reports files that are not there or leave the layout; true when none
// leaves it and the blocks asked for are there. A folder with none of the
// block files is most likely not the module meant (its parent, a typo), so
// an empty listing would pass for a module without blocks.
bool ReportBlockFiles(const ModuleBlocks& module, const Args& args) {
  const std::optional<std::string> only = args.Value("--file");
  bool ok = true;
  bool anyFound = false;
  for (const BlockFile& file : module.files) {
    anyFound = anyFound || file.found;
    if (only && file.name != *only) continue;
    if (!file.found && only) {
      WriteConsoleLine(Render(args.language, Msg(MessageId::kFileNotInModule, file.name)), kRed);
      ok = false;
    }
    if (file.error) {
      WriteConsoleLine(Render(args.language, file.error->Describe()), kRed);
      ok = false;
    }
  }
  if (!anyFound && !only) {
    WriteConsoleLine(
        Render(args.language, Msg(MessageId::kCliNoBlockFiles, args.module, BlockFileList())), kRed);
    ok = false;
  }
  return ok;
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

}  // namespace

std::string BlockFileList() {
  std::string list;
  for (std::string_view name : kBlockFileNames) {
    if (!list.empty()) list += ", ";
    list += name;
  }
  return list;
}

int RunScripts(const CommandContext& context) {
  const Args& args = context.args;
  const SymbolTables& tables = context.session.tables();
  constexpr std::string_view kScriptsFile = "scripts.txt";
  BlockFile file;
  try {
    file = ReadBlockFile(kScriptsFile, ReadFileBytes(JoinPath(args.module, kScriptsFile)), {});
  } catch (const TorvaneError& e) {
    context.console.ReportError(e);
    return 1;
  }
  if (file.error) {
    WriteConsoleLine(Render(args.language, file.error->Describe()), kRed);
    return 1;
  }
  const TranslateOptions options = BlockOptions(args);
  RoundTripReport report(tables, args.language, options.sourceForm);
  bool allTranslated = true;
  std::string out;
  const std::size_t total = file.blocks.size();
  for (std::size_t i = 0; i < total; ++i) {
    Progress(i, total);
    const OperationBlock& block = file.blocks[i];
    const std::string name = ScriptName(block.name);
    if (args.Flag("--check")) {
      report.Check(name, file.Text(block));
    } else if (!WriteBlockAsMs(name, block, file.Text(block), tables, options, args.language, out)) {
      allTranslated = false;
    }
  }
  Progress(total, total);
  if (args.Flag("--check")) {
    WriteStdout(Render(args.language, Msg(MessageId::kScriptsIdentical, report.identical(), report.checked())) + "\n");
    return report.AllIdentical() ? 0 : 1;
  }
  return allTranslated ? 0 : 1;
}

int RunBlocks(const CommandContext& context) {
  const Args& args = context.args;
  const SymbolTables& tables = context.session.tables();
  const ModuleBlocks module = ReadModuleBlocks(args.module);
  const bool filesOk = ReportBlockFiles(module, args);
  const std::optional<std::string> only = args.Value("--file");
  auto chosen = [&](const BlockFile& file) { return !only || file.name == *only; };
  std::string out;
  if (args.Flag("--list")) {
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
  const bool check = args.Flag("--check");
  std::size_t total = 0, done = 0;
  for (const BlockFile& file : module.files) {
    if (chosen(file)) total += file.blocks.size();
  }
  const TranslateOptions options = BlockOptions(args);
  RoundTripReport report(tables, args.language, options.sourceForm);
  bool allGood = filesOk;
  std::string summary;
  for (const BlockFile& file : module.files) {
    if (!chosen(file)) continue;
    const std::size_t checkedBefore = report.checked(), identicalBefore = report.identical();
    for (const OperationBlock& b : file.blocks) {
      Progress(done++, total);
      if (!check) {
        if (!WriteBlockAsMs(b.name, b, file.Text(b), tables, options, args.language, out)) allGood = false;
      } else if (b.operations > 0) {
        report.Check(b.name, file.Text(b));
      }
    }
    if (check) {
      Message line;
      if (!file.found) {
        line = Msg(MessageId::kFileNotInModule, file.name);
      } else if (file.error) {
        line = Msg(MessageId::kFileNotRead, file.name, file.error->Describe());
      } else {
        line = Msg(MessageId::kFileBlocksIdentical, file.name, report.identical() - identicalBefore,
                   report.checked() - checkedBefore);
      }
      summary += Render(args.language, line) + "\n";
    }
  }
  Progress(total, total);
  if (check) {
    WriteStdout(summary +
                Render(args.language, Msg(MessageId::kBlocksIdentical, report.identical(), report.checked())) +
                "\n");
    return allGood && report.AllIdentical() ? 0 : 1;
  }
  return allGood ? 0 : 1;
}

int RunBlock(const CommandContext& context) {
  const Args& args = context.args;
  const std::string typed = *args.Operand(0);
  const ModuleBlocks module = ReadModuleBlocks(args.module);
  const auto [file, block] = module.Find(ResolveBlockName(module, typed));
  if (block == nullptr) {
    for (const BlockFile& f : module.files) {
      if (!CopiedBlockName(typed).starts_with(f.name + "/")) continue;
      if (!f.found) WriteConsoleLine(Render(args.language, Msg(MessageId::kFileNotInModule, f.name)), kRed);
      if (f.error) WriteConsoleLine(Render(args.language, f.error->Describe()), kRed);
    }
    ReportUnknownBlock(module, typed, args.language);
    return 1;
  }
  if (!args.Flag("--source-form")) {
    WriteStdout(std::string(file->Text(*block)) + "\n");
    return 0;
  }
  std::string out;
  return WriteBlockAsMs(block->name, *block, file->Text(*block), context.session.tables(), BlockOptions(args),
                        args.language, out)
             ? 0
             : 1;
}

int RunPatch(const CommandContext& context) {
  const Args& args = context.args;
  const std::string typed = *args.Operand(0);
  BlockPatchRequest request;
  request.moduleFolder = args.module;
  // Only a name with more around it than a name has needs the listing.
  request.blockName =
      CopiedBlockName(typed) == typed ? typed : ResolveBlockName(ReadModuleBlocks(args.module), typed);
  request.ms = std::string(context.input);
  request.outFolder = *args.Value("--out");
  request.allowEmpty = args.Flag("--allow-empty");
  TranslateOptions options;
  options.messageBox = MessageBoxIn(args.language);
  const BlockPatchResult result = PatchModuleBlock(request, context.session.tables(), options, context.console);
  if (result.refusedEmpty) context.console.Print(Msg(MessageId::kPatchAllowEmptyHint), kYellow);
  return result.ok ? 0 : 1;
}

}  // namespace torvane
