#ifndef TORVANE_TRANSLATE_PYTHON_SOURCE_H_
#define TORVANE_TRANSLATE_PYTHON_SOURCE_H_

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torvane {

// Python literals for module-system source written from compiled text.
//
// The compiler reads every source as latin-1 bytes, so a byte of the compiled
// text stands for itself in a string literal: GBK, cp1251 or cp1254 text
// passes through unchanged and the files carry the coding line below, which
// tells an editor and a plain python3 the same thing. Control bytes, the
// quote and the backslash are escaped, since the source could not hold them
// raw.
inline constexpr std::string_view kSourceCodingLine = "# -*- coding: latin-1 -*-\n";

// `bytes` as a double-quoted literal. With `underscoresAsBlanks` every "_"
// becomes a blank: for the fields the compiler writes through its
// space-to-underscore step, which turns the blank back into the same byte.
void AppendPyString(std::string& out, std::string_view bytes, bool underscoresAsBlanks = false);
std::string PyString(std::string_view bytes, bool underscoresAsBlanks = false);

// Whether `token` is an integer as `%d` writes it: an optional "-" and
// decimal digits, no leading zero, no "-0"; Python reads it back the same.
bool IsIntegerToken(std::string_view token);
// Whether `token` is a decimal such as `%f` writes: an optional "-",
// digits, and optionally "." and digits.
bool IsDecimalToken(std::string_view token);
// A decimal token written as short as it reads back: trailing zeros of the
// fraction dropped (one kept), so "0.500000" gives "0.5". Python parses both
// to the same double, and the compiler's `%f` writes it back the same.
std::string PyFloat(std::string_view token);
// The unsigned 64-bit value of an integer token, or nothing (negative, too
// large, not a number).
std::optional<std::uint64_t> ParseUnsigned(std::string_view token);

// The header constants of one kind of field (troop flags, party flags, ...):
// names with their values, taken from the vocabulary the product carries.
// `numberMask` covers the bits of the field that hold a number rather than
// flags (a party's map icon): they are written as a number after the names.
struct FlagFamily {
  std::vector<std::pair<std::string, std::uint64_t>> names;  // widest first
  std::uint64_t numberMask = 0;
};

// The family of `names` with the vocabulary's values; names the vocabulary
// lacks, and names of the value 0, are left out.
FlagFamily MakeFlagFamily(std::string_view vocabulary, const std::vector<std::string_view>& names,
                          std::uint64_t numberMask = 0);

// The constants of a field one of them stands for whole (a mission type,
// a trigger's event, a voice), with their values as the vocabulary writes
// them; each caller keeps its own in a static, built on first use.
struct ValueNames {
  std::vector<std::pair<std::string, std::string>> names;  // name, value as written; in the order asked
  // The first name of `value`, else `value` itself.
  std::string NameOf(std::string_view value) const;
};
ValueNames MakeValueNames(std::string_view vocabulary, std::initializer_list<std::string_view> names);

// An integer token written as `name|name|…` (and the number bits after them)
// when the family's names give exactly its value, else the token as it is.
std::string WriteFlags(std::string_view token, const FlagFamily& family);

// An unsigned number of up to 256 bits assembled from fields, written as
// "0x…" hexadecimal (or "0"). Each field is a value and the bit it starts at.
std::string HexFromFields(const std::vector<std::pair<std::uint64_t, int>>& fields);

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_PYTHON_SOURCE_H_
