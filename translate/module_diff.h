#ifndef TORVANE_TRANSLATE_MODULE_DIFF_H_
#define TORVANE_TRANSLATE_MODULE_DIFF_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "moddata/block_files.h"
#include "moddata/object_files.h"
#include "support/messages.h"

namespace torvane {

struct SymbolTables;

// What one module changed against another (a mod against its base): the
// operation blocks of the eleven block files and the records of the 23
// object files, each matched by what names it, never by its place, so a
// record inserted in the middle of a file changes nothing after it.
//
// Blocks are matched by their names with the record indices left out
// ("scripts.txt/script_game_start", "menus.txt/mnu_town/option 3
// mno_town_leave/consequences"); a trigger is named by its place, its
// intervals left out, so a trigger whose interval changed is the same
// trigger. A name that repeats in a file is matched by occurrence: its
// second block in one module with its second in the other. Blocks whose
// bytes agree are the same and cost nothing more; each changed block is
// given as the unified diff of its MS code, each side translated with its
// own module's tables.
//
// Records are matched by name in the same way. A record changed when its
// bytes outside its operation blocks differ: a changed script is one
// changed block, not a changed record as well.

// The 23 object files of a module as bytes, cut into records. For the
// files that also hold blocks the bytes are those ModuleBlocks read, so a
// record's offsets and its blocks' agree.
struct RecordFile {
  std::string name;    // e.g. "troops.txt"
  bool found = false;  // false when the module has no such file or it cannot be read
  std::string bytes;
  std::vector<ObjectRecord> records;
};
struct ModuleRecords {
  std::vector<RecordFile> files;  // one per ObjectFileRows() row, in that order
};

// Reads the object files of the module in `folder`; `blocks` is that
// module's ReadModuleBlocks. Never throws for what the files hold.
ModuleRecords ReadModuleRecords(const std::string& folder, const ModuleBlocks& blocks);

// One module as the diff reads it; the tables are those its load filled.
struct DiffSide {
  const ModuleBlocks& blocks;
  const ModuleRecords& records;
  const SymbolTables& tables;
};

enum class DiffKind : unsigned char { kChanged, kAdded, kRemoved };

struct BlockDiff {
  DiffKind kind = DiffKind::kChanged;
  std::size_t file = 0;  // index into kBlockFileNames
  // The block's name in each module (with its index there); empty on the
  // side that lacks it.
  std::string baseName;
  std::string otherName;
  // kChanged: the unified diff of the two sides' MS code, headed
  // "--- base/NAME" and "+++ other/NAME". A side whose block does not
  // translate is shown as its TXT code, on one line.
  std::string unified;
};

struct RecordDiff {
  DiffKind kind = DiffKind::kChanged;
  std::size_t file = 0;  // index into ObjectFileRows()
  std::string name;
  std::size_t baseId = 0;   // the record's index in each module's file,
  std::size_t otherId = 0;  // meaningful on the sides that have it
};

struct DiffCounts {
  std::size_t blocksChanged = 0, blocksAdded = 0, blocksRemoved = 0;
  std::size_t recordsChanged = 0, recordsAdded = 0, recordsRemoved = 0;
  bool Any() const;
  bool operator==(const DiffCounts&) const = default;
};

// The counts of one file (a block file, an object file or both, as
// scripts.txt is).
struct FileDiffCounts {
  std::string name;
  DiffCounts counts;
};

// A block file that one of the modules has but that leaves the compiler's
// layout: its blocks are not compared, as none of them can be told apart.
struct DiffFault {
  bool inOther = false;  // the fault is in the other module's file, else in the base's
  BlockFileError error;
};

struct ModuleDiff {
  // By file; within a file the changed and added blocks in the other
  // module's order, then the removed ones in the base's.
  std::vector<BlockDiff> blocks;
  std::vector<RecordDiff> records;  // likewise
  std::vector<DiffFault> faults;
  std::vector<FileDiffCounts> files;  // every file either module has, block files first
  DiffCounts total;
  std::size_t blocksCompared = 0;    // matched pairs
  std::size_t blocksTranslated = 0;  // sides translated to MS code
};

// What `other` changed against `base`. Never throws for what the modules
// hold.
ModuleDiff DiffModules(const DiffSide& base, const DiffSide& other);

// The name a block is matched by: `blockName` without its record indices,
// and a trigger's part without its intervals.
std::string BlockMatchName(std::string_view blockName);

// "N个代码块改动，N个新增，N个删除；N条记录改动，N条新增，N条删除", the
// summary line of a diff; English in the message table.
Message DiffSummaryLine(const DiffCounts& counts);
// The per-file lines: "scripts.txt：" + the summary of that file, for each
// file with a change.
std::vector<Message> DiffFileLines(const ModuleDiff& diff);

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_MODULE_DIFF_H_
