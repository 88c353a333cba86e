#ifndef TORVANE_CLI_BLOCK_COMMANDS_H_
#define TORVANE_CLI_BLOCK_COMMANDS_H_

#include <string>
#include <string_view>

#include "cli/commands.h"

namespace torvane {

// scripts, blocks, block and patch: the module's operation blocks.
int RunScripts(const CommandContext& context);
int RunBlocks(const CommandContext& context);
int RunBlock(const CommandContext& context);
int RunPatch(const CommandContext& context);

// "scripts.txt, simple_triggers.txt, …", for the messages that list them.
std::string BlockFileList();

}  // namespace torvane

#endif  // TORVANE_CLI_BLOCK_COMMANDS_H_
