#ifndef TORVANE_CLI_CLI_ARGS_H_
#define TORVANE_CLI_CLI_ARGS_H_

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/messages.h"

namespace torvane {

struct Command;

// The command line as its words said it. Options after the command are kept
// by name, as its row in the command table lists them; the words that are
// no option are its operands, in order.
struct Args {
  std::string programDir;
  Language language = LanguageFromEnvironment().value_or(Language::kChinese);
  std::string module;
  std::string moduleSystem;  // --module-system: a module-system folder, or empty
  std::string command;
  std::set<std::string, std::less<>> flags;                   // "--count"
  std::map<std::string, std::string, std::less<>> values;     // "--out" → DIR
  std::vector<std::string> operands;

  bool Flag(std::string_view name) const { return flags.contains(name); }
  std::optional<std::string> Value(std::string_view name) const;
  // Operand `index`, or nothing where fewer were given.
  std::optional<std::string> Operand(std::size_t index) const;
};

struct UsageError {
  std::string reason;
};

// Throws UsageError for words the command table does not allow.
Args ParseArgs(int argc, char** argv);

}  // namespace torvane

#endif  // TORVANE_CLI_CLI_ARGS_H_
