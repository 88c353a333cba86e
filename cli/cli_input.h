#ifndef TORVANE_CLI_CLI_INPUT_H_
#define TORVANE_CLI_CLI_INPUT_H_

#include <cstddef>
#include <optional>
#include <string>

namespace torvane {

// Far more than any code block; an endless input (/dev/zero, a pipe that
// never ends) stops here instead of taking every byte of memory.
inline constexpr std::size_t kMaxInputBytes = std::size_t{1} << 30;

struct InputTooLarge {
  std::string name;
};

// FILE (or standard input for none or "-") whole, decoded as a file dropped
// onto an editor is (a block saved by Windows PowerShell's ">" is UTF-16,
// one saved by Notepad in "ANSI" is GBK). Throws InputTooLarge past
// kMaxInputBytes, UsageError for a FILE that cannot be read.
std::string ReadInput(const std::optional<std::string>& file);

// A folder named on the command line, without a trailing separator, or
// nothing when there is no such folder.
std::optional<std::string> ExistingFolder(const std::string& given);

}  // namespace torvane

#endif  // TORVANE_CLI_CLI_INPUT_H_
