#include "translate/block_patch.h"

#include "moddata/block_files.h"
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
  } catch (const std::exception& e) {
    console.ReportError(AsTorvaneError(e));
  }
  return result;
}

}  // namespace torvane
