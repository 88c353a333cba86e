#ifndef TORVANE_TRANSLATE_BLOCK_PATCH_H_
#define TORVANE_TRANSLATE_BLOCK_PATCH_H_

#include <string>
#include <string_view>

#include "translate/translation.h"

namespace torvane {

class Console;
struct SymbolTables;

// Writing one block of a module back: MS code compiled to TXT code and put
// in place of a named block in a copy of the block's file.
struct BlockPatchRequest {
  std::string moduleFolder;  // read only
  std::string blockName;     // as the block reader names it, e.g. "menus.txt/mnu_town[12]"
  std::string ms;            // the block's new MS code; blanks alone make it empty
  std::string outFolder;     // where the copy goes; never the module folder
  bool allowEmpty = false;   // MS code with no operation writes an empty block, not a refusal
};

struct BlockPatchResult {
  bool ok = false;
  std::string path;  // the file written
  std::size_t operations = 0;
  Translation compile;  // the MS→TXT run, for a front end that marks a faulty line
  bool refusedEmpty = false;  // refused for holding no operation, without allowEmpty
};

// Compiles `ms` (with the operation count, in the compiler's spacing) and
// writes outFolder/FILE atomically: FILE's bytes with only the named block
// replaced. When outFolder already holds FILE from an earlier write back,
// that copy is the one changed, so several blocks can be written back one
// after another. The result is read back before it is written: the same
// blocks by name, the new one as compiled. Refuses, with one red console
// line, an unknown block, an output folder that is the module's folder
// (however it is spelt), a file that leaves the layout; MS code that does not
// compile reports as the translator does; MS code without an operation is
// refused unless allowEmpty. A copy in outFolder that lacks the block while
// the module's file has it is another module's file and is refused as such.
// The folder is opened once and checked as opened, so a folder swapped for
// another (or for a link to the module) meanwhile is never written into;
// writes into one folder take its lock for the read, change and write, and
// one whose copy another program changed meanwhile is refused. On success
// one green line names the file and the block. Globals and quick strings
// the module lacks (numbered as the compiler appends them) are appended to
// copies of variables.txt and quick_strings.txt in outFolder, one green line
// each.
BlockPatchResult PatchModuleBlock(const BlockPatchRequest& request, const SymbolTables& tables,
                                  const TranslateOptions& options, Console& console);

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_BLOCK_PATCH_H_
