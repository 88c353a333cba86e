#include "translate/source_folder.h"

#include "support/console.h"
#include "support/errors.h"
#include "support/platform.h"
#include "support/text_files.h"

namespace torvane {

namespace {

class DiskSourceFolder final : public SourceFolder {
 public:
  explicit DiskSourceFolder(std::string folder) : folder_(std::move(folder)) {}
  void Write(const std::string& name, std::string_view bytes) override {
    ReplaceFileAtomically(JoinPath(folder_, name), bytes);
  }
  const std::string& path() const override { return folder_; }

 private:
  std::string folder_;
};

}  // namespace

std::unique_ptr<SourceFolder> OpenSourceFolder(const std::string& moduleFolder, const std::string& outFolder,
                                               bool force, Console& console) {
  if (outFolder.empty() || IsFolderOrInside(outFolder, moduleFolder)) {
    console.PrintMsg("导出源码失败！不能写入MOD文件夹或其中的文件夹，请另选一个文件夹。", kRed);
    return nullptr;
  }
  if (const std::string file = NonFolderInTheWay(outFolder); !file.empty()) {
    console.PrintMsg("导出源码失败！" + file + "不是文件夹，请指定一个文件夹，源码放在其中。", kRed);
    return nullptr;
  }
  try {
    const platform::PathInfo info = platform::Inspect(outFolder);
    if (info.isFolder && !force && !platform::ListFolder(outFolder).empty()) {
      console.PrintMsg("导出源码失败！文件夹" + outFolder + "不是空的；要覆盖其中的文件，请加--force。", kRed);
      return nullptr;
    }
    CreateFolders(outFolder);
  } catch (const std::exception& e) {
    console.ReportError(AsTorvaneError(e));
    return nullptr;
  }
  return std::make_unique<DiskSourceFolder>(outFolder);
}

}  // namespace torvane
