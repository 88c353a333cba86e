// TXT code of any shape through the example module's tables. Malformed input
// must end in a red line (perhaps followed by the count hint) and no text,
// never in a crash, a hang or a read past the tokens; a translation that
// succeeds must end with CR LF.
#include "fuzz/readers_fuzz_common.h"
#include "fuzz/translate_fuzz_common.h"
#include "translate/txt_to_ms.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto& tables = ExampleTables();
  torvane::Console console;
  console.MsgLineMax = 100;
  const torvane::Translation result =
      torvane::TxtToMs(AsText(data + 1, size - 1), tables, OptionsFrom(data[0]), console);
  if (result.text && (result.text->size() < 2 || result.text->substr(result.text->size() - 2) != "\r\n")) {
    __builtin_trap();
  }
  if (!result.text) {
    // A block that begins with its operation count fails with the red line
    // and then a yellow hint on how to read it.
    const auto& lines = console.lines();
    auto last = lines.end() - 1;
    if (last->colour == torvane::kYellow && last != lines.begin()) --last;
    if (last->colour != torvane::kRed) __builtin_trap();
  }
  return 0;
}
