#include "support/decimal_text.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "support/errors.h"
#include "support/text_util.h"

namespace torvane {

namespace {

// Magnitudes in base 10^9, least significant limb first. Working in limbs
// rather than single digits keeps long texts affordable; the results are the
// same digit strings the digit-by-digit methods give.
using Limbs = std::vector<std::uint32_t>;
constexpr std::uint32_t kLimbBase = 1000000000;
constexpr int kLimbDigits = 9;

int DigitValue(char c) { return (c >= '0' && c <= '9') ? c - '0' : 0; }

// Every character that is not a digit counts as 0.
Limbs ToLimbs(std::string_view text) {
  Limbs limbs;
  limbs.reserve(text.size() / kLimbDigits + 1);
  std::size_t end = text.size();
  while (end > 0) {
    const std::size_t begin = end >= kLimbDigits ? end - kLimbDigits : 0;
    std::uint32_t limb = 0;
    for (std::size_t i = begin; i < end; ++i) limb = limb * 10 + DigitValue(text[i]);
    limbs.push_back(limb);
    end = begin;
  }
  while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
  return limbs;
}

// Decimal text without leading zeros; the empty text for zero.
std::string LimbsToText(const Limbs& limbs) {
  if (limbs.empty()) return {};
  std::string text = std::to_string(limbs.back());
  text.reserve(text.size() + (limbs.size() - 1) * kLimbDigits);
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    char buf[kLimbDigits];
    std::uint32_t v = limbs[i];
    for (int k = kLimbDigits - 1; k >= 0; --k) {
      buf[k] = static_cast<char>('0' + v % 10);
      v /= 10;
    }
    text.append(buf, kLimbDigits);
  }
  return text;
}

Limbs Multiply(const Limbs& x, const Limbs& y) {
  if (x.empty() || y.empty()) return {};
  std::vector<std::uint64_t> cells(x.size() + y.size(), 0);
  for (std::size_t i = 0; i < x.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < y.size(); ++j) {
      const std::uint64_t cur = cells[i + j] + std::uint64_t{x[i]} * y[j] + carry;
      cells[i + j] = cur % kLimbBase;
      carry = cur / kLimbBase;
    }
    std::size_t k = i + y.size();
    while (carry != 0) {
      const std::uint64_t cur = cells[k] + carry;
      cells[k] = cur % kLimbBase;
      carry = cur / kLimbBase;
      ++k;
    }
  }
  Limbs product(cells.begin(), cells.end());
  while (!product.empty() && product.back() == 0) product.pop_back();
  return product;
}

// limbs = limbs * factor + addend, with factor * kLimbBase fitting in 64 bits.
void MultiplyAdd(Limbs& limbs, std::uint32_t factor, std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (std::uint32_t& limb : limbs) {
    const std::uint64_t cur = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(cur % kLimbBase);
    carry = cur / kLimbBase;
  }
  while (carry != 0) {
    limbs.push_back(static_cast<std::uint32_t>(carry % kLimbBase));
    carry /= kLimbBase;
  }
}

// limbs /= divisor, returning the remainder.
std::uint32_t DivideSmall(Limbs& limbs, std::uint32_t divisor) {
  std::uint64_t rem = 0;
  for (std::size_t i = limbs.size(); i-- > 0;) {
    const std::uint64_t cur = rem * kLimbBase + limbs[i];
    limbs[i] = static_cast<std::uint32_t>(cur / divisor);
    rem = cur % divisor;
  }
  while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
  return static_cast<std::uint32_t>(rem);
}

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Reads a number the lenient way: blanks, an optional sign, digits; the rest
// is ignored. Reports whether the magnitude is zero and clamps the value.
struct LenientNumber {
  bool negative = false;
  bool zero = true;
  long long clamped = 0;  // saturates at 10^12
};

LenientNumber ReadLenient(std::string_view text) {
  LenientNumber n;
  text = TrimBlanks(text);
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    n.negative = text[i] == '-';
    ++i;
  }
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (text[i] != '0') n.zero = false;
    if (n.clamped < 1000000000000LL) n.clamped = n.clamped * 10 + (text[i] - '0');
  }
  if (n.negative) n.clamped = -n.clamped;
  return n;
}

// A position in these texts is a character, not a byte: every character
// outside ASCII (no digit in any base) stands as one `standIn`, so "1中"
// multiplies as 10 and "0x1中" converts as 16. ASCII text is returned as is.
std::string_view OneBytePerChar(std::string_view text, char standIn, std::string& storage) {
  if (std::none_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; })) return text;
  storage.clear();
  storage.reserve(text.size());
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x80) {
      storage.push_back(c);
    } else if (StartsChar(c)) {
      storage.push_back(standIn);
    }
  }
  return storage;
}

void RemoveSpaces(std::string& text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
}

}  // namespace

bool IsAllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string StrPadLeft(std::string_view text, std::string_view pad, int width) {
  std::string result;
  const std::size_t length = CharCount(text);
  if (width > 0 && length < static_cast<std::size_t>(width)) {
    const std::size_t times = static_cast<std::size_t>(width) - length;
    result.reserve(times * pad.size() + text.size());
    for (std::size_t i = 0; i < times; ++i) result.append(pad);
  }
  result.append(text);
  RemoveSpaces(result);
  return result;
}

