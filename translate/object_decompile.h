#ifndef TORVANE_TRANSLATE_OBJECT_DECOMPILE_H_
#define TORVANE_TRANSLATE_OBJECT_DECOMPILE_H_

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

class Console;
class SourceFolder;
struct SymbolTables;

// Compiled object files turned back into the module-system source that the
// game's compiler builds into the same bytes: one module_*.py a file, in the
// shape and with the imports of the compiler's own files, flags written with
// the header constants the product carries where they give the value
// exactly, names as the source spells them (blanks where the compiler makes
// underscores), every reference to another object as its number. The files
// handled here hold no operation blocks; the writers of the files of blocks
// (block_decompile.h) stand in the same table.
//
// A record the file's reader accepts is written as source the compiler
// accepts and builds back into the same text, or the whole file is refused
// with TorvaneError(13) naming the file and the line of the fault: a field
// that is no number where one must stand, an id the compiler would change, a
// layout the compiler cannot write (a faction matrix that is not symmetric,
// a party whose repeated fields disagree).

// What the decompile knows of the module across files.
struct DecompileContext {
  std::vector<std::string> troopIds;  // troops.txt's ids without "trp_", in file order
  // The module's data, for the files with operation blocks; null when it
  // could not be loaded.
  const SymbolTables* tables = nullptr;
  std::vector<std::string> dialogStates;  // dialog_states.txt's lines, for the dialogs
};

// The ids of troops.txt's records, for the files that name troops (scene
// chests); empty when the text is no troops file.
std::vector<std::string> ReadTroopIds(std::string_view troopsText);

// What the writers need of `moduleFolder` beyond their own file: the
// troops' ids, the module's data loaded into `tables` (which must outlive
// the context; null in it when the load failed), the dialog states.
DecompileContext ReadDecompileContext(const std::string& moduleFolder, SymbolTables& tables);

struct ObjectDecompileRow {
  const char* compiledFile;  // "troops.txt"
  const char* sourceFile;    // "module_troops.py"
  std::string (*decompile)(std::string_view compiledFile, std::string_view text, const DecompileContext& context,
                           int& records);
};

inline constexpr std::size_t kObjectDecompileCount = 27;
// The files in the order of the compiler's build.
const std::array<ObjectDecompileRow, kObjectDecompileCount>& ObjectDecompileRows();

// The global variables: variables.txt up to its first "$" line, written as
// the seed "variables.txt" the compiler reads from the source folder, so
// every global keeps its number; module_variables.py reserves none.
std::string DecompileVariableSeed(std::string_view text, int& records);
inline constexpr char kEmptyModuleVariables[] = "reserved_variables = []\n";

// Called after each file with the files done and the files in all; false
// stops the decompile before the next file.
using DecompileProgress = std::function<bool(int done, int total)>;

struct DecompileOutcome {
  bool finished = false;  // every file was tried and the folder is in place
  int written = 0;        // files written (variables.txt and module_variables.py count one each)
  int refused = 0;        // files the decompile refused, each named in red
  bool ok() const { return finished && refused == 0; }
};

// Decompiles every object file of `moduleFolder` this module handles into
// `folder`: one console line per file written with its record count, a red
// one per file refused, and a yellow line naming the object files the
// module lacks, whose module_*.py are left to the user's module system.
// Does not Finish the folder.
DecompileOutcome DecompileObjectFiles(const std::string& moduleFolder, SourceFolder& folder, Console& console,
                                      const DecompileProgress& progress = {});

// The same into `outFolder` after its checks (see OpenSourceFolder), the
// folder put in place when every file was tried, and a closing line: green
// with the count and the time, red when a file was refused or the run
// failed or was stopped (with what became of the folder).
DecompileOutcome DecompileObjectFiles(const std::string& moduleFolder, const std::string& outFolder, bool force,
                                      Console& console, const DecompileProgress& progress = {});

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_OBJECT_DECOMPILE_H_
