#include "translate/block_patch.h"

#include <optional>
#include <string>
#include <vector>

#include "moddata/block_files.h"
#include "moddata/symbol_tables.h"
#include "support/console.h"
#include "support/errors.h"
#include "support/platform.h"
#include "support/text_files.h"
#include "translate/ms_to_txt.h"

namespace torvane {

namespace {

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// How long a write back waits for another one into the same folder.
constexpr int kLockWaitSeconds = 30;

const OperationBlock* FindBlock(const BlockFile& file, const std::string& name) {
  for (const OperationBlock& b : file.blocks) {
    if (b.name == name) return &b;
  }
  return nullptr;
}

}  // namespace

namespace {

// The line break a file's lines end with: its first one's, else CR LF.
std::string_view LineEnd(std::string_view bytes) {
  const std::size_t lf = bytes.find('\n');
  return lf != std::string_view::npos && (lf == 0 || bytes[lf - 1] != '\r') ? "\n" : "\r\n";
}

// The lines of `bytes` that are not empty, without their breaks.
std::vector<std::string_view> Lines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// One of the files the compiler appends to, with the new records after the
// ones it holds: the copy in the output folder when an earlier write back
// made one, else the module's. The numbers the block was compiled with count
// from the module's records, so a file that holds another number of them is
// left alone, with a yellow line.
void AppendRecords(const BlockPatchRequest& request, platform::OutputFolder& folder, const std::string& fileName,
                   std::size_t moduleRecords, bool counted, const std::vector<std::string>& records,
                   Console& console) {
  if (records.empty()) return;
  const std::optional<std::string> copy = folder.Read(fileName);
  const std::string modulePath = JoinPath(request.moduleFolder, fileName);
  const std::string bytes = copy ? *copy : IsOrdinaryFile(modulePath) ? ReadFileBytes(modulePath) : std::string();
  std::vector<std::string_view> lines = Lines(bytes);
  if (counted && !lines.empty()) lines.erase(lines.begin());  // the count line
  const std::string outPath = JoinPath(request.outFolder, fileName);
  if (lines.size() != moduleRecords) {
    console.Print(Msg(MessageId::kAppendCountDiffers, outPath, records.size()), kYellow);
    return;
  }
  const std::string_view end = LineEnd(bytes);
  std::string out;
  if (counted) out += std::to_string(lines.size() + records.size()) + std::string(end);
  for (std::string_view line : lines) out += std::string(line) + std::string(end);
  for (const std::string& record : records) out += record + std::string(end);
  if (!folder.Replace(fileName, out)) {
    console.Print(Msg(MessageId::kPatchChangedMeanwhile, outPath), kRed);
    return;
  }
  console.Print(Msg(MessageId::kAppendedWritten, outPath, records.size()), kGreen);
}

void WriteAppended(const BlockPatchRequest& request, platform::OutputFolder& folder, const Translation& compile,
                   const SymbolTables& tables, Console& console) {
  std::vector<std::string> globals;
  for (const std::string& g : compile.appendedGlobals) globals.push_back(g.substr(1));  // without its "$"
  AppendRecords(request, folder, "variables.txt", tables.variableCount, false, globals, console);
  std::vector<std::string> quick;
  for (const auto& [id, text] : compile.appendedQuickStrings) quick.push_back(id + " " + text);
  AppendRecords(request, folder, "quick_strings.txt", tables.quickStringCount, true, quick, console);
}

}  // namespace

BlockPatchResult PatchModuleBlock(const BlockPatchRequest& request, const SymbolTables& tables,
                                  const TranslateOptions& options, Console& console) {
  BlockPatchResult result;
  const std::string fileName = request.blockName.substr(0, request.blockName.find('/'));
  bool known = false;
  for (std::string_view name : kBlockFileNames) known = known || name == fileName;
  if (!known) {
    console.Print(Msg(MessageId::kPatchNoSuchBlock, request.blockName), kRed);
    return result;
  }
  if (request.outFolder.empty() || IsFolderOrInside(request.outFolder, request.moduleFolder)) {
    console.Print(Msg(MessageId::kPatchIntoModule), kRed);
    return result;
  }
  if (const std::string file = NonFolderInTheWay(request.outFolder); !file.empty()) {
    console.Print(Msg(MessageId::kPatchNotFolder, file), kRed);
    return result;
  }
  try {
    std::vector<std::string> states;
    const std::string statesPath = JoinPath(request.moduleFolder, kDialogStatesFile);
    if (IsOrdinaryFile(statesPath)) states = SplitDialogStates(ReadFileBytes(statesPath));
    CreateFolders(request.outFolder);
    // From here on the folder opened is the one written into, whatever its
    // path names meanwhile; the check above on the path is repeated on it.
    platform::OutputFolder folder(request.outFolder);
    if (folder.IsOrInside(request.moduleFolder)) {
      console.Print(Msg(MessageId::kPatchIntoModule), kRed);
      return result;
    }
    const std::string outPath = JoinPath(request.outFolder, fileName);
    if (!folder.Lock(kLockWaitSeconds)) {
      console.Print(Msg(MessageId::kPatchBusy, request.outFolder), kRed);
      return result;
    }
    // An earlier write back to the same folder is built on, not lost.
    const std::optional<std::string> copy = folder.Read(fileName);
    const bool onCopy = copy.has_value();
    const std::string modulePath = JoinPath(request.moduleFolder, fileName);
    if (!onCopy && !IsOrdinaryFile(modulePath)) {
      console.Print(Msg(MessageId::kPatchNoFile, fileName), kRed);
      return result;
    }
    const BlockFile file = ReadBlockFile(fileName, onCopy ? *copy : ReadFileBytes(modulePath), states);
    if (file.error) {
      console.Print(Msg(MessageId::kPatchFailed, file.error->Describe()), kRed);
      return result;
    }
    const OperationBlock* block = FindBlock(file, request.blockName);
    if (block == nullptr) {
      if (onCopy && IsOrdinaryFile(modulePath) &&
          FindBlock(ReadBlockFile(fileName, ReadFileBytes(modulePath), states), request.blockName) != nullptr) {
        console.Print(Msg(MessageId::kPatchOtherModule, request.outFolder, fileName, request.blockName), kRed);
      } else {
        console.Print(Msg(MessageId::kPatchNoSuchBlock, request.blockName), kRed);
      }
      return result;
    }
    std::string text = "0 ";
    if (!IsBlank(request.ms)) {
      TranslateOptions compile = options;
      compile.IsCodeNum = true;
      compile.IsCrlf = false;
      result.compile = MsToTxt(request.ms, tables, compile, console);
      if (!result.compile.text) return result;
      text = *result.compile.text;
    }
    const auto operations = static_cast<std::size_t>(std::stoul(text));
    if (operations == 0 && !request.allowEmpty) {
      // An empty input is more often a step that failed before (an empty
      // redirect) than a wish to empty the block.
      console.Print(Msg(MessageId::kPatchEmpty, request.blockName), kRed);
      result.refusedEmpty = true;
      return result;
    }
    const BlockPatch patch = ReplaceBlock(file, *block, text, states);
    if (patch.error) {
      console.Print(Msg(MessageId::kPatchFailed, patch.error->Describe()), kRed);
      return result;
    }
    if (!folder.Replace(fileName, patch.bytes)) {
      console.Print(Msg(MessageId::kPatchChangedMeanwhile, outPath), kRed);
      return result;
    }
    result.ok = true;
    result.path = outPath;
    result.operations = operations;
    console.Print(Msg(onCopy ? MessageId::kPatchWrittenOnCopy : MessageId::kPatchWritten, outPath, request.blockName,
                      result.operations),
                  kGreen);
    WriteAppended(request, folder, result.compile, tables, console);
  } catch (const std::exception& e) {
    console.ReportError(AsTorvaneError(e));
  }
  return result;
}

}  // namespace torvane
