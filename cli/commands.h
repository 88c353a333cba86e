#ifndef TORVANE_CLI_COMMANDS_H_
#define TORVANE_CLI_COMMANDS_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "cli/cli_args.h"

namespace torvane {

class Console;
class ModuleSession;

// What a command works with once the words are read: the input it asked
// for, and the session, loaded where the command needs the tables.
struct CommandContext {
  const Args& args;
  std::string_view input;  // FILE or standard input, for a command that reads one
  ModuleSession& session;
  Console& console;
};

// An option a command takes after its name: a flag, or with `takes` (what
// its value is, for the usage error) an option with a value, which `check`
// may refuse by throwing UsageError.
struct CommandOption {
  std::string_view name;
  std::string_view takes = {};
  void (*check)(const std::string& value) = nullptr;
};

// One row of the command table. Adding a command is a row and its function.
struct Command {
  std::string_view name;
  // The `--help` text: the synopsis, and the description a line at a time.
  std::string_view synopsis = {};
  std::string_view description = {};
  std::span<const CommandOption> options = {};
  std::size_t operands = 0;  // how many words that are no option it takes
  // The module folders are operands (diff BASE OTHER): --module is then not
  // required, and the command loads what it needs itself.
  bool foldersAsOperands = false;
  // Throws UsageError for what the words alone show to be wrong.
  void (*check)(const Args&) = nullptr;
  // The operand that names the input (absent or "-": standard input), read
  // whole before the load; -1 for a command that reads none.
  int inputOperand = -1;
  // Whether the run needs the module's tables loaded; null: always.
  bool (*needsTables)(const Args&) = nullptr;
  int (*run)(const CommandContext&) = nullptr;
};

// The table, in the order --help lists it.
std::span<const Command> Commands();
const Command* FindCommand(std::string_view name);

// The whole --help text, its commands taken from the table.
std::string HelpText();

}  // namespace torvane

#endif  // TORVANE_CLI_COMMANDS_H_
