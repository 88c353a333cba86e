#include "translate/source_folder.h"

#include <vector>

#include "support/console.h"
#include "support/errors.h"
#include "support/platform.h"
#include "support/text_files.h"

namespace torvane {

namespace {

class DiskSourceFolder final : public SourceFolder {
 public:
  // `staging`: the new folder written into, renamed to `path` at the end;
  // empty when the files are written in place.
  DiskSourceFolder(std::string path, std::string staging, std::unique_ptr<platform::OutputFolder> folder)
      : path_(std::move(path)), staging_(std::move(staging)), folder_(std::move(folder)) {}
  ~DiskSourceFolder() override {
    if (staging_.empty() || finished_) return;
    try {
      Discard();
    } catch (const std::exception&) {
      // A hidden folder left behind harms nothing the user sees.
    }
  }
  DiskSourceFolder(const DiskSourceFolder&) = delete;
  DiskSourceFolder& operator=(const DiskSourceFolder&) = delete;

  void Write(const std::string& name, std::string_view bytes) override {
    if (!folder_) throw TorvaneError(kErrObjectNotSet, path_);
    folder_->Read(name);
    if (!folder_->Replace(name, bytes)) throw TorvaneError(kErrFileInUse, JoinPath(path_, name));
    // Recorded only once the file is in place, because Discard deletes exactly these names before
    // it removes the staging folder, which must be empty by then.
    written_.push_back(name);
  }
  void Finish() override {
    if (staging_.empty() || finished_) return;
    // Windows keeps an open folder from being renamed.
    folder_.reset();
    platform::MoveFolder(staging_, path_);
    // Set only after the move succeeds: if MoveFolder throws, the destructor still discards the
    // staging folder. A later Write throws, since the folder handle is already gone.
    finished_ = true;
  }
  bool inPlace() const override { return staging_.empty(); }
  const std::string& path() const override { return path_; }

  void Discard() {
    folder_.reset();
    for (const std::string& name : written_) platform::RemoveFile(JoinPath(staging_, name));
    platform::RemoveEmptyFolder(staging_);
  }

 private:
  std::string path_;
  std::string staging_;
  std::unique_ptr<platform::OutputFolder> folder_;
  std::vector<std::string> written_;
  bool finished_ = false;
};

// A new folder beside `folder`, hidden where a leading dot hides it.
std::string MakeStagingFolder(const std::string& folder) {
  std::string trimmed = folder;
  // Trailing separators would leave an empty leaf name. "out/src/" becomes "out/src", which splits
  // into parent "out/" and leaf "src" and gives the candidate "out/.src.part1". A lone "/" is
  // kept.
  while (trimmed.size() > 1 && platform::kPathSeparators.find(trimmed.back()) != std::string_view::npos) {
    trimmed.pop_back();
  }
  const std::size_t cut = trimmed.find_last_of(platform::kPathSeparators);
  const std::string parent = cut == std::string::npos ? std::string() : trimmed.substr(0, cut + 1);
  const std::string leaf = cut == std::string::npos ? trimmed : trimmed.substr(cut + 1);
  if (!parent.empty()) CreateFolders(parent);
  for (int n = 1;; ++n) {
    const std::string candidate = parent + "." + leaf + ".part" + std::to_string(n);
    if (platform::CreateNewFolder(candidate)) return candidate;
    // Reached only when candidate 1000 could not be created either; this bounds the search.
    if (n == 1000) throw TorvaneError(kErrPathAccess, candidate);
  }
}

}  // namespace

std::unique_ptr<SourceFolder> OpenSourceFolder(const std::string& moduleFolder, const std::string& outFolder,
                                               bool force, Console& console) {
  // This check and the next come before force is looked at, so force lifts only the refusal of a
  // folder that holds files.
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
    // ListFolder is asked only about an existing folder; a missing one counts as holding nothing
    // and is staged.
    const bool holdsFiles = info.isFolder && !platform::ListFolder(outFolder).empty();
    if (holdsFiles && !force) {
      console.Print(Msg(MessageId::kExportNotEmpty, outFolder), kRed);
      return nullptr;
    }
    const std::string staging = holdsFiles ? std::string() : MakeStagingFolder(outFolder);
    std::unique_ptr<platform::OutputFolder> folder;
    try {
      folder = std::make_unique<platform::OutputFolder>(holdsFiles ? outFolder : staging);
    } catch (const std::exception&) {
      // No DiskSourceFolder owns the staging folder yet, so it is removed by hand before the outer
      // handler reports the error.
      if (!staging.empty()) platform::RemoveEmptyFolder(staging);
      throw;
    }
    // The path's check, again on the folder opened: a link swapped in
    // meanwhile leads no write into the module.
    const bool inModule = folder->IsOrInside(moduleFolder);
    // The module check had to run before this line, which moves the folder handle away.
    auto result = std::make_unique<DiskSourceFolder>(outFolder, staging, std::move(folder));
    if (inModule) {
      console.Print(Msg(MessageId::kExportIntoModule), kRed);
      return nullptr;  // the staging folder goes with `result`
    }
    if (holdsFiles) console.Print(Msg(MessageId::kExportKeepsOtherFiles, outFolder), kYellow);
    return result;
  } catch (const std::exception& e) {
    console.ReportError(AsTorvaneError(e));
    return nullptr;
  }
}

}  // namespace torvane
