// header_operations_dic.py, and the vocabulary reader, on any text.
#include "fuzz/readers_fuzz_common.h"
#include "moddata/symbol_tables.h"
#include "moddata/vocabulary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static torvane::SymbolTables tables;
  // The tables are static and live on between inputs, so names from the last one must go first.
  tables.ResetOpNames();
  AcceptToolErrors([&] { torvane::FillOpNames(AsText(data, size), tables.OpNames); });
  // Entries run from 0 to kMaxOpcode, even after a refused text.
  if (tables.OpNames.size() != torvane::kMaxOpcode + 1) __builtin_trap();
  torvane::TextMap map;
  AcceptToolErrors([&] { torvane::ReadVocabulary(AsText(data, size), map); });
  return 0;
}
