#ifndef TORVANE_TRANSLATE_DECIMAL_FORM_H_
#define TORVANE_TRANSLATE_DECIMAL_FORM_H_

#include <cstddef>
#include <optional>
#include <string_view>

namespace torvane {

// How the translators tell a number from a name. A decimal form is an
// optional sign, digits and an optional fraction ("12", "-1", "+0.5", "3.",
// ".5"); MS code also takes an exponent ("1e5", "2.5E-3"). Operand values
// stay text: only the small indices the TXT-to-MS rules need (slots, object
// numbers) are ever read as integers, and only when they are small.
struct DecimalForm {
  bool numeric = false;
  bool negative = false;       // a leading "-"
  bool integral = false;       // no decimal point and no exponent
  std::string_view digits;     // the integer part's digits, leading zeros kept
};

// Reads `text`, ignoring blanks and tabs around it. Anything else (names,
// quoted names, the empty text, "0x1F", "1,000") is not numeric.
DecimalForm ReadDecimalForm(std::string_view text, bool allowExponent);

// The value of a non-negative integral form ("7", "+007") when it is below
// `limit`; nothing for negative, fractional or larger values, so that an
// index outside its table leaves the operand as it stands.
std::optional<std::size_t> SmallIndex(const DecimalForm& form, std::size_t limit);

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_DECIMAL_FORM_H_
