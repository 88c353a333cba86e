/*
 * Turns tokens of compiled text into Python source: quoted strings, shortened floats, flag words
 * as named constants, and wide hexadecimal numbers. MakeFlagFamily and MakeValueNames pick
 * constants out of a vocabulary of `name=value` lines, and WriteFlags and NameOf then use them to
 * put names in place of numbers. Where the names do not give a value exactly, the token is
 * returned unchanged, so no information is lost. Nothing here keeps state between calls.
 */
#include "translate/python_source.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>

namespace torvane {

// Appends to `out` without clearing it, so a caller can build a longer line around the literal.
void AppendPyString(std::string& out, std::string_view bytes, bool underscoresAsBlanks) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : bytes) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the test for control
    // bytes below; as unsigned values they are copied through.
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '_' && underscoresAsBlanks) {
      out += ' ';
    } else if (c == '\t') {
      out += "\\t";
    } else if (b < 0x20 || b == 0x7F) {
      // Always two digits, because Python reads exactly two after \x. A zero byte followed by "x"
      // gives \x00x, and the "x" stays a separate character.
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

std::string PyString(std::string_view bytes, bool underscoresAsBlanks) {
  std::string out;
  out.reserve(bytes.size() + 2);
  AppendPyString(out, bytes, underscoresAsBlanks);
  return out;
}

namespace {

// The empty text is refused explicitly, since all_of is true for an empty range.
bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool IsIntegerToken(std::string_view token) {
  const bool negative = !token.empty() && token.front() == '-';
  if (negative) token.remove_prefix(1);
  // "%d" writes neither a leading zero (which Python 3 does not read) nor "-0".
  if (!AllDigits(token) || (token.size() > 1 && token.front() == '0')) return false;
  return !(negative && token == "0");
}

// Looser than IsIntegerToken: leading zeros and "-0" pass. Digits are needed on both sides of a
// dot, so "1." and ".5" fail, and so does a second dot.
bool IsDecimalToken(std::string_view token) {
  if (!token.empty() && token.front() == '-') token.remove_prefix(1);
  const std::size_t dot = token.find('.');
  if (dot == std::string_view::npos) return AllDigits(token);
  return AllDigits(token.substr(0, dot)) && AllDigits(token.substr(dot + 1));
}

// The token is not checked here, so pass one that IsDecimalToken accepts: "1e3" would come out as
// "1e3.0".
std::string PyFloat(std::string_view token) {
  std::string out(token);
  const std::size_t dot = out.find('.');
  if (dot == std::string::npos) return out + ".0";
  // Stopping at dot + 2 keeps one digit of the fraction: in "-100.000000" the dot is at 4, so 6
  // characters remain, "-100.0".
  std::size_t end = out.size();
  while (end > dot + 2 && out[end - 1] == '0') --end;
  out.resize(end);
  return out;
}

std::optional<std::uint64_t> ParseUnsigned(std::string_view token) {
  if (!AllDigits(token)) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  // from_chars reports overflow through `ec`, so 18446744073709551616, one above the largest
  // value, gives nothing instead of a wrapped number.
  if (ec != std::errc() || end != token.data() + token.size()) return std::nullopt;
  return value;
}

FlagFamily MakeFlagFamily(std::string_view vocabulary, const std::vector<std::string_view>& names,
                          std::uint64_t numberMask) {
  FlagFamily family;
  family.numberMask = numberMask;
  // The vocabulary is a few thousand short lines: one pass per family is
  // cheaper than a map the decompile would build for a dozen look-ups.
  std::size_t pos = 0;
  while (pos < vocabulary.size()) {
    std::size_t end = vocabulary.find('\n', pos);
    if (end == std::string_view::npos) end = vocabulary.size();
    std::string_view line = vocabulary.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, eq);
    if (std::find(names.begin(), names.end(), name) == names.end()) continue;
    const auto value = ParseUnsigned(line.substr(eq + 1));
    // Only plain decimal values count; a line such as `name=0x10` adds no constant.
    if (!value || *value == 0) continue;
    // The first line of a repeated name wins.
    if (std::any_of(family.names.begin(), family.names.end(), [&](const auto& n) { return n.first == name; }))
      continue;
    family.names.emplace_back(std::string(name), *value);
  }
  // Widest first, so a field constant (a priority or volume of several bits)
  // is chosen before the single bits it contains; the header's order breaks ties.
  std::stable_sort(family.names.begin(), family.names.end(),
                   [](const auto& a, const auto& b) { return std::popcount(a.second) > std::popcount(b.second); });
  return family;
}

ValueNames MakeValueNames(std::string_view vocabulary, std::initializer_list<std::string_view> names) {
  ValueNames found;
  for (const std::string_view name : names) {
    // The newline and the "=" make the match cover the whole name, so a name is not found at the
    // tail of a longer one.
    const std::string key = "\n" + std::string(name) + "=";
    const std::size_t at = vocabulary.find(key);
    if (at == std::string_view::npos) continue;
    std::string_view written = vocabulary.substr(at + key.size());
    written = written.substr(0, written.find_first_of("\r\n"));
    found.names.emplace_back(std::string(name), std::string(written));
  }
  return found;
}

// Values are compared as text, not as numbers, so "01" does not match a constant written "1".
std::string ValueNames::NameOf(std::string_view value) const {
  for (const auto& [name, written] : names) {
    if (written == value) return name;
  }
  return std::string(value);
}

// With a numberMask of 0xFF, 1031 splits into the flags 1024 and the number 7, and is written as
// the name of 1024 followed by |7.
std::string WriteFlags(std::string_view token, const FlagFamily& family) {
  const auto value = ParseUnsigned(token);
  if (!value || *value == 0) return std::string(token);
  const std::uint64_t flags = *value & ~family.numberMask;
  std::uint64_t covered = 0;
  std::string out;
  for (const auto& [name, bits] : family.names) {
    if ((bits & family.numberMask) != 0) continue;
    // A name needs all of its bits set and must add at least one bit not yet covered. Once a wide
    // constant is taken, the narrower ones inside it are passed over.
    if ((flags & bits) != bits || (covered & bits) == bits) continue;
    covered |= bits;
    if (!out.empty()) out += '|';
    out += name;
  }
  // A single bit without a name discards the partial list and returns the raw token.
  if (covered != flags) return std::string(token);
  if (const std::uint64_t number = *value & family.numberMask; number != 0 || out.empty()) {
    if (!out.empty()) out += '|';
    out += std::to_string(number);
  }
  return out;
}

std::string HexFromFields(const std::vector<std::pair<std::uint64_t, int>>& fields) {
  std::array<std::uint64_t, 4> words{};  // least significant first
  for (const auto& [value, shift] : fields) {
    if (value == 0 || shift < 0 || shift >= 256) continue;
    const int w = shift / 64;
    const int s = shift % 64;
    words[w] |= value << s;
    // A field may straddle two words: 0x3FF at bit 60 leaves 0xF at the top of word 0 and carries
    // 0x3F into word 1. The test of s is needed because shifting a 64-bit value by 64 is
    // undefined. Bits beyond 256 are dropped.
    if (s != 0 && w + 1 < 4) words[w + 1] |= value >> (64 - s);
  }
  std::string out;
  static constexpr char kHex[] = "0123456789abcdef";
  for (int w = 3; w >= 0; --w) {
    for (int nibble = 15; nibble >= 0; --nibble) {
      const unsigned d = static_cast<unsigned>(words[w] >> (nibble * 4)) & 15;
      // Zeros are skipped only until the first digit is written; later ones hold their place.
      if (out.empty() && d == 0) continue;
      out += kHex[d];
    }
  }
  return out.empty() ? "0" : "0x" + out;
}

}  // namespace torvane
