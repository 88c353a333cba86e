/*
 * Keeps small pieces of window state as one text file each, the chooser's place going through the
 * same read and write pair as other text. Failed reads count as nothing kept, while failed writes
 * reach the caller.
 */
#include "app/window_memory.h"

#include <exception>
#include <sstream>

#include "support/text_files.h"

namespace torvane {

std::optional<std::string> ReadKeptText(const std::string& folder, const char* name) {
  try {
    const std::string path = JoinPath(folder, name);
    if (!IsOrdinaryFile(path)) return std::nullopt;
    return ReadTextUtf8(path);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void KeepText(const std::string& folder, const char* name, const std::string& text) {
  const std::string path = JoinPath(folder, name);
  if (text.empty()) {
    // Having no file is already the wanted state, so only an existing one is deleted.
    if (IsOrdinaryFile(path)) DeleteFile(path);
    return;
  }
  // The folder must exist before the file can be put in it.
  CreateFolders(folder);
  ReplaceFileAtomically(path, text);
}

std::optional<QRect> ReadChooserPlace(const std::string& folder) {
  const std::optional<std::string> text = ReadKeptText(folder, kBlockChooserIniFile);
  if (!text) return std::nullopt;
  std::istringstream line(text->substr(0, text->find_first_of("\r\n")));
  int x = 0, y = 0, width = 0, height = 0;
  // "10 20 640 0" is refused for its zero height; anything after the fourth number is ignored.
  if (!(line >> x >> y >> width >> height) || width <= 0 || height <= 0) return std::nullopt;
  return QRect(x, y, width, height);
}

void WriteChooserPlace(const std::string& folder, const QRect& place) {
  KeepText(folder, kBlockChooserIniFile,
           std::to_string(place.x()) + " " + std::to_string(place.y()) + " " + std::to_string(place.width()) + " " +
               std::to_string(place.height()) + "\r\n");
}

}  // namespace torvane
