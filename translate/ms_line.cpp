#include "translate/ms_line.h"

#include "support/decimal_text.h"
#include "support/text_util.h"
#include "translate/decimal_form.h"
#include "translate/ms_comment.h"

namespace torvane {

void MsLineReader::Read(std::string_view line, bool positions) {
  code_.clear();
  fields_.clear();
  at_.clear();
  commentStart_ = CommentStart(line);
  const std::string_view code = line.substr(0, commentStart_);
  const std::size_t n = code.size();
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = 0; i < n; ++i) {
    const char c = code[i];
    if (c != '(' && c != ' ' && c != '\t' && c != ')') continue;
    if (c == ')') {
      std::size_t j = i + 1;
      while (j < n && code[j] == '(') ++j;
      if (j >= n || code[j] != ',') continue;  // this ")" stays
      code_.append(code.data() + run, i - run);
      if (positions) {
        for (std::size_t k = run; k < i; ++k) at_.push_back(k);
      }
      i = j;
    } else {
      code_.append(code.data() + run, i - run);
      if (positions) {
        for (std::size_t k = run; k < i; ++k) at_.push_back(k);
      }
    }
    run = i + 1;
  }
  code_.append(code.data() + run, n - run);
  if (positions) {
    for (std::size_t k = run; k < n; ++k) at_.push_back(k);
  }

  if (code_.empty()) return;
  const std::string_view text = code_;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      fields_.push_back(text.substr(start));
      return;
    }
    fields_.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

bool IsLocalField(std::string_view field) {
  if (field.empty()) return false;
  const std::size_t width = LeadWidth(field[0]);
  return field.size() > width && field[width] == ':';
}

namespace {

// A key counts only with a code string that is not empty.
bool FindKey(std::string_view field, const TextMap* names, std::string_view& code) {
  if (!names) return false;
  code = Lookup(*names, field);
  return !code.empty();
}

}  // namespace

MsOperationForm ReadOperationForm(std::string_view field, const TextMap* names, std::string_view& code) {
  if (FindKey(field, names, code)) return MsOperationForm::kKey;
  if (field.find('|') != std::string_view::npos) return MsOperationForm::kSum;
  if (ReadDecimalForm(field, /*allowExponent=*/true).numeric) return MsOperationForm::kNumber;
  return MsOperationForm::kUnknown;
}

MsOperandForm ReadOperandForm(std::string_view field, const TextMap* names, std::string_view& code) {
  if (FindKey(field, names, code)) return MsOperandForm::kKey;
  if (IsLocalField(field)) return MsOperandForm::kLocal;
  if (field.size() >= 2 && field[0] == '0' && field[1] == 'x') return MsOperandForm::kHex;
  if (ReadDecimalForm(field, /*allowExponent=*/true).numeric) return MsOperandForm::kNumber;
  return MsOperandForm::kUnknown;
}

bool IsAddable(std::string_view code) { return code.empty() || IsAllDigits(code); }

}  // namespace torvane
