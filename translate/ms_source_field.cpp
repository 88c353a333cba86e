/*
 * Turns one field of a statement into a kind and the text a translation would write for it. A
 * quoted field is first unquoted, and the first character of its content then picks between local,
 * global, quick string and object; any other field is evaluated as a constant expression whose
 * names come from the same table. Globals and quick strings the tables lack are kept from call to
 * call and numbered by their place in those lists, so fields must be read in statement order by
 * one reader.
 */
#include "translate/ms_source_field.h"

#include <algorithm>

#include "moddata/operand_tags.h"
#include "moddata/symbol_tables.h"

namespace torvane {

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Walks the bytes between the outer quotes. An escape is taken as a pair, so an escaped quote
// never reaches the test for a bare one: "a\"b" gives a"b, while "a" "b" stops at its second quote
// and gives nothing.
std::optional<std::string> PythonStringLiteral(std::string_view field) {
  if (field.size() < 2) return std::nullopt;
  const char quote = field[0];
  if ((quote != '"' && quote != '\'') || field.back() != quote) return std::nullopt;
  std::string text;
  text.reserve(field.size() - 2);
  for (std::size_t i = 1; i + 1 < field.size(); ++i) {
    const char c = field[i];
    if (c == quote) return std::nullopt;  // two literals side by side, or text after one
    if (c != '\\') {
      text.push_back(c);
      continue;
    }
    if (i + 2 >= field.size()) return std::nullopt;  // the closing quote escaped
    const char e = field[++i];
    switch (e) {
      case 'n': text.push_back('\n'); break;
      case 't': text.push_back('\t'); break;
      case 'r': text.push_back('\r'); break;
      case '\\': case '\'': case '"': text.push_back(e); break;
      default:
        // Python keeps an unknown escape as written.
        text.push_back('\\');
        text.push_back(e);
    }
  }
  return text;
}

// Different texts can share an identifier, since "a-b" and "a b" both become a_b; that is why an
// id alone does not settle whether a text is already held. The comma and the bar vanish instead of
// becoming "_", and bytes outside ASCII pass unchanged.
std::string QuickStringIdentifierText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case ' ': case '\'': case '`': case '(': case ')': case '-': case '\t':
        out.push_back('_');
        break;
      case ',': case '|':
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// Keeps the punctuation the identifier loses, so "a-b" and "a b" stay apart here. "a b" and "a_b"
// do end up equal and share one quick string.
std::string QuickStringStoredText(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '\t', '_');
  std::replace(out.begin(), out.end(), ' ', '_');
  return out;
}

// dicNameToCode is dereferenced at once, so it must be set.
MsSourceFieldReader::MsSourceFieldReader(const SymbolTables& tables)
    : names_(*tables.dicNameToCode),
      quickStringTexts_(&tables.quickStringTexts),
      variableCount_(tables.variableCount),
      quickStringCount_(tables.quickStringCount) {}

// A missing name and a name with an empty code string look the same here: both give nothing, and
// the expression using the name does not resolve.
std::optional<ConstantInt> MsSourceFieldReader::NameValue(std::string_view name) const {
  const std::string_view code = Lookup(names_, name);
  if (code.empty()) return std::nullopt;
  return DecimalConstant(code);
}

MsSourceFieldReader::Field MsSourceFieldReader::Read(std::string_view field, bool operation) {
  Field f;
  const TextMap& names = names_;
  if (!field.empty() && (field[0] == '"' || field[0] == '\'')) {
    // Every early return of the untouched `f` reports kUnknown, the default kind.
    if (operation) return f;
    const std::optional<std::string> text = PythonStringLiteral(field);
    if (!text || text->empty()) return f;
    const char lead = (*text)[0];
    if (lead == ':') {
      f.kind = Kind::kLocal;
      // Rebuilt with double quotes, so ':x' and ":x" number the same local.
      f.text = '"' + *text + '"';
      return f;
    }
    if (lead == '$') {
      const std::string key = '"' + *text + '"';
      f.kind = Kind::kGlobal;
      if (const std::string_view code = Lookup(names, key); !code.empty()) {
        f.text = code;
        return f;
      }
      // The place in the list is the offset from the module's count: with 100 variables the first
      // new global gets 100, the second 101, and the first one met again still 100. insert returns
      // a fresh iterator, so the subtraction below holds even if the vector has moved.
      auto at = std::find(appendedGlobals_.begin(), appendedGlobals_.end(), *text);
      if (at == appendedGlobals_.end()) at = appendedGlobals_.insert(at, *text);
      f.appended = true;
      f.text = MakeCodeString(kTagVariable,
                              variableCount_ + static_cast<std::size_t>(at - appendedGlobals_.begin()));
      return f;
    }
    if (lead == '@') {
      const std::string_view sentence = std::string_view(*text).substr(1);
      bool isNew = false;
      // Asks the module's texts first, then those appended by earlier reads. The views it returns
      // are used only during the search, before appendedQuick_ can grow.
      const std::string id = QuickStringId(sentence, [&](std::string_view id) -> std::optional<std::string_view> {
        if (quickStringTexts_ != nullptr) {
          const auto held = quickStringTexts_->find(id);
          if (held != quickStringTexts_->end()) return held->second;
        }
        for (const auto& [newId, newText] : appendedQuick_) {
          if (newId == id) return std::string_view(newText);
        }
        return std::nullopt;
      }, isNew);
      f.kind = Kind::kQuickString;
      if (!isNew) {
        if (quickStringTexts_ != nullptr && quickStringTexts_->contains(id)) {
          // A held id whose name has no code string falls through: it is looked for among the
          // appended ones and, failing that, appended.
          f.text = Lookup(names, '"' + id + '"');
          if (!f.text.empty()) return f;
        }
        for (std::size_t k = 0; k < appendedQuick_.size(); ++k) {
          if (appendedQuick_[k].first == id) {
            f.appended = true;
            f.text = MakeCodeString(kTagQuickString, quickStringCount_ + k);
            return f;
          }
        }
      }
      appendedQuick_.emplace_back(id, QuickStringStoredText(sentence));
      f.appended = true;
      f.text = MakeCodeString(kTagQuickString, quickStringCount_ + appendedQuick_.size() - 1);
      return f;
    }
    std::string key = '"' + *text + '"';
    std::string_view code = Lookup(names, key);
    if (code.empty()) {
      // The spelling as written is tried first, so a key with capitals is found before its
      // lower-case form. Only ASCII letters change.
      std::transform(key.begin(), key.end(), key.begin(), AsciiLower);
      code = Lookup(names, key);
    }
    if (code.empty()) return f;
    f.kind = Kind::kObject;
    f.text = code;
    return f;
  }
  const ExpressionResult r =
      EvaluateConstantExpression(field, [this](std::string_view name) { return NameValue(name); });
  if (!r.ok()) return f;
  f.kind = Kind::kNumber;
  f.text = ConstantText(r.value);
  return f;
}

}  // namespace torvane
