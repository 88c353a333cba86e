// The constant-expression evaluator, the header-constants reader and the
// module-system statement reader on any input: no crash, no hang, nesting
// bounded; every statement's fields lie inside its reader's texts, and a
// value the evaluator gives fits in 64 bits and reads back from its text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "moddata/module_system_folder.h"
#include "support/constant_expression.h"
#include "translate/ms_source_statement.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const torvane::ConstantLookup names = [](std::string_view name) -> std::optional<torvane::ConstantInt> {
    if (name.empty() || name.size() > 3) return std::nullopt;
    // Short names stand for values of every size, negative and large ones too.
    torvane::ConstantInt v = 0;
    for (char c : name) v = v * 131 + static_cast<unsigned char>(c);
    return name[0] == 'n' ? -v : name[0] == 'b' ? v << 50 : v;
  };

  const torvane::ExpressionResult r = torvane::EvaluateConstantExpression(input, names);
  if (r.ok()) {
    Check(torvane::FitsSixtyFourBits(r.value));
    const torvane::ExpressionResult back = torvane::EvaluateConstantExpression(torvane::ConstantText(r.value), {});
    // A negative value's text reads as a unary minus on its magnitude.
    Check(back.ok() && back.value == r.value);
  } else {
    Check(r.at <= input.size());
  }

  torvane::MsSourceStatementReader reader;
  reader.Read(input);
  for (const torvane::MsSourceStatement& s : reader.statements()) {
    Check(!s.text.empty() && !s.fields.empty());
    for (std::string_view f : s.fields) {
      Check(!f.empty() && f.data() >= s.text.data() && f.data() + f.size() <= s.text.data() + s.text.size());
      (void)torvane::EvaluateConstantExpression(f, names);
    }
  }

  torvane::ModuleSystemConstants constants;
  torvane::ReadPythonConstants(input, 0, true, names, constants);
  for (const auto& [name, value] : constants.values) Check(torvane::FitsSixtyFourBits(value) && !name.empty());
  return 0;
}
