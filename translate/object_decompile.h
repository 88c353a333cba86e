#ifndef TORVANE_TRANSLATE_OBJECT_DECOMPILE_H_
#define TORVANE_TRANSLATE_OBJECT_DECOMPILE_H_

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

class Console;
class SourceFolder;

// Compiled object files turned back into the module-system source that the
// game's compiler builds into the same bytes: one module_*.py a file, in the
// shape and with the imports of the compiler's own files, flags written with
// the header constants the product carries where they give the value
// exactly, names as the source spells them (blanks where the compiler makes
// underscores), every reference to another object as its number. The files
// handled here hold no operation blocks.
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
};

// The ids of troops.txt's records, for the files that name troops (scene
// chests); empty when the text is no troops file.
std::vector<std::string> ReadTroopIds(std::string_view troopsText);

struct ObjectDecompileRow {
  const char* compiledFile;  // "troops.txt"
  const char* sourceFile;    // "module_troops.py"
  std::string (*decompile)(std::string_view compiledFile, std::string_view text, const DecompileContext& context,
                           int& records);
};

inline constexpr std::size_t kObjectDecompileCount = 13;
// The files in the order of the compiler's build.
const std::array<ObjectDecompileRow, kObjectDecompileCount>& ObjectDecompileRows();

// The global variables: variables.txt up to its first "$" line, written as
// the seed "variables.txt" the compiler reads from the source folder, so
// every global keeps its number; module_variables.py reserves none.
std::string DecompileVariableSeed(std::string_view text, int& records);
inline constexpr char kEmptyModuleVariables[] = "reserved_variables = []\n";

// Decompiles every object file of `moduleFolder` this module handles into
// `folder`: one console line per file with its record count, one red line
// per file that is missing (its module_*.py is left to the user's module
// system) or refused. Returns the number of files written.
int DecompileObjectFiles(const std::string& moduleFolder, SourceFolder& folder, Console& console);

// The same after the output folder's checks (see OpenSourceFolder); -1 when
// the folder is refused.
int DecompileObjectFiles(const std::string& moduleFolder, const std::string& outFolder, bool force,
                         Console& console);

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_OBJECT_DECOMPILE_H_
