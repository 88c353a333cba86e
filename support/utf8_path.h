#ifndef TORVANE_SUPPORT_UTF8_PATH_H_
#define TORVANE_SUPPORT_UTF8_PATH_H_

#include <filesystem>
#include <string>
#include <string_view>

namespace torvane {

// std::filesystem reads and writes a narrow path in the ANSI code page on
// Windows; the tool's paths are UTF-8 everywhere. These two keep a path's
// characters on every platform (on POSIX they copy bytes).
inline std::filesystem::path Utf8Path(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string PathUtf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace torvane

#endif  // TORVANE_SUPPORT_UTF8_PATH_H_
