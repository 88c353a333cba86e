#ifndef TORVANE_CLI_TRANSLATE_COMMANDS_H_
#define TORVANE_CLI_TRANSLATE_COMMANDS_H_

#include "cli/commands.h"

namespace torvane {

// load, to-ms and to-txt: the load alone, and the two translators on the input.
int RunLoad(const CommandContext& context);
int RunToMs(const CommandContext& context);
int RunToTxt(const CommandContext& context);

}  // namespace torvane

#endif  // TORVANE_CLI_TRANSLATE_COMMANDS_H_
