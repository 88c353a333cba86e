#include "moddata/module_path_ini.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "support/errors.h"
#include "support/text_files.h"
#include "support/utf8_path.h"

namespace torvane {

namespace fs = std::filesystem;

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string SettingsFolderToWrite(const std::string& programFolder, const std::string& userConfigFolder) {
  if (userConfigFolder.empty() || IsWritableFolder(programFolder)) return programFolder;
  return userConfigFolder;
}

std::string SettingsFolderToRead(const std::string& programFolder, const std::string& userConfigFolder,
                                 std::string_view fileName) {
  if (userConfigFolder.empty() || IsOrdinaryFile(JoinPath(programFolder, fileName))) return programFolder;
  return userConfigFolder;
}

std::string ModulePathIniBytes(std::string_view modRootPath, std::string_view moduleListText) {
  std::string text;
  text.reserve(modRootPath.size() + moduleListText.size() + 4);
  text.append(modRootPath).append("\r\n").append(moduleListText).append("\r\n");
  // GBK as ever where it holds the text; a root GBK cannot spell (ö, Korean,
  // an emoji) would come back as "?" and be forgotten, so that file is
  // UTF-8 after a byte-order mark, which no GBK text begins with.
  if (std::optional<std::string> gbk = EncodeAnsiExactly(text)) return std::move(*gbk);
  return std::string(kUtf8Bom) + text;
}

void WriteModulePathIni(const std::string& folder, std::string_view modRootPath,
                        std::string_view moduleListText) {
  std::error_code ec;
  if (!folder.empty()) fs::create_directories(Utf8Path(folder), ec);  // a failure shows in the write below
  ReplaceFileAtomically(JoinPath(folder, kModulePathIniFile), ModulePathIniBytes(modRootPath, moduleListText));
}

std::string ModuleRootFolder(const std::string& programFolder, const std::string& modRootPath) {
  const std::filesystem::path root = Utf8Path(modRootPath);
  // Only a path with neither drive nor leading separator counts from the
  // program: on Windows \Games\Modules is on the current drive, not in
  // the program's folder.
  if (modRootPath.empty() || root.has_root_name() || root.has_root_directory()) return modRootPath;
  return PathUtf8((Utf8Path(programFolder) / root).lexically_normal());
}

namespace {

std::optional<RememberedModule> ReadIniFile(const std::string& path, const std::string& programFolder) {
  if (!IsOrdinaryFile(path)) return std::nullopt;
  std::string text;
  try {
    text = ReadFileBytes(path);
    text = text.starts_with(kUtf8Bom) ? text.substr(kUtf8Bom.size()) : DecodeAnsi(std::move(text));
  } catch (const std::exception&) {
    return std::nullopt;  // empty or unreadable: as if there were none
  }

  std::vector<std::string_view> lines;
  std::string_view rest(text);
  for (std::size_t cut; (cut = rest.find("\r\n")) != std::string_view::npos;) {
    lines.push_back(rest.substr(0, cut));
    rest.remove_prefix(cut + 2);
  }
  if (!rest.empty()) lines.push_back(rest);
  if (lines.size() < 2) return std::nullopt;

  RememberedModule remembered{std::string(lines[0]), std::string(lines[1])};
  if (remembered.modRootPath.empty()) return std::nullopt;
  try {
    SubfolderNames(ModuleRootFolder(programFolder, remembered.modRootPath));
  } catch (const TorvaneError&) {
    return std::nullopt;  // a root that cannot be listed
  }
  return remembered;
}

}  // namespace

std::optional<RememberedModule> ReadModulePathIni(const std::string& folder, const std::string& programFolder) {
  return ReadIniFile(JoinPath(folder, kModulePathIniFile), programFolder.empty() ? folder : programFolder);
}

std::optional<RememberedModule> ReadRememberedModule(const std::string& programFolder,
                                                     const std::string& userConfigFolder) {
  // A shipped copy of the user's file would win at every start over the
  // choice a read-only install keeps in the configuration folder; a file
  // of its own name never does.
  if (auto own = ReadModulePathIni(SettingsFolderToRead(programFolder, userConfigFolder, kModulePathIniFile),
                                   programFolder)) {
    return own;
  }
  return ReadIniFile(JoinPath(programFolder, kDefaultModulePathIniFile), programFolder);
}

}  // namespace torvane
