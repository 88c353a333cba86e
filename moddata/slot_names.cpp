/*
 * Parses the slot-name text in nested cuts, sections first, then lines, then name and number, and
 * overwrites the digits standing at each numbered index; loading from disk resets the tables
 * before this pass.
 */
#include "moddata/slot_names.h"

#include "moddata/symbol_tables.h"
#include "moddata/load_text.h"
#include "support/errors.h"
#include "support/text_files.h"

namespace torvane {

namespace {

[[noreturn]] void FailAt(int number, std::string_view line) {
  throw TorvaneError(number, Msg(MessageId::kColonJoined, kSlotCodeFile, line));
}

}  // namespace

void FillSlotNames(std::string_view text, SymbolTables& tables) {
  Cutter sections(text, "AAA");
  std::string_view section;
  // The count is tested before the next cut, so text from section 11 on is never parsed and cannot
  // raise an error.
  for (int s = 0; s < kSlotSectionCount && sections.Next(section); ++s) {
    NumberNames& names = tables.slotNames[static_cast<std::size_t>(s)];
    Cutter lines(section, kCrLf);
    std::string_view line;
    while (lines.Next(line)) {
      if (line.empty()) continue;
      std::string_view name, number;
      if (!CutAtEquals(line, name, number)) {
        FailAt(kErrSubscriptOutOfRange, line);
      }
      int slot = 0;
      switch (ReadNumberField(number, 0, kMaxSlot, slot)) {
        case NumberField::kOk:
          // The range check above keeps the index within the 1025 elements that the reset gives
          // each table.
          names[static_cast<std::size_t>(slot)] = std::string(name);
          break;
        case NumberField::kNotANumber:
          // FailAt never returns, so this case cannot run into the next.
          FailAt(kErrTypeMismatch, line);
        case NumberField::kOutOfRange:
          FailAt(kErrSubscriptOutOfRange, line);
      }
    }
  }
}

void LoadSlotNames(const std::string& programFolder, SymbolTables& tables) {
  tables.ResetSlotNames();
  FillSlotNames(ReadNamedFile(programFolder, kSlotCodeFile, TextReader::kAnsi), tables);
}

}  // namespace torvane
