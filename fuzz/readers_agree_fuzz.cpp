// The translators and the other readers of their notations agree on any
// input: each MS line is marked by the colouring exactly when MS to TXT
// refuses it, and the number tooltips stop where TXT to MS stops.
#include <cstdio>

#include "fuzz/readers_fuzz_common.h"
#include "fuzz/translate_fuzz_common.h"
#include "support/text_util.h"
#include "translate/agreement_test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto& tables = ExampleTables();
  const std::string_view text = AsText(data + 1, size - 1);
  std::string why;
  if (data[0] & 1) {
    std::size_t pos = 0;
    while (pos <= text.size() && why.empty()) why = torvane::testing::MsLineDisagreement(torvane::NextLine(text, pos), tables);
  } else if (text.size() <= 2048) {
    // Every token is hovered, each hover reading the block up to it.
    why = torvane::testing::TxtBlockDisagreement(text, tables, data[0] & 2);
  }
  if (!why.empty()) {
    std::fprintf(stderr, "%s\n", why.c_str());
    __builtin_trap();
  }
  return 0;
}
