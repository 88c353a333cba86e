// Any data in any message, in either language and clipped or whole: never a
// crash or a hang, and the data shown as it stands wherever the form has a
// place for it. The first byte picks the message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t count = 0;
  const torvane::MessageText* table = torvane::MessageTable(count);
  const torvane::MessageText& form = table[data[0] % count];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t holes = 0;
  for (std::string_view f = form.chinese; f.find("{}") != std::string_view::npos; f.remove_prefix(f.find("{}") + 2)) ++holes;
  const torvane::Message message(form.id, std::vector<torvane::Message>(holes, torvane::Message(text)));
  for (torvane::Language language : {torvane::Language::kChinese, torvane::Language::kEnglish}) {
    const std::string shown = message.Render(language);
    if (holes > 0 && shown.find(text) == std::string::npos) std::abort();
    (void)torvane::Message(message).Clipped(1 + data[0] % 80).Render(language);
  }
  return 0;
}
