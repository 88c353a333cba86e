#ifndef TORVANE_MODDATA_SLOT_NAMES_H_
#define TORVANE_MODDATA_SLOT_NAMES_H_

#include <string>
#include <string_view>

namespace torvane {

struct SymbolTables;

// The slot-name tables: for each of eleven object classes, the names of slots
// 0 to 1024, which the TXT-to-MS direction shows for the slot operand of a
// slot operation. They come from the companion file slot_code.py.
//
// slot_code.py is ANSI text cut into sections at every "AAA" (section 0 is the
// text before the first one), each section into lines at CR LF. Every
// non-empty line of sections 0 to 10 is "name=number": the name is the text
// before the first "=" exactly as written, blanks included; the number, blanks
// around it allowed, must lie in 0..1024. A later line for the same number
// wins. Sections 11 and later change nothing.

inline constexpr char kSlotCodeFile[] = "slot_code.py";

// Adds the entries of slot_code.py's text to the tables (without resetting
// them first). A line without "=" or with a bad number throws TorvaneError
// (9 for a missing "=" or a number outside 0..1024, 13 for text that is no
// number); the entries before it stay.
void FillSlotNames(std::string_view text, SymbolTables& tables);

// The load's slot step: resets every table to the decimal texts of its
// indices, then fills it from `programFolder`/slot_code.py. A missing or
// empty file throws TorvaneError(9).
void LoadSlotNames(const std::string& programFolder, SymbolTables& tables);

}  // namespace torvane

#endif  // TORVANE_MODDATA_SLOT_NAMES_H_
