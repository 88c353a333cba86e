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
    console.Print(Msg(MessageId::kExportIntoModule), kRed);
    return nullptr;
  }
  if (const std::string file = NonFolderInTheWay(outFolder); !file.empty()) {
    console.Print(Msg(MessageId::kExportNotFolder, file), kRed);
    return nullptr;
  }
  try {
    const platform::PathInfo info = platform::Inspect(outFolder);
    if (info.isFolder && !force && !platform::ListFolder(outFolder).empty()) {
      console.Print(Msg(MessageId::kExportNotEmpty, outFolder), kRed);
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
