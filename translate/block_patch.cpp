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
    console.PrintMsg("写回失败！没有这个块：" + request.blockName, kRed);
    return result;
  }
  if (request.outFolder.empty() || IsFolderOrInside(request.outFolder, request.moduleFolder)) {
    console.PrintMsg("写回失败！不能写入MOD文件夹或其中的文件夹，请另选一个文件夹。", kRed);
    return result;
  }
  if (const std::string file = NonFolderInTheWay(request.outFolder); !file.empty()) {
    console.PrintMsg("写回失败！" + file + "不是文件夹，请指定一个文件夹，写回的文件放在其中。", kRed);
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
      console.PrintMsg("写回失败！不能写入MOD文件夹或其中的文件夹，请另选一个文件夹。", kRed);
      return result;
    }
    const std::string outPath = JoinPath(request.outFolder, fileName);
    if (!folder.Lock(kLockWaitSeconds)) {
      console.PrintMsg("写回失败！另一个写回仍在写入" + request.outFolder + "，请稍后再试。", kRed);
      return result;
    }
    // An earlier write back to the same folder is built on, not lost.
    const std::optional<std::string> copy = folder.Read(fileName);
    const bool onCopy = copy.has_value();
    const std::string modulePath = JoinPath(request.moduleFolder, fileName);
    if (!onCopy && !IsOrdinaryFile(modulePath)) {
      console.PrintMsg("写回失败！MOD中没有文件" + fileName + "。", kRed);
      return result;
    }
    const BlockFile file = ReadBlockFile(fileName, onCopy ? *copy : ReadFileBytes(modulePath), states);
    if (file.error) {
      console.PrintMsg("写回失败！" + file.error->Message(), kRed);
      return result;
    }
    const OperationBlock* block = FindBlock(file, request.blockName);
    if (block == nullptr) {
      if (onCopy && IsOrdinaryFile(modulePath) &&
          FindBlock(ReadBlockFile(fileName, ReadFileBytes(modulePath), states), request.blockName) != nullptr) {
        console.PrintMsg("写回失败！" + request.outFolder + "中的" + fileName + "是另一个MOD的文件，其中没有块" +
                             request.blockName + "；请另选一个文件夹。",
                         kRed);
      } else {
        console.PrintMsg("写回失败！没有这个块：" + request.blockName, kRed);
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
      console.PrintMsg("写回失败！代码中没有一条操作，块" + request.blockName + "没有写入。", kRed);
      result.refusedEmpty = true;
      return result;
    }
    const BlockPatch patch = ReplaceBlock(file, *block, text, states);
    if (patch.error) {
      console.PrintMsg("写回失败！" + patch.error->Message(), kRed);
      return result;
    }
    if (!folder.Replace(fileName, patch.bytes)) {
      console.PrintMsg("写回失败！" + outPath + "在读取之后被其他程序改动过，没有写入；请重试。", kRed);
      return result;
    }
    result.ok = true;
    result.path = outPath;
    result.operations = operations;
    console.PrintMsg("已写入" + outPath + (onCopy ? "（在此前写回的副本上）" : "") + "：块" + request.blockName +
                         "，" + std::to_string(result.operations) + "条操作。",
                     kGreen);
  } catch (const std::exception& e) {
    console.ReportError(AsTorvaneError(e));
  }
  return result;
}

}  // namespace torvane
