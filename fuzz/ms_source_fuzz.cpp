// The constant-expression evaluator, the header-constants reader and the
// module-system statement reader on any input: no crash, no hang, nesting
// bounded; every statement's fields lie inside its reader's texts, and a
// value the evaluator gives fits in 64 bits and reads back from its text.
// The reading of one line's statements, as MS-to-TXT rereads what its
// dialect refuses, moves on and never back; the field reader and the quick
// string ids take any field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "moddata/module_system_folder.h"
#include "support/constant_expression.h"
#include "moddata/symbol_tables.h"
#include "translate/ms_source_field.h"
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

  // Every line as a place to begin: the reading ends past where it began,
  // on a later line, within the text.
  {
    torvane::TextMap names(16);
    torvane::AddIfAbsent(names, "eq", "31");
    torvane::AddIfAbsent(names, "slot_x", "18");
    torvane::AddIfAbsent(names, "\"trp_x\"", "360287970189639680");
    torvane::AddIfAbsent(names, "half", "0.5");
    torvane::MsSourceFieldReader fields(names);
    torvane::MsSourceStatementReader line;
    std::size_t at = 0, lineNumber = 1, lines = 0;
    while (at < input.size() && lines++ < 64) {
      line.ReadLine(input, at, lineNumber);
      Check(line.end() <= input.size() && (line.end() > at || line.fault() != torvane::MsStatementFault::kNone));
      for (const torvane::MsSourceStatement& s : line.statements()) {
        Check(s.line >= lineNumber && s.line <= line.endLine());
        for (std::size_t k = 0; k < s.fields.size(); ++k) {
          const torvane::MsSourceFieldReader::Field f = fields.Read(s.fields[k], k == 0);
          if (f.kind == torvane::MsSourceFieldReader::Kind::kNumber) {
            Check(torvane::EvaluateConstantExpression(f.text, {}).ok());
          }
        }
      }
      if (line.fault() != torvane::MsStatementFault::kNone || line.end() <= at) break;
      at = line.end();
      lineNumber = line.endLine();
    }
    bool isNew = false;
    const std::string id = torvane::QuickStringId(
        input, [](std::string_view) -> std::optional<std::string_view> { return std::string_view("x"); }, isNew);
    Check(id.starts_with("qstr_"));
    (void)torvane::PythonStringLiteral(input);
  }

  torvane::ModuleSystemConstants constants;
  torvane::ReadPythonConstants(input, 0, true, names, constants);
  for (const auto& [name, value] : constants.values) Check(torvane::FitsSixtyFourBits(value) && !name.empty());
  return 0;
}
