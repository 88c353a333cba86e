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
    slots_.resize(slots);
    mask_ = slots - 1;
  }

  // The value of `key`; a view with a null data() when the map lacks the
  // key (a present key's value, even an empty one, never has a null data()).
  std::string_view Find(std::string_view key) {
    if (!map_.MayHold(key)) return {};
    if (key.size() > Slot::kKeyBytes) return FromMap(key);
    const std::uint64_t hash = Hash(key);
    Slot& slot = slots_[hash & mask_];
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
    Fill(slots_[hash & mask_], hash, key, value);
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

  // Eight bytes at a time, mixed by multiplication; any good spread will do,
  // the memo compares the whole key anyway.
  static std::uint64_t Hash(std::string_view key) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ key.size();
    const char* p = key.data();
    std::size_t n = key.size();
    while (n >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
      h ^= h >> 29;
      p += 8;
      n -= 8;
    }
    // The last bytes by overlapping loads, never past the key's end.
    std::uint64_t w = 0;
    if (key.size() >= 8) {
      if (n > 0) std::memcpy(&w, key.data() + key.size() - 8, 8);
    } else if (n >= 4) {
      std::uint32_t a, b;
      std::memcpy(&a, p, 4);
      std::memcpy(&b, p + n - 4, 4);
      w = a | static_cast<std::uint64_t>(b) << 32;
    } else if (n > 0) {
      w = static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) << 8 |
          static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
    }
    // A full finish, so the last characters (the ones code strings of one
    // kind differ in) reach the low bits the slot is chosen by.
    h ^= w;
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    return h ^ (h >> 31);
  }

  const TextMap& map_;
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_LOOKUP_MEMO_H_
