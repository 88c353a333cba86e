// English console lines from any text: never a crash or a hang, Chinese
// lines unchanged, and lines without a Chinese character left as they are.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (torvane::Translate(torvane::Language::kChinese, text) != text) std::abort();
  const std::string english = torvane::Translate(torvane::Language::kEnglish, text);
  bool ascii = true;
  for (unsigned char c : text) ascii = ascii && c < 0x80;
  // Only the table's entries change a line, and every entry holds Chinese,
  // but for the round trip's "TXT→MS: " and "MS→TXT: ", which it keeps.
  if (ascii && english != text) std::abort();
  return 0;
}
