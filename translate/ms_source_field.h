#ifndef TORVANE_TRANSLATE_MS_SOURCE_FIELD_H_
#define TORVANE_TRANSLATE_MS_SOURCE_FIELD_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/constant_expression.h"

namespace torvane {

struct SymbolTables;
class TextMap;

// One field of a module-system statement as the game's compiler reads it,
// for the statements Torvane's own dialect refuses:
// - a quoted string: "$x" a global of variables.txt, ":x" a local, "@text"
//   a quick string by the id the compiler gives its text, anything else an
//   object id, tried as written and then lower-cased, as the compiler
//   lower-cases it;
// - anything else a constant expression (EvaluateConstantExpression) whose
//   names are the integer entries of dicNameToCode.
// A global or quick string the module lacks is given the number the compiler
// would append it with; the reading remembers each one, so the next
// occurrence gets the same number and the next new one the number after.
class MsSourceFieldReader {
 public:
  enum class Kind : std::uint8_t {
    kNumber,       // text: its decimal value
    kLocal,        // text: the key locals are numbered by: the name in double quotes
    kGlobal,       // text: the code string
    kQuickString,  // text: the code string
    kObject,       // text: the code string
    kUnknown,      // the field names nothing the compiler would accept
  };
  struct Field {
    Kind kind = Kind::kUnknown;
    std::string text;
    bool appended = false;  // a global or quick string the module lacks, numbered as appended
  };

  // The tables must outlive the reader.
  explicit MsSourceFieldReader(const SymbolTables& tables);
  // Only the names: what judges a field (as the colouring does) without
  // numbering it; every quick string then counts as appended.
  explicit MsSourceFieldReader(const TextMap& names) : names_(names) {}

  // `field` as the statement reader gives it (trimmed, unevaluated); an
  // operation accepts only a number.
  Field Read(std::string_view field, bool operation);

  // The globals ("$" and name) and quick strings (id and text, blanks as
  // "_") the module lacks, in the order first read.
  const std::vector<std::string>& appendedGlobals() const { return appendedGlobals_; }
  const std::vector<std::pair<std::string, std::string>>& appendedQuickStrings() const { return appendedQuick_; }

 private:
  std::optional<ConstantInt> NameValue(std::string_view name) const;

  const TextMap& names_;
  const TextMap* quickStringTexts_ = nullptr;
  std::size_t variableCount_ = 0;
  std::size_t quickStringCount_ = 0;
  std::vector<std::string> appendedGlobals_;
  std::vector<std::pair<std::string, std::string>> appendedQuick_;
};

// The text of `field` when it is one Python string literal in single or
// double quotes, escapes resolved; nothing otherwise.
std::optional<std::string> PythonStringLiteral(std::string_view field);

// The id ("qstr_…") the compiler gives the quick string `text` (the part
// after "@"), given the ids and texts it holds already (`textOf` gives a
// held id's text, blanks as "_", or nothing); `isNew` says whether the
// compiler would append it.
template <class TextOf>
std::string QuickStringId(std::string_view text, const TextOf& textOf, bool& isNew);

// The compiler's identifier of a quick string's text and its stored text.
std::string QuickStringIdentifierText(std::string_view text);
std::string QuickStringStoredText(std::string_view text);

template <class TextOf>
std::string QuickStringId(std::string_view text, const TextOf& textOf, bool& isNew) {
  const std::string ident = QuickStringIdentifierText(text);
  const std::string sentence = QuickStringStoredText(text);
  // As the compiler searches: the first 20 characters of the identifier,
  // then one more at a time while an id is taken by another text.
  std::size_t i = std::min<std::size_t>(20, ident.size());
  std::string id = "qstr_" + ident.substr(0, i);
  isNew = false;
  if (const std::optional<std::string_view> held = textOf(id); held && *held == sentence) return id;
  while (i <= ident.size()) {
    id = "qstr_" + ident.substr(0, i);
    const std::optional<std::string_view> held = textOf(id);
    if (!held) {
      isNew = true;
      return id;
    }
    if (*held == sentence) return id;
    ++i;
  }
  isNew = true;
  return id + "1";
}

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_MS_SOURCE_FIELD_H_
