/*
 * Runs both translation commands along one path: flags become TranslateOptions, the translator
 * hands text to an OutputWriter as it works, and the command exits with 0 only once Finish has
 * succeeded.
 */
#include "cli/translate_commands.h"

#include "cli/cli_console.h"
#include "cli/output_writer.h"
#include "moddata/module_session.h"
#include "support/console.h"
#include "support/errors.h"
#include "translate/ms_to_txt.h"
#include "translate/txt_to_ms.h"

namespace torvane {

namespace {

using Translator = Translation (*)(std::string_view, const SymbolTables&, const TranslateOptions&, Console&);

// The input translated, its result written to standard output as it comes.
int TranslateInput(const CommandContext& context, Translator translator) {
  const Args& args = context.args;
  Console& console = context.console;
  TranslateOptions options;
  options.IsCodeNum = args.Flag("--count");
  options.countSwitchHint = MessageId::kCountHintCli;
  options.IsCrlf = args.Flag("--crlf");
  options.sourceForm = args.Flag("--source-form");
  options.messageBox = MessageBoxIn(args.language);
  OutputWriter output;
  // The translator may call this while it runs, so `output` has to exist before it and outlive it.
  options.spillOutput = output.Spill();
  const Translation t = translator(context.input, context.session.tables(), options, console);
  const bool written = t.text && output.Finish(*t.text);
  if (t.text && !written && output.ErrorNumber() == kErrDiskFull) console.ReportError(TorvaneError(kErrDiskFull));
  if (t.text && !written) ReportUnwrittenOutput(args.language);
  // This covers a failed translation as well as a failed write; the red line appears only if part
  // of the output could not be taken back.
  if (!written && !output.Discard()) {
    WriteConsoleLine(Render(args.language, Msg(MessageId::kCliPartialOutputLeft)), kRed);
  }
  return written ? 0 : 1;
}

}  // namespace

int RunLoad(const CommandContext&) { return 0; }

int RunToMs(const CommandContext& context) { return TranslateInput(context, TxtToMs); }

int RunToTxt(const CommandContext& context) { return TranslateInput(context, MsToTxt); }

}  // namespace torvane
