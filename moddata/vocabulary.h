#ifndef TORVANE_MODDATA_VOCABULARY_H_
#define TORVANE_MODDATA_VOCABULARY_H_

#include <string>
#include <string_view>

#include "moddata/symbol_tables.h"

namespace torvane {

class Console;

// The operation vocabulary: the names of opcodes and of the game's named
// constants, from three sources read again at every load.
//
// - The embedded vocabulary, 3,113 "name=value" lines with CR LF, compiled
//   into the program from resources/vocabulary.txt. Its values are text as
//   written (some negative, some with a decimal point, some of 51 digits).
// - header_operations_dic.py beside the program: "name=opcode" lines that
//   name the opcodes 0..3000 for OpNames.
// - Module_constants.py beside the program, optional: a module's constants
//   file whose "name = value" lines add custom names at the end of the load.

// How an error in the embedded vocabulary names its source.
inline constexpr char kEmbeddedVocabularyName[] = "vocabulary.txt";
inline constexpr char kHeaderOperationsFile[] = "header_operations_dic.py";
inline constexpr char kModuleConstantsFile[] = "Module_constants.py";

// The embedded vocabulary's bytes, exactly as in resources/vocabulary.txt.
std::string_view EmbeddedVocabulary();

// Sets OpNames(opcode) from each non-empty "name=opcode" line of
// header_operations_dic.py's text; a later line for an opcode wins. A line
// without "=" or whose opcode lies outside 0..3000 throws TorvaneError(9),
// one whose opcode is no number throws 13; the lines before it stay set.
void FillOpNames(std::string_view text, NumberNames& opNames);

// The load's OpNames step: every element reset to the decimal text of its
// index, then filled from `programFolder`/header_operations_dic.py, which
// must exist and not be empty (TorvaneError(9)).
void LoadOpNames(const std::string& programFolder, NumberNames& opNames);

// Adds every non-empty "name=value" line of the vocabulary text (cut at
// CR LF) whose name is not yet a key; returns the number of non-empty lines,
// added or not. A line without "=" whose text is not yet a key throws
// TorvaneError(9).
int ReadVocabulary(std::string_view text, TextMap& nameToCode);

// Adds the custom names of a Module_constants.py text to `nameToCode` and
// returns the number of "name=value" lines processed. Blanks, tabs, ",", "("
// and ")" are deleted from the whole text first; lines are cut at CR LF and
// at their first "#". A value is a number, a "0x" hexadecimal number, a key
// of the map (an alias or a quoted object name: it gets that key's value), or
// such numbers and keys joined by "|" or "+", which are summed; any other
// value is kept as written. A name that is already a key keeps its value; a
// line with an empty name is skipped, so an empty operand never resolves. A "|" or "+" piece that is not digits
// after its key has been resolved (an undefined name, a sign, a decimal
// point) throws TorvaneError(13).
int AddCustomOps(std::string_view text, TextMap& nameToCode);

// The load's custom-operations step: its two yellow console lines around
// AddCustomOps of `programFolder`/Module_constants.py, read as UTF-8. A
// missing file adds nothing and reports 0. Returns the count.
int LoadCustomOps(const std::string& programFolder, TextMap& nameToCode, Console& console);

}  // namespace torvane

#endif  // TORVANE_MODDATA_VOCABULARY_H_
