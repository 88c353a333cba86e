#ifndef TORVANE_TRANSLATE_TXT_TO_MS_H_
#define TORVANE_TRANSLATE_TXT_TO_MS_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "translate/translation.h"

namespace torvane {

class Console;
struct SymbolTables;

// TXT code (the numbers of a module's compiled files) to MS code, one
// operation per line, indented by block level, each line ending in CR LF.
// `source` is the TXT editor's text; its line breaks (CR LF, a bare LF or a
// bare CR) are deleted before it is split at blanks. Reports on
// `console`; refuses ("没有加载任何MOD！") unless the tables are ready.
// Malformed blocks stop with one red "编译失败！" line naming the token.
Translation TxtToMs(std::string_view source, const SymbolTables& tables,
                    const TranslateOptions& options, Console& console);

// What TXT to MS in the module-system form writes for `token` as operand
// `k` (1-based) of operation `opcode`: the same text, by the same rules, as
// in a whole block. The tables need not be ready; without names the token
// itself.
std::string SourceFormOperand(const SymbolTables& tables, int opcode, std::size_t k, std::string_view token);

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_TXT_TO_MS_H_
