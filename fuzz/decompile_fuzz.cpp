// One compiled file of any kind the decompile writes (the first byte picks
// the writer), read with the example module's data: a file is written as
// source or refused with the tool's error, never a crash, a hang or a read
// out of range.
#include <string>

#include "fuzz/readers_fuzz_common.h"
#include "fuzz/translate_fuzz_common.h"
#include "translate/object_decompile.h"
#include "translate/python_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto& rows = torvane::ObjectDecompileRows();
  const auto& row = rows[data[0] % rows.size()];
  static const torvane::DecompileContext context = [] {
    torvane::DecompileContext c;
    c.tables = &ExampleTables();
    c.troopIds = {"player", "multiplayer_profile_troop_male", "temp_troop", "player"};
    c.dialogStates = {"start", "close_window", "party_encounter", "member_chat"};
    return c;
  }();
  AcceptToolErrors([&] {
    int records = -1;
    const std::string source = row.decompile(row.compiledFile, AsText(data + 1, size - 1), context, records);
    // What is written is a whole source file, its records counted.
    if (records < 0 || !source.starts_with(torvane::kSourceCodingLine)) __builtin_trap();
  });
  return 0;
}
