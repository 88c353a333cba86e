#include "moddata/symbol_tables.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "support/decimal_text.h"
#include "support/errors.h"

namespace torvane {

void ResetToIndexText(NumberNames& names, int highest) {
  names.resize(static_cast<std::size_t>(highest) + 1);
  for (int k = 0; k <= highest; ++k) names[static_cast<std::size_t>(k)] = std::to_string(k);
}

namespace {

// What an entry takes in the arena: its node (the link, two views and the
// hash: 48 bytes) and its two texts, about 40 bytes in a module's maps.
constexpr std::size_t kBytesPerEntry = 96;

}  // namespace

// The map is built in its own arena and never destroyed: its nodes hold only
// views, and every byte it ever took, the map object's own included, goes
// back when the arena does. A load's map of a million entries is then
// dropped without a walk over its nodes.
TextMap::TextMap(std::size_t expectedEntries)
    : arena_(std::make_unique<std::pmr::monotonic_buffer_resource>(
          std::max<std::size_t>(expectedEntries * (kBytesPerEntry + sizeof(void*)), 1024))),
      map_(new (arena_->allocate(sizeof(Map), alignof(Map))) Map(arena_.get())) {
  if (expectedEntries > 0) map_->reserve(expectedEntries);
}

TextMap::TextMap(const TextMap& other) : TextMap(other.size()) {
  for (const auto& [key, value] : *other.map_) AddIfAbsent(*this, key, value);
}

TextMap& TextMap::operator=(const TextMap& other) {
  if (this != &other) *this = TextMap(other);
  return *this;
}

TextMap::TextMap(TextMap&& other) : TextMap() { *this = std::move(other); }

// Swapping hands our old arena, with its map, to `other`, whose destructor
// drops it; until then `other` stays a usable map.
TextMap& TextMap::operator=(TextMap&& other) noexcept {
  arena_.swap(other.arena_);
  std::swap(map_, other.map_);
  std::swap(shortestKey_, other.shortestKey_);
  std::swap(longestKey_, other.longestKey_);
  return *this;
}

TextMap::~TextMap() = default;

bool AddIfAbsent(TextMap& map, std::string_view key, std::string_view value) {
  // One hash and one walk of the bucket: the texts go into the arena first
  // and stay there unused when the key is there. Nearly every key of a load
  // is new.
  char* texts = static_cast<char*>(map.arena_->allocate(key.size() + value.size(), 1));
  if (!key.empty()) std::memcpy(texts, key.data(), key.size());
  if (!value.empty()) std::memcpy(texts + key.size(), value.data(), value.size());
  map.shortestKey_ = std::min(map.shortestKey_, key.size());
  map.longestKey_ = std::max(map.longestKey_, key.size());
  return map.map_->emplace(std::string_view(texts, key.size()), std::string_view(texts + key.size(), value.size()))
      .second;
}

std::string_view Lookup(const TextMap& map, std::string_view key) {
  const auto it = map.find(key);
  return it == map.end() ? std::string_view{} : std::string_view(it->second);
}

SymbolTables::SymbolTables() {
  ResetOpNames();
  ResetSlotNames();
}

void SymbolTables::ResetOpNames() { ResetToIndexText(OpNames, kMaxOpcode); }

void SymbolTables::ResetSlotNames() {
  for (NumberNames& table : slotNames) ResetToIndexText(table, kMaxSlot);
}

void SymbolTables::ClearObjectNames() {
  for (auto& names : objectNames) names.clear();
}

void SymbolTables::ResetMaps(std::size_t expectedEntries) {
  dicNameToCode.emplace(expectedEntries);
  dicCodeToName.emplace(expectedEntries);
  quickStringTexts = TextMap();
  quickStringCount = 0;
  variableCount = 0;
}

void SymbolTables::DiscardMaps() {
  dicNameToCode.reset();
  dicCodeToName.reset();
}

void AddGeneratedEntries(SymbolTables& tables) {
  if (!tables.dicCodeToName) throw TorvaneError(kErrObjectNotSet, "dicCodeToName");
  TextMap& codeToName = *tables.dicCodeToName;
  for (int n = 0; n < kGeneratedLocals; ++n) {
    AddIfAbsent(codeToName, MakeCodeString(kTagLocalVariable, n),
                "\":var_" + std::to_string(n) + "\"");
  }
  for (int n = 0; n < kGeneratedRegisters; ++n) {
    AddIfAbsent(codeToName, MakeCodeString(kTagRegister, n), "reg" + std::to_string(n));
  }
}

}  // namespace torvane
