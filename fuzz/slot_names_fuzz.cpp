// slot_code.py: any text.
#include "fuzz/readers_fuzz_common.h"
#include "moddata/slot_names.h"
#include "moddata/symbol_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static torvane::SymbolTables tables;
  // Static tables keep the last input's names until this reset.
  tables.ResetSlotNames();
  AcceptToolErrors([&] { torvane::FillSlotNames(AsText(data, size), tables); });
  for (const auto& table : tables.slotNames) {
    // Slots run from 0 to kMaxSlot, so each table keeps that size.
    if (table.size() != torvane::kMaxSlot + 1) __builtin_trap();
  }
  return 0;
}
