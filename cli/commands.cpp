/*
 * Holds the table of commands and builds the help text from it. ParseArgs finds a row with
 * FindCommand, allows the options and operands it lists, and calls the option checks and then the
 * row's check; main uses the same row to read the input, decide on the load and call run. The
 * checks defined here look at the words alone and throw UsageError, so what they refuse ends the
 * run before an input is read. HelpText walks the same rows, so a new row appears in --help by
 * itself.
 */
#include "cli/commands.h"

#include <algorithm>
#include <iterator>

#include "cli/block_commands.h"
#include "cli/module_commands.h"
#include "cli/source_commands.h"
#include "cli/translate_commands.h"
#include "moddata/block_files.h"

namespace torvane {

namespace {

// The rows below keep only a span of these arrays, so the arrays must live as long as the table;
// at namespace scope they do. An entry with a name alone is a flag and ends up in Args::flags.
constexpr CommandOption kToMsOptions[] = {{"--count"}, {"--source-form"}};
constexpr CommandOption kToTxtOptions[] = {{"--count"}, {"--crlf"}};
constexpr CommandOption kScriptsOptions[] = {{"--check"}, {"--source-form"}};
constexpr CommandOption kBlockOptions[] = {{"--source-form"}};

// Called by ParseArgs as soon as the value of --file is read, before the rest of the line is
// parsed. The name must equal an entry of kBlockFileNames exactly, letter case included; the error
// lists the names that would do.
void CheckBlockFileName(const std::string& name) {
  if (std::find(kBlockFileNames.begin(), kBlockFileNames.end(), name) == kBlockFileNames.end()) {
    throw UsageError{"--file " + name + " is none of the block files (" + BlockFileList() + ")"};
  }
}
// --file has all three fields: its second one completes the usage error "--file needs a file
// name", and its third refuses a wrong name. It must stand after CheckBlockFileName, which it
// points to.
constexpr CommandOption kBlocksOptions[] = {
    {"--check"}, {"--list"}, {"--file", "a file name", CheckBlockFileName}, {"--source-form"}};
// Listing --out here only allows it. That it must be given is the work of CheckPatch, as the
// option table has no field for a required option.
constexpr CommandOption kPatchOptions[] = {{"--out", "a folder"}, {"--allow-empty"}};

constexpr CommandOption kDecompileOptions[] = {{"--out", "a folder"}, {"--force"}};

void CheckDecompile(const Args& args) {
  if (!args.Value("--out")) throw UsageError{"decompile needs --out DIR"};
}

// Refuses the pairs that contradict each other: --list prints names and counts without a load,
// while the other two options are about MS code, which needs the tables. --check with
// --source-form passes, and --file goes with any of them.
void CheckBlocks(const Args& args) {
  if (args.Flag("--list") && args.Flag("--check")) throw UsageError{"blocks takes --list or --check, not both"};
  if (args.Flag("--list") && args.Flag("--source-form")) throw UsageError{"blocks --list writes no MS code (no --source-form)"};
}

// Shared by block and patch, so the message takes the command's name from args. It sees only that
// a word was given, not whether a block has that name.
void NeedBlockName(const Args& args) {
  if (!args.Operand(0)) throw UsageError{args.command + " needs a block NAME (see blocks --list)"};
}

// The name is tested first, so a bare "patch" is told about the missing NAME. "patch NAME FILE"
// without --out gets past that and fails on the second test.
void CheckPatch(const Args& args) {
  NeedBlockName(args);
  if (!args.Operand(1) || !args.Value("--out")) throw UsageError{"patch needs FILE and --out DIR"};
}

// Listing blocks and showing one needs no tables.
bool BlocksNeedTables(const Args& args) { return !args.Flag("--list"); }
// The TXT code of a block needs none; its MS code does.
bool BlockNeedsTables(const Args& args) { return args.Flag("--source-form"); }
// For the rows that must run without main loading the session first. They need a function to say
// so, because a null needsTables means that the load is always done.
bool Never(const Args&) { return false; }

// Designated initializers must follow the order in which Command declares its fields. A field left
// out keeps its default: no options, no operands, no input, and the tables loaded before the run.
// run has to be set in each row, since main calls it without a test. inputOperand counts from 0
// and must be below operands: patch takes two words and reads the second, so it has 2 and 1. For
// to-ms the operand may be missing, and ReadInput then reads standard input.
const Command kCommands[] = {
    {.name = "load",
     .synopsis = "load",
     .description = "run the load and print its console lines",
     .run = RunLoad},
    {.name = "to-ms",
     .synopsis = "to-ms [--count] [--source-form] [FILE]",
     .description = "TXT code of FILE (or standard input) to MS code;\n"
                    "--count: the block begins with its operation count,\n"
                    "--source-form: in the module-system form (see below)",
     .options = kToMsOptions,
     .operands = 1,
     .inputOperand = 0,
     .run = RunToMs},
    {.name = "to-txt",
     .synopsis = "to-txt [--crlf] [--count] [FILE]",
     .description = "MS code of FILE (or standard input) to TXT code;\n"
                    "--crlf: each operation on a line of its own,\n"
                    "--count: begin with the operation count",
     .options = kToTxtOptions,
     .operands = 1,
     .inputOperand = 0,
     .run = RunToTxt},
    {.name = "scripts",
     .synopsis = "scripts [--check] [--source-form]",
     .description = "every script of the module's scripts.txt as MS code;\n"
                    "--check: translate each one to MS code and back and\n"
                    "report every script that does not come back the same;\n"
                    "--source-form: the MS code in the module-system form",
     .options = kScriptsOptions,
     .run = RunScripts},
    {.name = "blocks",
     .synopsis = "blocks [--file NAME] [--list | --check] [--source-form]",
     .description = "every operation block of the module's eleven block\n"
                    "files (or of file NAME, e.g. menus.txt) as MS code,\n"
                    "each after a comment line with its name;\n"
                    "--list: one line per block, its name, a tab and its\n"
                    "operation count (no load needed);\n"
                    "--check: translate each non-empty block to MS code\n"
                    "and back, report every block that does not come back\n"
                    "the same, and end with a line per file and a total;\n"
                    "--source-form: the MS code in the module-system form",
     .options = kBlocksOptions,
     .check = CheckBlocks,
     .needsTables = BlocksNeedTables,
     .run = RunBlocks},
    {.name = "block",
     .synopsis = "block NAME [--source-form]",
     .description = "the TXT code of block NAME (as blocks --list names\n"
                    "it; a whole copied list line does too), with its\n"
                    "operation count, for to-ms --count;\n"
                    "--source-form: the block as MS code in the\n"
                    "module-system form instead, to paste into the source",
     .options = kBlockOptions,
     .operands = 1,
     .check = NeedBlockName,
     .needsTables = BlockNeedsTables,
     .run = RunBlock},
    {.name = "patch",
     .synopsis = "patch NAME FILE --out DIR",
     .description = "compile the MS code of FILE (- for standard input)\n"
                    "and write to DIR a copy of block NAME's file in which\n"
                    "only that block is replaced; DIR must lie outside\n"
                    "the module's folder; a copy already in DIR is\n"
                    "built on; FILE with no operation is refused\n"
                    "unless --allow-empty is given",
     .options = kPatchOptions,
     .operands = 2,
     .check = CheckPatch,
     .inputOperand = 1,
     .run = RunPatch},
    {.name = "decompile",
     .synopsis = "decompile --out DIR [--force]",
     .description = "write the module's compiled files as module-system\n"
                    "source into DIR: a module_*.py for each object file,\n"
                    "the scripts, triggers, dialogs, menus and presentations,\n"
                    "and the global\n"
                    "variables' seed, for the game's compiler to build\n"
                    "back byte for byte; DIR must lie outside the\n"
                    "module's folder and appears whole or not at all;\n"
                    "a DIR that holds files is refused unless --force,\n"
                    "which replaces the files written and keeps the rest",
     .options = kDecompileOptions,
     .check = CheckDecompile,
     .needsTables = Never,
     .run = RunDecompile},
    {.name = "refs",
     .synopsis = "refs NAME [--writes | --reads] [--plain]",
     .description = "every use of NAME: an object id (trp_player or\n"
                    "\"trp_player\"), a \"$global\", a \"@quick string\" by\n"
                    "its text, or a slot name; a line per use: the block,\n"
                    "a tab, the operation's place from 1, a tab and the\n"
                    "operation as MS code; last a line \"N uses in M\n"
                    "blocks\"; --writes / --reads: only the uses that\n"
                    "write / read it; --plain: also its plain number\n"
                    "where the operand rules name one, listed apart",
     .options = kRefsOptions,
     .operands = 1,
     .check = CheckRefs,
     .run = RunRefs},
    {.name = "callers",
     .synopsis = "callers SCRIPT",
     .description = "every call_script of SCRIPT (script_x or x), a line\n"
                    "each as refs gives them",
     .operands = 1,
     .check = CheckCallers,
     .run = RunCallers},
    {.name = "calls",
     .synopsis = "calls SCRIPT [--depth N]",
     .description = "the scripts SCRIPT calls, one a line; --depth N:\n"
                    "their calls in turn, N levels deep, indented, a\n"
                    "recursion and a script already shown marked",
     .options = kCallsOptions,
     .operands = 1,
     .check = CheckCallers,
     .run = RunCalls},
    {.name = "unused",
     .synopsis = "unused",
     .description = "scripts no block calls (the engine's game_* entry\n"
                    "points apart), strings and quick strings never used,\n"
                    "globals written but never read, read but never\n"
                    "written, and never used, grouped with their counts",
     .run = RunUnused},
    {.name = "slots",
     .synopsis = "slots KIND",
     .description = "each slot number used under KIND's slot operations\n"
                    "(troop, party, faction, item, scene, agent, team,\n"
                    "quest, party_template, player, scene_prop) with its\n"
                    "name, reads and writes, then its blocks",
     .operands = 1,
     .check = CheckSlots,
     .run = RunSlots},
    {.name = "diff",
     .synopsis = "diff [--stat] BASE OTHER",
     .description = "what module OTHER changed against module BASE (no\n"
                    "--module needed; --module BASE diff OTHER works too):\n"
                    "each changed block as a unified diff of its MS code,\n"
                    "the blocks and records added and removed, last the\n"
                    "summary line; --stat: only a line per file and the\n"
                    "summary; exit status 0 the same, 1 different, 2\n"
                    "trouble (a folder, a load, a file out of layout)",
     .options = kDiffOptions,
     .operands = 2,
     .foldersAsOperands = true,
     .check = CheckDiff,
     .needsTables = Never,
     .run = RunDiff},
};

// Ends with the "Commands:" heading because HelpText appends the rows straight after it. The
// commands themselves do not belong in this text.
constexpr const char* kHelpHead =
    "Usage: torvane-cli [--program-dir DIR] [--lang LANG] [--module-system DIR]\n"
    "                   --module DIR COMMAND [OPTIONS] [FILE]\n"
    "\n"
    "Loads the module's data (the operation vocabulary, the companion files and\n"
    "the module's object files), then runs COMMAND.\n"
    "\n"
    "Commands:\n";

// Unlike the command list, this part is written by hand and has to be kept in step with the code:
// the global options with ParseArgs, the 1 GiB limit with kMaxInputBytes, and the exit statuses
// with main and the run functions.
constexpr const char* kHelpTail =
    "\n"
    "Options:\n"
    "  --module DIR                   the module's folder (it holds module.ini)\n"
    "                                 (diff names its two folders as operands instead)\n"
    "  --module-system DIR            a module-system folder: the load also reads the\n"
    "                                 constants of its header_*.py and module_constants.py\n"
    "                                 and the operations of header_operations.py, which\n"
    "                                 win over the built-in vocabulary, as for the game's\n"
    "                                 compiler\n"
    "  --program-dir DIR              where slot_code.py, header_operations_dic.py and\n"
    "                                 Module_constants.py are looked for first (default:\n"
    "                                 the folder of this program); then in the installed\n"
    "                                 share/torvane; a Module_constants.py in\n"
    "                                 ~/.config/Torvane wins over both\n"
    "  --lang LANG                    the language of the console lines: zh_CN (the\n"
    "                                 default) or en; without it, TORVANE_LANG decides\n"
    "  --help                         show this text\n"
    "\n"
    "The module-system form (--source-form) is MS code the game's compiler reads\n"
    "back to the same numbers: quick strings as \"@text\", plain object and track\n"
    "numbers as numbers; the default is Torvane's own form.\n"
    "\n"
    "The result goes to standard output as UTF-8, console lines to standard error.\n"
    "FILE or standard input is read up to 1 GiB (a larger input is refused), in\n"
    "UTF-8, GBK or UTF-16 with its byte-order mark.\n"
    "Exit status: 0 success, 1 the load or the translation refused or failed\n"
    "(an input over 1 GiB, memory running out) or the result could not be\n"
    "written whole (a full disk), 2 usage error; diff as diff(1): 0 the same,\n"
    "1 different, 2 trouble.\n";

}  // namespace

// The span looks straight into the static table, so it stays valid for the whole run and nothing
// is copied.
std::span<const Command> Commands() { return kCommands; }

// Matches the whole name, with no abbreviations: "block" does not find "blocks". Null means that
// there is no such command. ParseArgs turns that into a usage error, which is why main can look up
// args.command again and use the result untested.
const Command* FindCommand(std::string_view name) {
  const auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                               [&](const Command& c) { return c.name == name; });
  // The address of the row in the static table, so callers may keep the pointer and do not own it.
  return it == std::end(kCommands) ? nullptr : &*it;
}

// Puts the head, a block for each row in table order, and the tail together. Descriptions begin at
// column 33, counted from 0, after a synopsis indented by 2.
std::string HelpText() {
  // A synopsis that leaves no blank before the description's column stands
  // on a line of its own.
  constexpr std::size_t kIndent = 2, kColumn = 33;
  // A full column of blanks, for lines that hold description text only.
  const std::string pad(kColumn, ' ');
  std::string text = kHelpHead;
  for (const Command& c : kCommands) {
    text += std::string(kIndent, ' ');
    text += c.synopsis;
    if (kIndent + c.synopsis.size() < kColumn) {
      text += std::string(kColumn - kIndent - c.synopsis.size(), ' ');
    } else {
      text += '\n';
      text += pad;
    }
    for (char ch : c.description) {
      text += ch;
      // Indents the line that follows, so a description holds bare line breaks and no padding of
      // its own. It should not end with a line break, as that would add a line of blanks before
      // the next command.
      if (ch == '\n') text += pad;
    }
    // Closes the last line of the description, which the rows leave open.
    text += '\n';
  }
  return text + kHelpTail;
}

}  // namespace torvane
