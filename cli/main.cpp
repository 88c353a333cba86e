// torvane-cli: the module data load and the two translators without the
// window. The result text goes to standard output byte for byte as the editor
// would receive it; console lines go to standard error, one per line,
// coloured only when standard error is a terminal. Exit status 0 on success,
// 1 when the load or the translation refused or failed, 2 for a usage error
// (diff answers as diff(1) does: 0 the same, 1 different, 2 trouble).
// The window's remembered choice (Module_path.ini) is never written.
//
// The commands are the rows of the table in commands.cpp; this file reads
// the words, the input and the module, and hands over to the row.

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_args.h"
#include "cli/cli_console.h"
#include "cli/cli_input.h"
#include "cli/commands.h"
#include "moddata/module_session.h"
#include "support/console.h"
#include "support/errors.h"
#include "support/messages.h"
#include "support/platform.h"
#include "support/program_folder.h"

namespace torvane {
namespace {

void ReportTooLarge(const InputTooLarge& e, Language language) {
  WriteConsoleLine(Render(language, Msg(MessageId::kCliTooLarge, e.name)), kRed);
}

// The module's folder without a trailing separator, or nothing (and a red
// line) when there is no such folder.
std::optional<std::string> ModuleFolder(const Args& args) {
  std::optional<std::string> module = ExistingFolder(args.module);
  if (!module) WriteConsoleLine(Render(args.language, Msg(MessageId::kCliNoModuleFolder, args.module)), kRed);
  return module;
}

// A module-system folder given that is no folder is refused before the load,
// as the module's own folder is: the load would only say it cannot list it.
bool ModuleSystemFolderFound(const Args& args) {
  if (args.moduleSystem.empty()) return true;
  if (ExistingFolder(args.moduleSystem)) return true;
  WriteConsoleLine(Render(args.language, Msg(MessageId::kCliNoModuleSystemFolder, args.moduleSystem)), kRed);
  return false;
}

void ReportFatal(const std::exception& error, Language language) {
  Console console;
  console.SetLanguage(language);
  AttachToStderr(console);
  console.ReportError(AsTorvaneError(error));
}

// `language` is the console's language as soon as the arguments have told it,
// for a failure that reaches main.
int Run(int argc, char** argv, Language& language) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      WriteStdout(HelpText());
      return 0;
    }
  }
  Args args;
  const Command* command = nullptr;
  std::string input;
  try {
    args = ParseArgs(argc, argv);
    language = args.language;
    command = FindCommand(args.command);
    // Read before the load, so that a file refused is refused before it.
    // (Read beside the load on a second thread, the two took longer than in
    // turn: each is mostly first touches of fresh memory, which do not go
    // faster side by side.)
    if (command->inputOperand >= 0) input = ReadInput(args.Operand(static_cast<std::size_t>(command->inputOperand)));
  } catch (const UsageError& e) {
    platform::WriteStandardError("torvane-cli: " + e.reason + " (see torvane-cli --help)\n");
    return 2;
  } catch (const InputTooLarge& e) {
    ReportTooLarge(e, args.language);
    return 1;
  }

  if (!ModuleSystemFolderFound(args)) return 1;
  SessionFolders folders;
  folders.programFolder = args.programDir.empty() ? ProgramFolder() : args.programDir;
  folders.dataFolder = InstalledDataFolder(ProgramFolder());
  folders.userConfigFolder = UserConfigFolder();
  ModuleSession session(std::move(folders));
  // A command that names its folders as operands checks them itself.
  if (!command->foldersAsOperands) {
    const std::optional<std::string> folder = ModuleFolder(args);
    if (!folder) return 1;
    session.UseModuleFolder(*folder);
  }
  session.SetModuleSystemFolder(args.moduleSystem);

  Console console;
  console.SetLanguage(args.language);
  AttachToStderr(console);
  const bool needsTables = command->needsTables == nullptr || command->needsTables(args);
  if (needsTables && !session.Load(console)) return 1;
  return command->run(CommandContext{args, input, session, console});
}

}  // namespace
}  // namespace torvane

int main(int argc, char** argv) {
  const torvane::platform::StandardStreams streams;
  torvane::platform::ReportFileSizeLimitAsError();
  // Arguments as UTF-8 on every platform, so that a folder named in any
  // script reaches the load as it is.
  std::vector<std::string> args = torvane::platform::CommandLineArguments(argc, argv);
  std::vector<char*> utf8Argv;
  for (std::string& arg : args) utf8Argv.push_back(arg.data());
  utf8Argv.push_back(nullptr);
  int status = 1;
  torvane::Language language = torvane::LanguageFromEnvironment().value_or(torvane::Language::kChinese);
  try {
    status = torvane::Run(static_cast<int>(args.size()), utf8Argv.data(), language);
  } catch (const std::exception& e) {
    // The window's trap, for the command line: memory running out anywhere
    // is error 7 in the two red lines, never an abort.
    torvane::ReportFatal(e, language);
  }
  // A short write leaves the error flag; a buffered tail shows in the flush.
  if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && status == 0) {
    torvane::ReportUnwrittenOutput(language);
    status = 1;
  }
  return status;
}
