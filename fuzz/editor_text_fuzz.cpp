// What the editors do with any text as it is typed: the MS colouring scans
// every line, and a hover over any byte of a TXT block explains its number.
// Spans must stay inside their line.
#include "fuzz/readers_fuzz_common.h"
#include "fuzz/translate_fuzz_common.h"
#include "translate/ms_syntax.h"
#include "translate/number_explain.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const auto& tables = ExampleTables();
  const std::string_view text = AsText(data + 2, size - 2);

  torvane::MsLineScanner scanner(data[0] & 1 ? &*tables.dicNameToCode : nullptr);
  std::size_t pos = 0;
  while (pos <= text.size()) {
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    const std::string_view line = text.substr(pos, end - pos);
    for (const torvane::MsSpan& span : scanner.Scan(line)) {
      if (span.offset > line.size() || span.length > line.size() - span.offset) __builtin_trap();
    }
    pos = end + 1;
  }

  const std::size_t at = text.empty() ? 0 : (static_cast<std::size_t>(data[1]) * 131) % text.size();
  (void)torvane::ExplainTxtToken(text, at, tables, data[0] & 2);
  return 0;
}
