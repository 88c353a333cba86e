#ifndef TORVANE_SUPPORT_BYTE_WORDS_H_
#define TORVANE_SUPPORT_BYTE_WORDS_H_

// Tests on eight bytes of text at once, for the readers' hot loops: lines
// and tokens are a few bytes long, and a byte-by-byte scan spends its time
// in the branch that ends it, where a library search costs more in its call
// than in its work. Each test gives the top bit of every byte that passes
// and is exact for every byte, so the hits of a word can be taken one after
// the other. Byte k of a word is text[k] (little-endian); callers fall back
// to their plain loop elsewhere.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace torvane::byte_words {

inline constexpr bool kUsable = std::endian::native == std::endian::little;

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7Full;
inline constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// Eight bytes from `p`; those at or past `end` read as zero.
inline std::uint64_t Load(const char* p, const char* end) {
  std::uint64_t w = 0;
  const std::size_t n = static_cast<std::size_t>(end - p);
  if (n >= 8) {
    std::memcpy(&w, p, 8);
  } else if (n > 0) {
    std::memcpy(&w, p, n);
  }
  return w;
}

// Bytes equal to `c`.
inline std::uint64_t Equal(std::uint64_t w, char c) {
  const std::uint64_t x = w ^ (kOnes * static_cast<unsigned char>(c));
  return ~(((x & kLows) + kLows) | x) & kHighs;
}

// Bytes below `n` (at most 128).
inline std::uint64_t Below(std::uint64_t w, unsigned n) { return ~(((w | kHighs) - kOnes * n) | w) & kHighs; }

// The top bits of a test's result gathered into the low eight bits: bit k
// for byte k.
inline std::uint64_t Gather(std::uint64_t hits) { return ((hits >> 7) * 0x0102040810204080ull) >> 56; }

// Where the first hit of a test's result stands (the result not zero).
inline std::size_t FirstHit(std::uint64_t hits) { return static_cast<std::size_t>(std::countr_zero(hits)) / 8; }

// Where the first byte equal to `a` or `b` stands in `text` from `from` on,
// or text.size() when there is none (or `from` is past the end).
inline std::size_t FindEither(std::string_view text, std::size_t from, char a, char b) {
  const char* p = text.data();
  std::size_t i = from;
  if constexpr (kUsable) {
    for (; i + 8 <= text.size(); i += 8) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      const std::uint64_t hits = Equal(w, a) | Equal(w, b);
      if (hits != 0) return i + FirstHit(hits);
    }
  }
  for (; i < text.size(); ++i) {
    if (p[i] == a || p[i] == b) return i;
  }
  return text.size();
}

}  // namespace torvane::byte_words

#endif  // TORVANE_SUPPORT_BYTE_WORDS_H_
