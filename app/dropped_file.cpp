#include "app/dropped_file.h"

#include <QFileInfo>
#include <string>

#include "app/editor_text.h"
#include "support/console.h"
#include "support/text_files.h"

namespace torvane {

namespace {

// Past this size a dropped file is surely no code block, and the editor
// would take long to show it.
constexpr qint64 kMaxDroppedFileBytes = 64 << 20;

}  // namespace

std::optional<QString> ReadDroppedFile(const QString& path, Console& console) {
  const std::string file = path.toStdString();
  if (QFileInfo(path).size() > kMaxDroppedFileBytes) {
    console.PrintMsg("文件太大，未载入：" + file, kRed);
    return std::nullopt;
  }
  std::string bytes = QFileInfo(path).size() > 0 ? ReadFileBytes(file) : std::string();
  if (!IsText(bytes)) {
    console.PrintMsg("不是文本文件，未载入：" + file, kRed);
    return std::nullopt;
  }
  return CrLfToEditorText(DecodeUnknownText(std::move(bytes)));
}

}  // namespace torvane
