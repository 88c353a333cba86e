/*
 * Frames a translation in either direction: the readiness check, the error report, and the start
 * and success lines with the elapsed time.
 */
#include "translate/translation.h"

#include <exception>

#include "moddata/symbol_tables.h"
#include "support/console.h"
#include "support/errors.h"

namespace torvane {

Translation RunTranslation(const SymbolTables& tables, Console& console,
                           const std::function<void(Translation&)>& body) {
  Translation result;
  try {
    if (!tables.IsReady()) {
      console.Print(Msg(MessageId::kNoModuleLoaded), kRed);
      return result;
    }
    body(result);
  } catch (const std::exception& e) {
    // The body may have stored text before it threw; dropping it marks the failure, while fault
    // positions already set stay in the result.
    result.text.reset();
    console.ReportError(AsTorvaneError(e));
  }
  return result;
}

std::uint32_t PrintCompileStart(const TranslateOptions& options, Console& console) {
  console.Print(Msg(MessageId::kCompileStarted), kGreen);
  return options.clock ? options.clock() : 0;
}

void PrintCompileSuccess(std::size_t lines, MessageId success, std::uint32_t start,
                         const TranslateOptions& options, Console& console) {
  const std::uint32_t end = options.clock ? options.clock() : 0;
  // Unsigned 32-bit subtraction survives a tick counter that wraps: from 4294967290 to 4 gives 10.
  console.Print(Msg(success, lines, static_cast<std::uint32_t>(end - start)), kGreen);
}

}  // namespace torvane
