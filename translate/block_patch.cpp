#include "translate/block_patch.h"

#include "moddata/block_files.h"
#include "support/console.h"
#include "support/errors.h"
#include "support/text_files.h"
#include "translate/ms_to_txt.h"

namespace torvane {

namespace {

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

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
    // An earlier write back to the same folder is built on, not lost.
    const std::string outPath = JoinPath(request.outFolder, fileName);
    const bool onCopy = IsOrdinaryFile(outPath);
    const std::string sourcePath = onCopy ? outPath : JoinPath(request.moduleFolder, fileName);
    if (!IsOrdinaryFile(sourcePath)) {
      console.PrintMsg("写回失败！MOD中没有文件" + fileName + "。", kRed);
      return result;
    }
    const BlockFile file = ReadBlockFile(fileName, ReadFileBytes(sourcePath), states);
    if (file.error) {
      console.PrintMsg("写回失败！" + file.error->Message(), kRed);
      return result;
    }
    const OperationBlock* block = nullptr;
    for (const OperationBlock& b : file.blocks) {
      if (b.name == request.blockName) block = &b;
    }
    if (block == nullptr) {
      console.PrintMsg("写回失败！没有这个块：" + request.blockName, kRed);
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
    const BlockPatch patch = ReplaceBlock(file, *block, text, states);
    if (patch.error) {
      console.PrintMsg("写回失败！" + patch.error->Message(), kRed);
      return result;
    }
    CreateFolders(request.outFolder);
    ReplaceFileAtomically(outPath, patch.bytes);
    result.ok = true;
    result.path = outPath;
    result.operations = static_cast<std::size_t>(std::stoul(text));
    console.PrintMsg("已写入" + outPath + (onCopy ? "（在此前写回的副本上）" : "") + "：块" + request.blockName +
                         "，" + std::to_string(result.operations) + "条操作。",
                     kGreen);
  } catch (const std::exception& e) {
    console.ReportError(AsTorvaneError(e));
  }
  return result;
}

}  // namespace torvane