std::string StrAdd(std::string_view a, std::string_view b) {
  if (a.empty()) a = "0";
  if (b.empty()) b = "0";
  for (std::string_view s : {a, b}) {
    for (char c : s) {
      if (c < '0' || c > '9') {
        throw TorvaneError(kErrTypeMismatch, std::string("StrAdd: ") + std::string(s));
      }
    }
  }
  // The shorter text is padded with zeros to the longer one's width, so the
  // longer one's leading zeros survive ("007" + "5" = "012").
  const std::size_t width = std::max(a.size(), b.size());
  std::string result(width + 1, '0');
  int carry = 0;
  for (std::size_t k = 0; k < width; ++k) {
    const int da = k < a.size() ? a[a.size() - 1 - k] - '0' : 0;
    const int db = k < b.size() ? b[b.size() - 1 - k] - '0' : 0;
    int sum = da + db + carry;
    carry = sum >= 10 ? 1 : 0;
    if (carry) sum -= 10;
    result[width - k] = static_cast<char>('0' + sum);
  }
  if (carry) {
    result[0] = '1';
  } else {
    result.erase(0, 1);
  }
  return result;
}

std::string StrMul(std::string_view x, std::string_view y) {
  std::string xs, ys;
  return LimbsToText(Multiply(ToLimbs(OneBytePerChar(x, '?', xs)), ToLimbs(OneBytePerChar(y, '?', ys))));
}

std::string StrPow(std::string_view base, std::string_view exponent) {
  const LenientNumber b = ReadLenient(base);
  const LenientNumber e = ReadLenient(exponent);
  if (!b.zero && e.clamped == 0) return "1";
  if (e.clamped == 1) return std::string(base);
  if (b.zero) return "0";
  if (e.clamped < 0) return {};
  // The result has about len(base) * exponent digits; past this it is no
  // value any caller could use, and computing it would stall the program.
  constexpr long long kMaxResultDigits = 10000;
  if (e.clamped > kMaxResultDigits ||
      static_cast<long long>(base.size()) * e.clamped > kMaxResultDigits) {
    throw TorvaneError(kErrOverflow, "StrPow");
  }
  // Squaring gives the same product as multiplying by the base
  // (exponent - 1) times, in far fewer steps.
  Limbs result{1};
  std::string storage;
  Limbs square = ToLimbs(OneBytePerChar(base, '?', storage));
  for (long long n = e.clamped; n > 0; n >>= 1) {
    if (n & 1) result = Multiply(result, square);
    if (n > 1) square = Multiply(square, square);
  }
  return LimbsToText(result);
}

std::string Str16to10(std::string_view hex) {
  std::string storage;
  hex = OneBytePerChar(hex, '?', storage);
  if (hex.empty()) return {};
  if (hex.size() > kMaxConvertibleLength) throw TorvaneError(kErrOverflow, "Str16to10");
  // Seven hexadecimal digits at a time: 16^7 times a limb still fits in 64 bits.
  constexpr int kChunk = 7;
  constexpr std::uint32_t kChunkFactor = 1u << (4 * kChunk);
  Limbs value;
  value.reserve(hex.size() / 7 + 1);
  std::size_t i = 0;
  const std::size_t head = hex.size() % kChunk;
  auto chunk_value = [&](std::size_t from, std::size_t count) {
    std::uint32_t v = 0;
    for (std::size_t k = from; k < from + count; ++k) {
      const char c = hex[k];
      int d = 0;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      v = v * 16 + static_cast<std::uint32_t>(d);
    }
    return v;
  };
  if (head != 0) {
    MultiplyAdd(value, 1u << (4 * head), chunk_value(0, head));
    i = head;
  }
  for (; i < hex.size(); i += kChunk) MultiplyAdd(value, kChunkFactor, chunk_value(i, kChunk));
  std::string text = LimbsToText(value);
  return text.empty() ? "0" : text;
}

std::string Str10to16(std::string_view decimal, const MessageBoxSink& onFailure) {
  std::string_view digits = TrimBlanks(decimal);
  const int failure = !IsAllDigits(digits)                    ? kErrTypeMismatch
                      : digits.size() > kMaxConvertibleLength ? kErrOverflow
                                                              : 0;
  if (failure != 0) {
    if (onFailure) {
      onFailure(Msg(MessageId::kErrorBoxTitle), Msg(MessageId::kStr10to16Failure, failure, ErrorDescription(failure)));
    }
    return {};
  }
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  Limbs value = ToLimbs(digits);
  if (value.empty()) return "0";
  // Seven hexadecimal digits per division by 16^7.
  std::string reversed;
  reversed.reserve(digits.size());
  while (!value.empty()) {
    std::uint32_t rem = DivideSmall(value, 1u << 28);
    for (int k = 0; k < 7; ++k) {
      reversed.push_back(kHexDigits[rem & 0xF]);
      rem >>= 4;
      if (value.empty() && rem == 0) break;
    }
  }
  while (reversed.size() > 1 && reversed.back() == '0') reversed.pop_back();
  return std::string(reversed.rbegin(), reversed.rend());
}

}  // namespace torvane
