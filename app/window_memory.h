#ifndef TORVANE_APP_WINDOW_MEMORY_H_
#define TORVANE_APP_WINDOW_MEMORY_H_

#include <QRect>
#include <optional>
#include <string>

namespace torvane {

// What the window brings back at the next start besides the module and the
// language: the two editors' texts as the window was closed with them, so
// code typed and never translated is not lost, and where the block chooser
// stood. Each is a file in the settings folder that Module_path.ini uses
// (beside the program where it can be written, else the user's
// configuration folder); a file that is missing or unreadable counts as
// nothing kept.

inline constexpr char kKeptMsCodeFile[] = "Last_MS_code.txt";
inline constexpr char kKeptTxtCodeFile[] = "Last_TXT_code.txt";
inline constexpr char kBlockChooserIniFile[] = "Block_chooser.ini";

// The UTF-8 text kept in `folder`/`name`; nothing when there is none.
// Never throws.
std::optional<std::string> ReadKeptText(const std::string& folder, const char* name);

// Keeps `text` in `folder`/`name`, replacing the file atomically and
// creating `folder` when it is missing; an empty `text` removes the file.
// Throws TorvaneError on failure.
void KeepText(const std::string& folder, const char* name, const std::string& text);

// The chooser's frame position and inner size ("x y width height" on the
// first line of Block_chooser.ini); nothing when there is none or it is not
// four numbers with a positive size. Never throws.
std::optional<QRect> ReadChooserPlace(const std::string& folder);
// Throws TorvaneError on failure.
void WriteChooserPlace(const std::string& folder, const QRect& place);

}  // namespace torvane

#endif  // TORVANE_APP_WINDOW_MEMORY_H_
