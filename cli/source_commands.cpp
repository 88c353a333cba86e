#include "cli/source_commands.h"

#include "translate/object_decompile.h"

namespace torvane {

int RunDecompile(const CommandContext& context) {
  const Args& args = context.args;
  const DecompileOutcome outcome =
      DecompileObjectFiles(args.module, *args.Value("--out"), args.Flag("--force"), context.console);
  return outcome.ok() ? 0 : 1;
}

}  // namespace torvane
