#ifndef TORVANE_APP_DROPPED_FILE_H_
#define TORVANE_APP_DROPPED_FILE_H_

#include <QString>
#include <optional>

namespace torvane {

class Console;

// The text of a file dropped onto an editor, in the editor's line ends: UTF-8,
// GBK, or UTF-16 with its byte-order mark. A file too large to be a code
// block, or one that is no text (NUL bytes, or invalid in all three), gives
// nothing and a red line on `console`. A file that cannot be read throws
// TorvaneError as the whole-file read does.
std::optional<QString> ReadDroppedFile(const QString& path, Console& console);

}  // namespace torvane

#endif  // TORVANE_APP_DROPPED_FILE_H_
