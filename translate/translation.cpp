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
      console.PrintMsg("没有加载任何MOD！", kRed);
      return result;
    }
    body(result);
  } catch (const std::exception& e) {
    result.text.reset();
    console.ReportError(AsTorvaneError(e));
  }
  return result;
}

std::uint32_t PrintCompileStart(const TranslateOptions& options, Console& console) {
  console.PrintMsg("开始编译，请稍候……", kGreen);
  return options.clock ? options.clock() : 0;
}

void PrintCompileSuccess(std::size_t lines, std::string_view unit, std::uint32_t start,
                         const TranslateOptions& options, Console& console) {
  const std::uint32_t end = options.clock ? options.clock() : 0;
  console.PrintMsg("成功编译" + std::to_string(lines) + std::string(unit) + "！用时" +
                       std::to_string(static_cast<std::uint32_t>(end - start)) + "毫秒。",
                   kGreen);
}

}  // namespace torvane
