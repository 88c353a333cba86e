/*
 * Reads a number's form in one pass from left to right, without computing its value. The digits it
 * returns are a view into the caller's text, which must outlive the form; SmallIndex then turns
 * those digits into an integer if they fit the limit.
 */
#include "translate/decimal_form.h"

namespace torvane {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

DecimalForm ReadDecimalForm(std::string_view text, bool allowExponent) {
  DecimalForm form;
  std::size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  std::size_t i = b;
  if (i < e && (text[i] == '+' || text[i] == '-')) {
    form.negative = text[i] == '-';
    ++i;
  }
  const std::size_t intStart = i;
  while (i < e && IsDigit(text[i])) ++i;
  const std::size_t intEnd = i;
  std::size_t fracDigits = 0;
  bool point = false;
  if (i < e && text[i] == '.') {
    point = true;
    ++i;
    while (i < e && IsDigit(text[i])) ++i, ++fracDigits;
  }
  // A lone sign or point has no digit. Returning a fresh form also drops the sign already noted.
  if (intEnd == intStart && fracDigits == 0) return DecimalForm{};
  bool exponent = false;
  if (allowExponent && i < e && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < e && (text[j] == '+' || text[j] == '-')) ++j;
    const std::size_t expStart = j;
    while (j < e && IsDigit(text[j])) ++j;
    // "1e" and "1e+" are refused whole, not read as 1.
    if (j == expStart) return DecimalForm{};
    exponent = true;
    i = j;
  }
  // Leftover text refuses the whole: "1.2.3" stops at the second point, and "1e5" at the "e"
  // without allowExponent.
  if (i != e) return DecimalForm{};
  form.numeric = true;
  form.integral = !point && !exponent;
  form.digits = text.substr(intStart, intEnd - intStart);
  return form;
}

std::optional<std::size_t> SmallIndex(const DecimalForm& form, std::size_t limit) {
  if (!form.numeric || form.negative || !form.integral) return std::nullopt;
  // Keeps the last digit, so "000" becomes "0" and not an empty text.
  std::string_view d = form.digits;
  while (d.size() > 1 && d.front() == '0') d.remove_prefix(1);
  // Eighteen digits cannot overflow; anything longer is beyond every table.
  if (d.empty() || d.size() > 18) return std::nullopt;
  std::size_t value = 0;
  for (char c : d) value = value * 10 + static_cast<std::size_t>(c - '0');
  if (value >= limit) return std::nullopt;
  return value;
}

}  // namespace torvane
