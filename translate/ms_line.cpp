#include "translate/ms_line.h"

#include <algorithm>

#include "support/byte_words.h"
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
  const char* const end = line.data() + line.size();
  if (ReadInPlace(line.data(), end, /*breaksEnd=*/false) != end) ReadCopied(line, positions);
}

std::string_view MsLineReader::ReadNext(std::string_view text, std::size_t& pos) {
  if (const char* const lineEnd = ReadInPlace(text.data() + pos, text.data() + text.size(), /*breaksEnd=*/true)) {
    // As NextLine moves on.
    const std::size_t brk = static_cast<std::size_t>(lineEnd - text.data());
    const std::string_view line = text.substr(pos, brk - pos);
    pos = brk == text.size() ? text.size() + 1 : brk + BreakWidth(text, brk);
    return line;
  }
  const std::string_view line = NextLine(text, pos);
  ReadCopied(line, /*positions=*/false);
  return line;
}

const char* MsLineReader::ReadInPlace(const char* begin, const char* end, bool breaksEnd) {
  if constexpr (!byte_words::kUsable) return nullptr;
  fields_.clear();
  const char* s = begin;
  while (s < end && (*s == ' ' || *s == '\t' || *s == '(')) ++s;
  // Eight bytes at a time: a byte the deletions or the comment rule look at
  // is below 45 (",", the last of them), and of the bytes below 45 only the
  // comma and the quote and "$" of names are common in the code; the first
  // other one ends the code. The bytes past `end` read as zero, which ends
  // it there at the latest.
  const char* field = s;
  const char* stop = nullptr;
  for (const char* p = s; stop == nullptr; p += 8) {
    const std::uint64_t w = byte_words::Load(p, end);
    const std::uint64_t below = byte_words::Below(w, ',' + 1);
    if (below == 0) continue;
    const std::uint64_t commas = byte_words::Equal(w, ',');
    const std::uint64_t others = below & ~(commas | byte_words::Equal(w, '"') | byte_words::Equal(w, '$'));
    std::uint64_t cuts = others == 0 ? commas : commas & ((others & (~others + 1)) - 1);
    for (; cuts != 0; cuts &= cuts - 1) {
      const char* const comma = p + byte_words::FirstHit(cuts);
      fields_.emplace_back(field, static_cast<std::size_t>(comma - field));
      field = comma + 1;
    }
    if (others != 0) stop = p + byte_words::FirstHit(others);
  }
  const char* after = stop;
  if (end - after >= 2 && after[0] == ')' && after[1] == ',') after += 2;
  while (after < end && (*after == ' ' || *after == '\t')) ++after;
  if (after != end && !(breaksEnd && (*after == '\n' || *after == '\r'))) return nullptr;

  inPlace_ = true;
  codeAt_ = static_cast<std::size_t>(s - begin);
  code_ = std::string_view(s, static_cast<std::size_t>(stop - s));
  commentStart_ = std::string_view::npos;
  if (!code_.empty()) fields_.emplace_back(field, static_cast<std::size_t>(stop - field));
  return after;
}

void MsLineReader::ReadCopied(std::string_view line, bool positions) {
  inPlace_ = false;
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
  buffer_.resize(n);
  commas_.resize(n + 1);
  if (positions) at_.resize(n);
  char* const out = buffer_.data();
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
  buffer_.resize(kept);
  if (positions) at_.resize(kept);
  code_ = buffer_;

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

std::size_t JoinedCallOperand(std::string_view line) {
  const std::string_view code = line.substr(0, std::min(line.size(), CommentStart(line)));
  auto nameChar = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  auto deleted = [](char c) { return c == '(' || c == ' ' || c == '\t'; };
  bool call = false;
  for (std::size_t i = 1; i < code.size() && !call; ++i) call = code[i] == '(' && nameChar(code[i - 1]);
  if (!call) return std::string_view::npos;
  // The field each byte falls in: every comma that stays ends one.
  std::size_t field = 0;
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (code[i] == ',') ++field;
    if (code[i] != ')') continue;
    std::size_t j = i + 1;
    while (j < code.size() && code[j] == '(') ++j;
    if (j >= code.size() || code[j] != ',') continue;
    std::size_t before = i;
    while (before > 0 && deleted(code[before - 1])) --before;
    std::size_t after = j + 1;
    while (after < code.size() && deleted(code[after])) ++after;
    if (field > 0 && before > 0 && after < code.size() && code[before - 1] != ',' && code[before - 1] != ')' &&
        code[after] != ',' && code[after] != ')') {
      return field;
    }
    i = j;  // the comma goes with the ")"
  }
  return std::string_view::npos;
}

bool HasNoOperation(std::string_view ms) {
  MsLineReader reader;
  for (std::size_t pos = 0; pos < ms.size();) {
    reader.ReadNext(ms, pos);
    if (!reader.code().empty()) return false;
  }
  return true;
}

}  // namespace torvane
