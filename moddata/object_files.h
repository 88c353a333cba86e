#ifndef TORVANE_MODDATA_OBJECT_FILES_H_
#define TORVANE_MODDATA_OBJECT_FILES_H_

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "moddata/load_text.h"
#include "support/messages.h"

namespace torvane {

class Console;
struct SymbolTables;

// The module's object files: one file per kind of object (troops, items,
// scripts, ...), one record per object, an object known by the zero-based
// position of its record. Each of the 23 rows below says how its file is read
// and cut, which lines are records and what a record's name is; every record
// adds its quoted name and code string in both maps, its plain name for some
// kinds, and its name to an object-name array for others. The module's folder
// is only ever read.

// Which lines are records, and which token holds the name.
enum class RecordRule {
  kBeginsWith,    // the line begins with `prefix`; the name is token `nameToken`
  kFactions,      // "fac_..." (token 0) or "0 fac_..." (token 1)
  kScriptHeader,  // in its first 100 characters: token 0 not empty, token 1 "-1"
  kMusic,         // at least 2 tokens; token 0 up to its first "."
  kWholeLine,     // not empty; the whole line
  kMapIcon,       // at least 6 tokens, tokens 0 and 1 not empty; token 0
  kParty,         // at least 5 tokens; token 4
  kAction,        // at least 2 tokens, token 1 not empty; token 1
};

inline constexpr int kNoNameArray = -1;

struct ObjectFileRow {
  const char* fileName;
  TextReader reader;
  std::string_view separator;  // kCrLf or kLf
  RecordRule rule;
  const char* prefix;          // kBeginsWith: what a record line begins with
  int nameToken;               // kBeginsWith: the token that holds the name
  const char* namePrefix;      // put before the token: "script_", "track_", ...
  const char* nameFrom;        // replaced everywhere in the name ("menu_") ...
  const char* nameTo;          // ... by this ("mnu_"); null: no replacement
  const char* textFrom;        // replaced over the whole text before it is cut ("tab_") ...
  const char* textTo;          // ... by this ("tableau_"); null: no replacement
  int tag;                     // the operand tag of the kind
  bool plainEntry;             // whether the plain name maps to the index
  int nameArray;               // an ObjectArray, or kNoNameArray
  MessageId countText;         // the count line, with the records as its argument
};

inline constexpr std::size_t kObjectFileCount = 23;

// The 23 rows in the order the load reads them.
const std::array<ObjectFileRow, kObjectFileCount>& ObjectFileRows();

// Whether `line` of scripts.txt heads a script, and if so its name (token 0):
// in the line's first 100 characters, cut at single blanks, token 0 is not
// empty and token 1 is "-1". The script's body is the line after it.
bool ReadScriptHeader(std::string_view line, std::string_view& name);

// A name that two or more records of one file share, with their ids in
// file order. Its quoted (and plain) entry names the first; MS code cannot
// name the others.
struct SharedName {
  std::string name;
  std::vector<std::size_t> ids;
  bool operator==(const SharedName&) const = default;
};

// Adds the records of one file's text to the maps (which must exist) and to
// the row's name array, and returns their number. A music record whose token
// 0 is empty throws TorvaneError(9). Names the file's records share are
// appended to `shared` when it is given.
int AddObjectRecords(const ObjectFileRow& row, std::string_view text, SymbolTables& tables,
                     std::vector<SharedName>* shared = nullptr);

// One record of an object file: its name as AddObjectRecords makes it
// ("trp_player", "mnu_town", "tableau_game_inventory_window") and its bytes,
// from the start of its line to the start of the next record's line or the
// end of the text (the lines a record carries below its first).
struct ObjectRecord {
  std::string name;
  std::size_t begin = 0;
  std::size_t end = 0;
  bool operator==(const ObjectRecord&) const = default;
};

// The records of a file's bytes, in file order, found by the row's rule as
// the load finds them. The bytes are the file as it stands on disk; the
// row's text replacement is applied to each record line's head only, so
// the offsets are those of the file. A music record without a name gives
// the empty name here instead of the load's error. Lines before the first
// record belong to none.
std::vector<ObjectRecord> CutObjectRecords(const ObjectFileRow& row, std::string_view bytes);

// Reads `modPath` + the row's file with the row's reader, adds its records
// and prints the white count line. A missing or empty file throws
// TorvaneError(9) before any line is printed, except for the UTF-8 reader,
// which reads a missing file as empty text.
// The file is read into `buffers` when they are given (a whole load reads
// its 23 files into one pair), else into memory of its own.
int LoadObjectFile(const ObjectFileRow& row, const std::string& modPath, SymbolTables& tables,
                   Console& console, std::vector<SharedName>* shared = nullptr, ReadBuffers* buffers = nullptr);

}  // namespace torvane

#endif  // TORVANE_MODDATA_OBJECT_FILES_H_
