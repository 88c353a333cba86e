#ifndef TORVANE_MODDATA_BLOCK_FILES_H_
#define TORVANE_MODDATA_BLOCK_FILES_H_

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/messages.h"

namespace torvane {

// The operation blocks of a compiled module: where each block of the eleven
// files that hold them sits, what it is called and how many operations it
// has. The files are read as bytes, exactly as the module's compiler lays
// them out; nothing here needs the symbol tables.
//
// A block's name begins with its file's name and names its record by index
// and id, because ids repeat: "scripts.txt/script_game_start[0]",
// "menus.txt/mnu_town[12]/option 3 mno_town_leave/consequences",
// "conversation.txt/dialog[2031] dlga_start:lord_talk (start → lord_talk)/conditions",
// "mission_templates.txt/mt_town_default[0]/trigger 4/consequences",
// "item_kinds1.txt/itm_x[5]/trigger 0 (-50)". Indices count from 0.

// The eleven files, in the order they are listed: scripts.txt,
// simple_triggers.txt, triggers.txt, mission_templates.txt, menus.txt,
// conversation.txt, presentations.txt, item_kinds1.txt, scene_props.txt,
// map_icons.txt and tableau_materials.txt. Taken from the table that gives
// each its reader.
extern const std::span<const std::string_view> kBlockFileNames;

// Names the dialog states that conversation.txt refers to by line number.
inline constexpr std::string_view kDialogStatesFile = "dialog_states.txt";

struct OperationBlock {
  std::string name;
  // The block's bytes in its file: from the first digit of its count to just
  // past the blank that follows its last number, so that the range holds
  // "N op k a… " exactly as TXT code with its count is written. The blank
  // before the count belongs to the record around it.
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t operations = 0;
  std::size_t line = 0;  // 1-based line of the file
};

// Where a file leaves the compiler's layout: the first fault only.
struct BlockFileError {
  std::string file;
  std::size_t line = 0;  // 1-based
  std::size_t byte = 0;  // 0-based offset from the start of the file
  Message reason;
  // "menus.txt, line 12, byte 3456: …"
  Message Describe() const;
};

struct BlockFile {
  std::string name;   // e.g. "menus.txt"
  bool found = false; // false when the module has no such file
  std::string bytes;  // the whole file as it stands on disk
  std::vector<OperationBlock> blocks;  // none when `error` is set
  std::optional<BlockFileError> error;

  std::string_view Text(const OperationBlock& block) const {
    return std::string_view(bytes).substr(block.begin, block.end - block.begin);
  }
};

// The state names of dialog_states.txt, one a line; the file's bytes.
std::vector<std::string> SplitDialogStates(std::string_view bytes);

// Every block of one file whose whole bytes are `bytes`; `fileName` chooses
// the layout and must be one of kBlockFileNames. `dialogStates` names the
// states of conversation.txt (a state beyond the list is named by its
// number). A file that leaves the layout anywhere gives its first fault and
// no blocks. Line ends are those of the file's first line throughout.
BlockFile ReadBlockFile(std::string_view fileName, std::string bytes,
                        const std::vector<std::string>& dialogStates);

struct ModuleBlocks {
  std::vector<BlockFile> files;  // one per kBlockFileNames entry, in that order
  std::vector<std::string> dialogStates;  // empty when the module has none
  std::size_t BlockCount() const;
  // The block of that name and its file, or nulls.
  std::pair<const BlockFile*, const OperationBlock*> Find(std::string_view name) const;
};

// Reads the eleven files and dialog_states.txt of the module in `folder`,
// each with one read. A missing file is listed as not found; a file that
// cannot be read or leaves the layout carries its error, and the others are
// read all the same. Never throws for what the files hold.
ModuleBlocks ReadModuleBlocks(const std::string& folder);

// `file`'s bytes with `block` replaced by `blockText` ("N op k a… ", as TXT
// code with its count is written). Nothing else changes. Returns the error
// when the result would not read back with the same block names, or the
// block read back differs from `blockText`.
struct BlockPatch {
  std::string bytes;
  std::optional<BlockFileError> error;
};
BlockPatch ReplaceBlock(const BlockFile& file, const OperationBlock& block, std::string_view blockText,
                        const std::vector<std::string>& dialogStates);

}  // namespace torvane

#endif  // TORVANE_MODDATA_BLOCK_FILES_H_
