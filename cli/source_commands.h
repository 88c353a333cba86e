#ifndef TORVANE_CLI_SOURCE_COMMANDS_H_
#define TORVANE_CLI_SOURCE_COMMANDS_H_

#include "cli/commands.h"

namespace torvane {

// decompile: the module's compiled files as module-system source.
int RunDecompile(const CommandContext& context);

}  // namespace torvane

#endif  // TORVANE_CLI_SOURCE_COMMANDS_H_
