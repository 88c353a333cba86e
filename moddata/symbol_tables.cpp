#include "moddata/symbol_tables.h"

#include <algorithm>
#include <utility>

#include "support/decimal_text.h"
#include "support/errors.h"

namespace torvane {

void ResetToIndexText(NumberNames& names, int highest) {
  names.resize(static_cast<std::size_t>(highest) + 1);
  for (int k = 0; k <= highest; ++k) names[static_cast<std::size_t>(k)] = std::to_string(k);
}

TextMap::TextMap()
    : arena_(std::make_unique<std::pmr::monotonic_buffer_resource>()),
      map_(std::make_unique<Map>(arena_.get())) {}

TextMap::TextMap(const TextMap& other)
    : arena_(std::make_unique<std::pmr::monotonic_buffer_resource>()),
      map_(std::make_unique<Map>(*other.map_, arena_.get())),
      shortestKey_(other.shortestKey_),
      longestKey_(other.longestKey_) {}

TextMap& TextMap::operator=(const TextMap& other) {
  if (this != &other) *this = TextMap(other);
  return *this;
}

TextMap::TextMap(TextMap&& other) : TextMap() { *this = std::move(other); }

// Swapping hands our old map and arena to `other`, whose destructor drops
// them in the right order; until then `other` stays a usable map.
TextMap& TextMap::operator=(TextMap&& other) noexcept {
  map_.swap(other.map_);
  arena_.swap(other.arena_);
  std::swap(shortestKey_, other.shortestKey_);
  std::swap(longestKey_, other.longestKey_);
  return *this;
}

// The map's nodes live in the arena: the map goes first.
TextMap::~TextMap() { map_.reset(); }

bool AddIfAbsent(TextMap& map, std::string_view key, std::string_view value) {
  // One hash and one walk of the bucket: the entry is built first and
  // dropped when the key is there. Nearly every key of a load is new, and a
  // dropped entry only leaves its bytes in the arena.
  map.shortestKey_ = std::min(map.shortestKey_, key.size());
  map.longestKey_ = std::max(map.longestKey_, key.size());
  return map.map_->emplace(key, value).second;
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
  dicNameToCode.emplace();
  dicCodeToName.emplace();
  dicNameToCode->reserve(expectedEntries);
  dicCodeToName->reserve(expectedEntries);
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
