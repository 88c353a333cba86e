#include "app/dropped_file.h"

#include <QDir>
#include <QFileInfo>
#include <string>

#include "app/editor_text.h"
#include "support/console.h"
#include "support/messages.h"
#include "support/text_files.h"

namespace torvane {

namespace {

// Past this size a dropped file is surely no code block, and the editor
// would take long to show it.
constexpr qint64 kMaxDroppedFileBytes = 64 << 20;

}  // namespace

std::optional<QString> ReadDroppedFile(const QString& path, Console& console) {
  // A drop's path comes as a URL, with forward slashes; the console names
  // the file as the system writes it.
  const std::string file = QDir::toNativeSeparators(path).toStdString();
  if (QFileInfo(path).size() > kMaxDroppedFileBytes) {
    console.Print(Msg(MessageId::kFileTooLargeNotLoaded, file), kRed);
    return std::nullopt;
  }
  std::string bytes = QFileInfo(path).size() > 0 ? ReadFileBytes(file) : std::string();
  if (!IsText(bytes)) {
    console.Print(Msg(MessageId::kNotTextFileNotLoaded, file), kRed);
    return std::nullopt;
  }
  return CrLfToEditorText(DecodeUnknownText(std::move(bytes)));
}

}  // namespace torvane
