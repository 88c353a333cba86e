#ifndef TORVANE_TRANSLATE_LOOKUP_MEMO_H_
#define TORVANE_TRANSLATE_LOOKUP_MEMO_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "moddata/symbol_tables.h"

namespace torvane {

// A small memo in front of a TextMap for the length of one translation. A
// block names the same few thousand operations, locals and objects again and
// again; the memo answers those from one compact array that stays in the
// cache, where the map would chase a bucket, a node and a key each time.
// Answers are exactly the map's: a key is remembered with its value view
// (into the map, which must outlive the memo and not change meanwhile,
// except through Added) or with its absence.
class LookupMemo {
 public:
  // Room for about `expectedKeys` distinct keys, at most 65536 (4 MB).
  LookupMemo(const TextMap& map, std::size_t expectedKeys);

  // The value of `key`; a view with a null data() when the map lacks the
  // key (a present key's value, even an empty one, never has a null data()).
  // Keys of up to 24 bytes, nearly every field and every code string, are
  // answered here inline (forced: the translators' loops are large enough
  // that the compiler would otherwise make each lookup a call).
  [[gnu::always_inline]] std::string_view Find(std::string_view key) {
    if (!map_.MayHold(key)) return {};
    if (key.size() > kShortKey) return FindLong(key);
    const Short s = ReadShort(key);
    const Slot& slot = slots_[s.hash >> shift_];
    if (slot.hash == s.hash && slot.length == key.size() && HoldsShort(slot, key, s)) return slot.value;
    return FromMap(s.hash, key);
  }

  // Tells the memo that the map has just gained `key` (a local the run has
  // numbered), so a remembered absence does not outlive it; gives the value.
  std::string_view Added(std::string_view key) { return FromMap(Hash(key), key); }

 private:
  static constexpr std::size_t kShortKey = 24;

  // One cache line each, aligned to it: a slot across two lines costs two
  // misses where it has gone cold.
  struct alignas(64) Slot {
    static constexpr std::size_t kKeyBytes = 32;
    std::uint64_t hash = 0;
    std::string_view value;
    std::size_t length = SIZE_MAX;  // no key is this long: an empty slot matches nothing
    // The key itself, up to kKeyBytes; a longer key is compared with the
    // map's own copy, whose address is kept here instead.
    char key[kKeyBytes];
  };

  // A key of up to 24 bytes in at most three loads that cover it between
  // them, and its hash. The loads overlap where the key is shorter than
  // their sum and never pass its end; each is multiplied on its own, so no
  // chain of dependent steps runs through the key. A slot is chosen by the
  // top bits, which a multiplication fills from every bit below.
  struct Short {
    std::uint64_t a = 0, m = 0, b = 0;
    std::uint64_t hash = 0;
  };
  static Short ReadShort(std::string_view key) {
    const char* p = key.data();
    const std::size_t n = key.size();
    Short s;
    if (n >= 8) {
      std::memcpy(&s.a, p, 8);
      std::memcpy(&s.m, p + n / 2 - 4, 8);
      std::memcpy(&s.b, p + n - 8, 8);
    } else if (n >= 4) {
      std::uint32_t x, y;
      std::memcpy(&x, p, 4);
      std::memcpy(&y, p + n - 4, 4);
      s.a = x;
      s.b = y;
    } else if (n > 0) {
      s.a = static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) << 8 |
            static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
    }
    // The sum's top bits, which choose the slot, already depend on every
    // bit of the loads; no further mixing is needed.
    s.hash = (s.a ^ n) * 0x9E3779B97F4A7C15ull + s.m * 0xBF58476D1CE4E5B9ull +
             ((s.b << 32) | (s.b >> 32)) * 0x94D049BB133111EBull;
    return s;
  }
  // Whether a slot of the same length holds `key`: the same loads from the
  // slot's copy, which has room for all of them.
  static bool HoldsShort(const Slot& slot, std::string_view key, const Short& s) {
    const std::size_t n = key.size();
    const char* k = slot.key;
    if (n >= 8) {
      std::uint64_t a, m, b;
      std::memcpy(&a, k, 8);
      std::memcpy(&m, k + n / 2 - 4, 8);
      std::memcpy(&b, k + n - 8, 8);
      return ((a ^ s.a) | (m ^ s.m) | (b ^ s.b)) == 0;
    }
    if (n >= 4) {
      std::uint32_t x, y;
      std::memcpy(&x, k, 4);
      std::memcpy(&y, k + n - 4, 4);
      return ((x ^ s.a) | (y ^ s.b)) == 0;
    }
    // Three bytes cover a key of three bytes or fewer.
    return n == 0 || (k[0] == key[0] && k[n / 2] == key[n / 2] && k[n - 1] == key[n - 1]);
  }

  static std::uint64_t Hash(std::string_view key) {
    return key.size() > kShortKey ? HashLong(key) : ReadShort(key).hash;
  }
  static std::uint64_t HashLong(std::string_view key);
  std::string_view FindLong(std::string_view key);
  std::string_view FromMap(std::uint64_t hash, std::string_view key);

  const TextMap& map_;
  std::vector<Slot> slots_;
  int shift_ = 64;  // the top 64 - shift_ bits of a hash choose its slot
};

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_LOOKUP_MEMO_H_
