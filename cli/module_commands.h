#ifndef TORVANE_CLI_MODULE_COMMANDS_H_
#define TORVANE_CLI_MODULE_COMMANDS_H_

#include <span>

#include "cli/commands.h"

namespace torvane {

// refs, callers, calls, unused, slots and diff: questions about the whole
// module, answered from its index (and, for diff, from a second module).
// Their options and the checks of their words, for their rows of the table.
extern const std::span<const CommandOption> kRefsOptions;
extern const std::span<const CommandOption> kCallsOptions;
extern const std::span<const CommandOption> kDiffOptions;

void CheckRefs(const Args& args);
void CheckCallers(const Args& args);
void CheckSlots(const Args& args);
void CheckDiff(const Args& args);

int RunRefs(const CommandContext& context);
int RunCallers(const CommandContext& context);
int RunCalls(const CommandContext& context);
int RunUnused(const CommandContext& context);
int RunSlots(const CommandContext& context);
// Exit status as diff(1) gives it: 0 the same, 1 different, 2 trouble.
int RunDiff(const CommandContext& context);

// "troop, party, …, scene_prop", the KIND words slots takes.
const char* SlotKindList();

}  // namespace torvane

#endif  // TORVANE_CLI_MODULE_COMMANDS_H_
