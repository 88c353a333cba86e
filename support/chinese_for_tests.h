#ifndef TORVANE_SUPPORT_CHINESE_FOR_TESTS_H_
#define TORVANE_SUPPORT_CHINESE_FOR_TESTS_H_

#include <cstdint>
#include <string_view>

namespace torvane::testing {

// Whether UTF-8 text holds a Chinese character or a full-width or CJK
// punctuation mark: what the English interface never shows outside a
// module's own data.
inline bool HasChinese(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    std::uint32_t cp = c;
    std::size_t n = 1;
    if (c >= 0xF0 && i + 3 < text.size()) {
      cp = (c & 0x07u) << 18 | (text[i + 1] & 0x3Fu) << 12 | (text[i + 2] & 0x3Fu) << 6 | (text[i + 3] & 0x3Fu);
      n = 4;
    } else if (c >= 0xE0 && i + 2 < text.size()) {
      cp = (c & 0x0Fu) << 12 | (text[i + 1] & 0x3Fu) << 6 | (text[i + 2] & 0x3Fu);
      n = 3;
    } else if (c >= 0xC0 && i + 1 < text.size()) {
      cp = (c & 0x1Fu) << 6 | (text[i + 1] & 0x3Fu);
      n = 2;
    }
    if ((cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
        (cp >= 0xFF00 && cp <= 0xFFEF) || cp >= 0x20000) {
      return true;
    }
    i += n;
  }
  return false;
}

}  // namespace torvane::testing

#endif  // TORVANE_SUPPORT_CHINESE_FOR_TESTS_H_
