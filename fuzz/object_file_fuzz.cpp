// One object file of any of the 23 kinds (the first byte picks the row), so
// every record rule and name rule meets any text.
#include "fuzz/readers_fuzz_common.h"
#include "moddata/object_files.h"
#include "moddata/symbol_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto& rows = torvane::ObjectFileRows();
  const auto& row = rows[data[0] % rows.size()];
  static torvane::SymbolTables tables;
  tables.ResetMaps(64);
  tables.ClearObjectNames();
  AcceptToolErrors([&] { torvane::AddObjectRecords(row, AsText(data + 1, size - 1), tables); });
  return 0;
}
