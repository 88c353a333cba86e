/*
 * Turns the words of the command line into Args, checked against the command table. One pass takes
 * the global options wherever they stand, the first other word as the command, and the rest by
 * that command's row: its options and its number of operands. The first word that does not fit
 * throws UsageError, and the row's own check runs last, on the complete Args.
 */
#include "cli/cli_args.h"

#include <algorithm>

#include "cli/commands.h"

namespace torvane {

std::optional<std::string> Args::Value(std::string_view name) const {
  const auto it = values.find(name);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> Args::Operand(std::size_t index) const {
  if (index >= operands.size()) return std::nullopt;
  return operands[index];
}

Args ParseArgs(int argc, char** argv) {
  Args args;
  const Command* command = nullptr;
  // Takes the value from the word itself ("--out=x" gives "x") or else from the next word,
  // whatever that begins with. i is the caller's loop counter, moved on so that the value is not
  // parsed again as a word of its own.
  auto value = [&](int& i, std::string_view arg, std::string_view name,
                   std::string_view what = "a folder") -> std::string {
    if (arg.size() > name.size() && arg[name.size()] == '=') return std::string(arg.substr(name.size() + 1));
    if (i + 1 >= argc) throw UsageError{std::string(name) + " needs " + std::string(what)};
    return argv[++i];
  };
  auto is = [](std::string_view arg, std::string_view name) {
    // The test for '=' keeps "--module-system" from passing as "--module": the character after
    // that prefix is '-'.
    return arg == name || (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=');
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (is(arg, "--module-system")) {
      args.moduleSystem = value(i, arg, "--module-system");
    } else if (is(arg, "--module")) {
      args.module = value(i, arg, "--module");
    } else if (is(arg, "--program-dir")) {
      args.programDir = value(i, arg, "--program-dir");
    } else if (is(arg, "--lang")) {
      const std::string name = value(i, arg, "--lang", "a language (zh_CN or en)");
      const std::optional<Language> language = ParseLanguage(name);
      if (!language) throw UsageError{"unknown language " + name + " (zh_CN or en)"};
      args.language = *language;
    } else if (command == nullptr && arg.size() > 1 && arg[0] == '-') {
      throw UsageError{"unknown option " + std::string(arg)};
    } else if (command == nullptr) {
      args.command = arg;
      command = FindCommand(arg);
      if (command == nullptr) throw UsageError{"unknown command " + args.command};
    } else if (arg.size() > 1 && arg[0] == '-') {
      const auto option = std::find_if(command->options.begin(), command->options.end(), [&](const CommandOption& o) {
        // A flag must match whole, so "--count=1" is an unknown option.
        return o.takes.empty() ? arg == o.name : is(arg, o.name);
      });
      if (option == command->options.end()) {
        throw UsageError{"unknown option " + std::string(arg) + " for " + args.command};
      }
      if (option->takes.empty()) {
        args.flags.emplace(option->name);
        continue;
      }
      std::string given = value(i, arg, option->name, option->takes);
      if (option->check) option->check(given);
      args.values[std::string(option->name)] = std::move(given);
    } else if (args.operands.size() < command->operands) {
      // A lone "-" lands here too, as the option branches want more than one character; ReadInput
      // takes it for standard input.
      args.operands.emplace_back(arg);
    } else {
      throw UsageError{"unexpected argument " + std::string(arg)};
    }
  }
  if (command == nullptr) throw UsageError{"no command given"};
  if (args.module.empty() && !command->foldersAsOperands) throw UsageError{"--module DIR is required"};
  if (command->check) command->check(args);
  return args;
}

}  // namespace torvane
