/*
 * Keeps a list of modules with one selected and turns that selection into a load of the module's
 * data. The list comes from a folder scan, or from one module's own folder. Select picks from it,
 * Request packs the choice with the session's folders, and Load hands that request to
 * LoadModuleData.
 */
#include "moddata/module_session.h"

#include <filesystem>
#include <system_error>

#include "support/text_files.h"
#include "support/utf8_path.h"

namespace torvane {

void ModuleSession::SetRoot(std::string root) { root_ = std::move(root); }

const ModuleScan& ModuleSession::ScanRoot(const std::string& folder, const std::string& rememberedName) {
  scan_ = ScanModules(folder, rememberedName);
  if (!scan_.names.empty()) {
    names_ = scan_.names;
    paths_ = scan_.paths;
  }
  return scan_;
}

void ModuleSession::UseModuleFolder(const std::string& folder) {
  const std::filesystem::path module = Utf8Path(folder);
  std::error_code ec;
  // Made absolute first, because a relative name such as "alpha" has an empty parent path.
  root_ = PathUtf8(std::filesystem::absolute(module, ec).parent_path());
  names_ = {PathUtf8(module.filename())};
  paths_ = {JoinPath(folder, "")};
  Select(0);
}

bool ModuleSession::Select(int index) {
  if (index < 0 || index >= static_cast<int>(paths_.size())) return false;
  selected_ = index;
  modPath_ = paths_[static_cast<std::size_t>(index)];
  return true;
}

std::string ModuleSession::selectedName() const {
  return selected_ < 0 ? std::string() : names_[static_cast<std::size_t>(selected_)];
}

LoadRequest ModuleSession::Request() const {
  LoadRequest request;
  request.modPath = modPath_;
  request.programFolder = folders_.programFolder;
  request.dataFolder = folders_.dataFolder;
  request.userConfigFolder = folders_.userConfigFolder;
  request.modulePathIniFolder = folders_.modulePathIniFolder;
  request.modRootPath = root_;
  request.moduleListText = selectedName();
  request.moduleSystemFolder = moduleSystemFolder_;
  return request;
}

bool ModuleSession::Load(Console& console) {
  const bool loaded = LoadModuleData(Request(), tables_, console);
  // Whether the tables are ready, rather than the result returned, decides if the path is
  // recorded.
  if (tables_.IsReady()) loadedPath_ = modPath_;
  return loaded;
}

}  // namespace torvane
