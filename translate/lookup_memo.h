#ifndef TORVANE_TRANSLATE_LOOKUP_MEMO_H_
#define TORVANE_TRANSLATE_LOOKUP_MEMO_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "moddata/symbol_tables.h"
#include "support/platform.h"

namespace torvane {

// A small memo in front of a TextMap for the length of one translation. A
// block names the same few hundred operations, locals and objects again and
// again; the memo answers those from one compact array that stays in the
// cache, where the map would chase a bucket, a node and a key each time.
// Answers are exactly the map's: a key is remembered with its value view
// (into the map, which must outlive the memo and not change meanwhile,
// except through Remember) or with its absence.
class LookupMemo {
 public:
  // Room for about `expectedKeys` distinct keys, at most 65536 (4 MB).
  LookupMemo(const TextMap& map, std::size_t expectedKeys) : map_(map) {
    std::size_t slots = 256;
    while (slots < expectedKeys && slots < 65536) slots *= 2;
    slots_.reserve(slots);
    platform::AdviseLargePages(slots_.data(), slots * sizeof(Slot));
    slots_.resize(slots);
    while ((std::size_t{1} << (64 - shift_)) < slots) --shift_;
  }

  // The value of `key`; a view with a null data() when the map lacks the
  // key (a present key's value, even an empty one, never has a null data()).
  std::string_view Find(std::string_view key) {
    if (!map_.MayHold(key)) return {};
    if (key.size() > Slot::kKeyBytes) return FromMap(key);
    const std::uint64_t hash = Hash(key);
    Slot& slot = slots_[hash >> shift_];
    if (slot.hash == hash && slot.length == key.size() && SameBytes(slot.key, key)) {
      return slot.value;
    }
    const std::string_view value = FromMap(key);
    Fill(slot, hash, key, value);
    return value;
  }

  // Tells the memo that `key` now has `value` in the map (a local the run
  // has just numbered), so a remembered absence does not outlive it.
  void Remember(std::string_view key, std::string_view value) {
    if (key.size() > Slot::kKeyBytes) return;
    const std::uint64_t hash = Hash(key);
    Fill(slots_[hash >> shift_], hash, key, value);
  }

 private:
  struct Slot {
    static constexpr std::size_t kKeyBytes = 38;
    std::uint64_t hash = 0;
    std::string_view value;
    std::uint8_t length = 0xFF;  // no key is this long: an empty slot matches nothing
    char key[kKeyBytes];
  };

  // Whether the first key.size() bytes of `stored` are those of `key`,
  // eight at a time; the loads never pass the end of `key`.
  static bool SameBytes(const char* stored, std::string_view key) {
    const char* k = key.data();
    const std::size_t n = key.size();
    if (n == 0) return true;
    if (n < 8) return std::memcmp(stored, k, n) == 0;
    std::uint64_t a, b;
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
      std::memcpy(&a, stored + i, 8);
      std::memcpy(&b, k + i, 8);
      if (a != b) return false;
    }
    std::memcpy(&a, stored + n - 8, 8);
    std::memcpy(&b, k + n - 8, 8);
    return a == b;
  }

  std::string_view FromMap(std::string_view key) const {
    const auto it = map_.find(key);
    return it == map_.end() ? std::string_view{} : std::string_view(it->second);
  }

  static void Fill(Slot& slot, std::uint64_t hash, std::string_view key, std::string_view value) {
    slot.hash = hash;
    slot.length = static_cast<std::uint8_t>(key.size());
    if (!key.empty()) std::memcpy(slot.key, key.data(), key.size());
    slot.value = value;
  }

  // A slot is chosen by the top bits, which a multiplication fills from
  // every bit below. Keys of 8 to 24 bytes (every code string) are covered
  // by three overlapping loads, each multiplied on its own, so no chain of
  // dependent steps runs through the key; any spread will do, the memo
  // compares the whole key anyway.
  static std::uint64_t Hash(std::string_view key) {
    const char* p = key.data();
    const std::size_t n = key.size();
    if (n >= 8 && n <= 24) {
      std::uint64_t a, m, b;
      std::memcpy(&a, p, 8);
      std::memcpy(&m, p + n / 2 - 4, 8);
      std::memcpy(&b, p + n - 8, 8);
      const std::uint64_t h = (a ^ n) * 0x9E3779B97F4A7C15ull + m * 0xBF58476D1CE4E5B9ull +
                              ((b << 32) | (b >> 32)) * 0x94D049BB133111EBull;
      return h ^ (h >> 29);
    }
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    std::size_t left = n;
    while (left >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
      h ^= h >> 29;
      p += 8;
      left -= 8;
    }
    // The last bytes by overlapping loads, never past the key's end.
    std::uint64_t w = 0;
    if (n >= 8) {
      if (left > 0) std::memcpy(&w, key.data() + n - 8, 8);
    } else if (left >= 4) {
      std::uint32_t x, y;
      std::memcpy(&x, p, 4);
      std::memcpy(&y, p + left - 4, 4);
      w = x | static_cast<std::uint64_t>(y) << 32;
    } else if (left > 0) {
      w = static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[left / 2]) << 8 |
          static_cast<std::uint64_t>(static_cast<unsigned char>(p[left - 1])) << 16;
    }
    h ^= w;
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    return h;
  }

  const TextMap& map_;
  std::vector<Slot> slots_;
  int shift_ = 64;  // the top 64 - shift_ bits of a hash choose its slot
};

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_LOOKUP_MEMO_H_
