/*
 * Keeps a folder path and a yes/no choice in a two-line text file.
 */
#include "app/module_system_ini.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "support/text_files.h"
#include "support/utf8_path.h"

namespace torvane {

ModuleSystemChoice ReadModuleSystemIni(const std::string& folder) {
  const std::string text = ReadTextUtf8(JoinPath(folder, kModuleSystemIniFile));
  const std::string_view all = text;
  // Without a line break, substr takes the whole text and sourceForm keeps its default, false.
  const std::size_t end = all.find_first_of("\r\n");
  ModuleSystemChoice choice;
  choice.folder = std::string(all.substr(0, end));
  if (end != std::string_view::npos) {
    std::string_view rest = all.substr(end);
    while (!rest.empty() && (rest.front() == '\r' || rest.front() == '\n')) rest.remove_prefix(1);
    choice.sourceForm = rest.starts_with('1');
  }
  return choice;
}

void WriteModuleSystemIni(const std::string& folder, const ModuleSystemChoice& choice) {
  std::error_code ec;
  if (!folder.empty()) std::filesystem::create_directories(Utf8Path(folder), ec);
  ReplaceFileAtomically(JoinPath(folder, kModuleSystemIniFile),
                        choice.folder + "\r\n" + (choice.sourceForm ? "1" : "0") + "\r\n");
}

}  // namespace torvane
