#include "translate/lookup_memo.h"

#include "support/platform.h"

namespace torvane {

LookupMemo::LookupMemo(const TextMap& map, std::size_t expectedKeys) : map_(map) {
  std::size_t slots = 256;
  while (slots < expectedKeys && slots < 65536) slots *= 2;
  slots_.reserve(slots);
  platform::AdviseLargePages(slots_.data(), slots * sizeof(Slot));
  slots_.resize(slots);
  while ((std::size_t{1} << (64 - shift_)) < slots) --shift_;
}

std::uint64_t LookupMemo::HashLong(std::string_view key) {
  const char* p = key.data();
  const std::size_t n = key.size();
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
  }
  // The last bytes by an overlapping load, never past the key's end.
  if (i < n) {
    std::uint64_t w;
    std::memcpy(&w, p + n - 8, 8);
    h ^= w;
  }
  h ^= h >> 30;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 27;
  h *= 0x94D049BB133111EBull;
  return h;
}

std::string_view LookupMemo::FindLong(std::string_view key) {
  const std::uint64_t hash = HashLong(key);
  const Slot& slot = slots_[hash >> shift_];
  if (slot.hash == hash && slot.length == key.size()) {
    const char* copy = slot.key;
    if (key.size() > Slot::kKeyBytes) std::memcpy(&copy, slot.key, sizeof copy);
    if (std::memcmp(copy, key.data(), key.size()) == 0) return slot.value;
  }
  return FromMap(hash, key);
}

std::string_view LookupMemo::FromMap(std::uint64_t hash, std::string_view key) {
  Slot& slot = slots_[hash >> shift_];
  const auto it = map_.find(key);
  // A key longer than a slot holds is kept as the address of the map's own
  // copy. A long key the map lacks has no such copy: it is looked up again
  // each time (it fails a translation, or is a number far too long for any
  // name).
  std::string_view stored = key;
  std::string_view value;
  if (it != map_.end()) {
    stored = it->first;
    value = it->second;
  } else if (key.size() > Slot::kKeyBytes) {
    return {};
  }
  slot.hash = hash;
  slot.length = stored.size();
  if (stored.size() > Slot::kKeyBytes) {
    const char* copy = stored.data();
    std::memcpy(slot.key, &copy, sizeof copy);
  } else if (!stored.empty()) {
    std::memcpy(slot.key, stored.data(), stored.size());
  }
  slot.value = value;
  return value;
}

}  // namespace torvane
