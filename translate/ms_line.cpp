#include "translate/ms_line.h"

#include "support/decimal_text.h"
#include "support/text_util.h"
#include "translate/decimal_form.h"
#include "translate/ms_comment.h"

namespace torvane {

namespace {

// What the deletions do with each byte: most bytes are kept as they are;
// "(", blanks and tabs are not.
enum : std::uint8_t { kKept = 1, kClose = 2, kComma = 4 };

struct ByteClasses {
  std::uint8_t of[256] = {};
  constexpr ByteClasses() {
    for (int c = 0; c < 256; ++c) of[c] = kKept;
    of[static_cast<unsigned char>('(')] = 0;
    of[static_cast<unsigned char>(' ')] = 0;
    of[static_cast<unsigned char>('\t')] = 0;
    of[static_cast<unsigned char>(')')] = kKept | kClose;
    of[static_cast<unsigned char>(',')] = kKept | kComma;
  }
};
constexpr ByteClasses kClasses;

}  // namespace

void MsLineReader::Read(std::string_view line, bool positions) {
  fields_.clear();
  at_.clear();
  commentStart_ = CommentStart(line);
  const std::string_view code = line.substr(0, commentStart_);
  const std::size_t n = code.size();
  // What is kept is never longer than the code: it is written in place, a
  // byte at a time, every byte stored and the end moved on only for the
  // kept ones, so the loop has no branch but for ")". A ")" stays unless a
  // "," follows it with nothing but "(" between (those go first): then both
  // go.
  code_.resize(n);
  commas_.resize(n + 1);
  if (positions) at_.resize(n);
  char* const out = code_.data();
  const char* const in = code.data();
  std::size_t* const commas = commas_.data();
  std::size_t kept = 0, found = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = in[i];
    const std::uint8_t cls = kClasses.of[static_cast<unsigned char>(c)];
    out[kept] = c;
    if (positions) at_[kept] = i;
    commas[found] = kept;
    found += (cls & kComma) != 0;
    kept += cls & kKept;
    if (cls & kClose) {
      std::size_t j = i + 1;
      while (j < n && in[j] == '(') ++j;
      if (j < n && in[j] == ',') {
        --kept;
        i = j;
      }
    }
  }
  code_.resize(kept);
  if (positions) at_.resize(kept);

  if (kept == 0) return;
  const std::string_view text = code_;
  std::size_t start = 0;
  for (std::size_t k = 0; k < found; ++k) {
    fields_.push_back(text.substr(start, commas[k] - start));
    start = commas[k] + 1;
  }
  fields_.push_back(text.substr(start));
}

bool IsLocalField(std::string_view field) {
  if (field.empty()) return false;
  const std::size_t width = LeadWidth(field[0]);
  return field.size() > width && field[width] == ':';
}

MsOperationForm OperationFormOf(std::string_view field, std::string_view code) {
  if (!code.empty()) return MsOperationForm::kKey;
  if (field.find('|') != std::string_view::npos) return MsOperationForm::kSum;
  if (ReadDecimalForm(field, /*allowExponent=*/true).numeric) return MsOperationForm::kNumber;
  return MsOperationForm::kUnknown;
}

MsOperandForm OperandFormOf(std::string_view field, std::string_view code) {
  if (!code.empty()) return MsOperandForm::kKey;
  if (IsLocalField(field)) return MsOperandForm::kLocal;
  if (field.size() >= 2 && field[0] == '0' && field[1] == 'x') return MsOperandForm::kHex;
  if (ReadDecimalForm(field, /*allowExponent=*/true).numeric) return MsOperandForm::kNumber;
  return MsOperandForm::kUnknown;
}

// A key counts only with a code string that is not empty.
MsOperationForm ReadOperationForm(std::string_view field, const TextMap* names, std::string_view& code) {
  code = names ? Lookup(*names, field) : std::string_view{};
  return OperationFormOf(field, code);
}

MsOperandForm ReadOperandForm(std::string_view field, const TextMap* names, std::string_view& code) {
  code = names ? Lookup(*names, field) : std::string_view{};
  return OperandFormOf(field, code);
}

bool IsAddable(std::string_view code) { return code.empty() || IsAllDigits(code); }

}  // namespace torvane
