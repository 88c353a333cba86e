// MS code of any shape through the example module's tables; what it gives
// back must read again as TXT code.
#include "fuzz/readers_fuzz_common.h"
#include "fuzz/translate_fuzz_common.h"
#include "translate/ms_to_txt.h"
#include "translate/txt_to_ms.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto& tables = ExampleTables();
  const torvane::TranslateOptions options = OptionsFrom(data[0]);
  torvane::Console console;
  console.MsgLineMax = 100;
  const torvane::Translation result =
      torvane::MsToTxt(AsText(data + 1, size - 1), tables, options, console);
  if (!result.text && console.lines().back().colour != torvane::kRed) __builtin_trap();
  if (result.text) {
    // The other direction takes what this one wrote without crashing.
    (void)torvane::TxtToMs(*result.text, tables, options, console);
  }
  return 0;
}
