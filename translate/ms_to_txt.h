#ifndef TORVANE_TRANSLATE_MS_TO_TXT_H_
#define TORVANE_TRANSLATE_MS_TO_TXT_H_

#include <string_view>

#include "translate/translation.h"

namespace torvane {

class Console;
struct SymbolTables;

// MS code (module-system source, one operation per line) to TXT code.
// `source` is the MS editor's text; CR LF, a bare LF and a bare CR each end
// a line.
// Locals are numbered afresh on every run by first occurrence. Reports on
// `console`; refuses ("没有加载任何MOD！") unless the tables are ready; the
// first line that fails names its field and line number and ends the run.
Translation MsToTxt(std::string_view source, const SymbolTables& tables,
                    const TranslateOptions& options, Console& console);

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_MS_TO_TXT_H_
