#ifndef TORVANE_MODDATA_SYMBOL_TABLES_H_
#define TORVANE_MODDATA_SYMBOL_TABLES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <vector>

#include "moddata/operand_tags.h"

namespace torvane {

// The tables a load fills and the two translators read: which number stands
// in TXT code for a name of MS code, and which text MS code shows for a number.
// Every number here is text; no table holds a 64-bit integer.
//
// One SymbolTables value is owned by whoever runs the load (the window, the
// command line, a test); there is no global instance.

// Not noexcept on purpose: the standard library then keeps each key's hash
// in its node, so a lookup compares stored hashes instead of hashing the
// keys of its bucket again.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// A hashed map from text to text: exact, case-sensitive keys, lookups by
// string_view without a copy. Everything it holds lives in an arena of its
// own: the texts of each entry side by side, the nodes (two views and a
// hash), the buckets and the map itself. Filling it costs a bump of a pointer
// per entry instead of a trip to the allocator, entries of one load stand
// close together in memory, and dropping the map of the previous load frees
// a handful of blocks instead of walking a million pieces. Nothing is ever
// erased, which is all an arena asks.
class TextMap {
  using Map = std::pmr::unordered_map<std::string_view, std::string_view, TextHash, std::equal_to<>>;

 public:
  using iterator = Map::iterator;
  using const_iterator = Map::const_iterator;

  TextMap() : TextMap(0) {}
  // With room for `expectedEntries` entries and their texts, in buckets and
  // in the arena's first block, so a map sized right grows neither.
  explicit TextMap(std::size_t expectedEntries);
  TextMap(const TextMap& other);
  TextMap& operator=(const TextMap& other);
  // A moved-from map is empty and can be used again: it gets a fresh arena,
  // so a later find never meets a missing map.
  TextMap(TextMap&& other);
  TextMap& operator=(TextMap&& other) noexcept;
  ~TextMap();

  // A key shorter or longer than every key held is answered without hashing:
  // most operands of a TXT block are short numbers, and no code string is.
  iterator find(std::string_view key) { return MayHold(key) ? map_->find(key) : map_->end(); }
  const_iterator find(std::string_view key) const { return MayHold(key) ? map_->find(key) : map_->end(); }
  bool contains(std::string_view key) const { return find(key) != end(); }
  bool MayHold(std::string_view key) const { return key.size() >= shortestKey_ && key.size() <= longestKey_; }
  std::size_t count(std::string_view key) const { return contains(key) ? 1 : 0; }
  iterator begin() { return map_->begin(); }
  iterator end() { return map_->end(); }
  const_iterator begin() const { return map_->begin(); }
  const_iterator end() const { return map_->end(); }
  std::size_t size() const { return map_->size(); }
  bool empty() const { return map_->empty(); }
  void reserve(std::size_t n) { map_->reserve(n); }

 private:
  friend bool AddIfAbsent(TextMap& map, std::string_view key, std::string_view value);

  // The arena behind a pointer, so a move hands it over with the map in it.
  std::unique_ptr<std::pmr::monotonic_buffer_resource> arena_;
  Map* map_;  // in the arena, which it never outlives
  std::size_t shortestKey_ = SIZE_MAX;
  std::size_t longestKey_ = 0;
};

// The one way into a TextMap: adds `key` -> `value` only when `key` is
// absent, so the first writer of a key wins and later writers are dropped
// without a message. The texts are copied into the map's arena. Returns
// whether the entry was added.
bool AddIfAbsent(TextMap& map, std::string_view key, std::string_view value);

// The value of `key`, or the empty text when the key is absent.
std::string_view Lookup(const TextMap& map, std::string_view key);

inline constexpr int kMaxOpcode = 3000;     // OpNames holds 0..3000
inline constexpr int kMaxSlot = 1024;       // slot-name tables hold 0..1024
inline constexpr int kSlotSectionCount = 11;
inline constexpr int kObjectArrayCount = 10;

// The eleven slot-name tables, in the section order of slot_code.py.
enum SlotSection : int {
  ItemSlotNames,
  AgentSlotNames,
  FactionSlotNames,
  PartySlotNames,
  SceneSlotNames,
  TroopSlotNames,
  PlayerSlotNames,
  TeamSlotNames,
  QuestSlotNames,
  PartyTemplateSlotNames,
  ScenePropSlotNames,
};

// The ten object-name arrays: element k is the plain name of record k.
enum ObjectArray : int {
  TroopNames,
  ItemNames,
  PartyNames,
  PartyTemplateNames,
  FactionNames,
  ScriptNames,
  SceneNames,
  ScenePropNames,
  PresentationNames,
  QuestNames,
};

// Element k: the name of number k, or the decimal text of k where none is named.
using NumberNames = std::vector<std::string>;

// Sizes `names` to 0..highest and names every number by its own digits.
void ResetToIndexText(NumberNames& names, int highest);

struct SymbolTables {
  SymbolTables();

  // Both maps are absent before the first load and after a failed one.
  std::optional<TextMap> dicNameToCode;
  std::optional<TextMap> dicCodeToName;

  NumberNames OpNames;                                   // 0..3000
  std::array<NumberNames, kSlotSectionCount> slotNames;  // each 0..1024, indexed by SlotSection
  std::array<std::vector<std::string>, kObjectArrayCount> objectNames;  // indexed by ObjectArray

  // What MS code as the game's compiler reads it needs of quick strings and
  // globals: each quick string's text by its id (without "qstr_"'s quotes,
  // blanks as the file writes them, "_"), and how many records of each the
  // module holds, so one it lacks gets the number it would have appended.
  TextMap quickStringTexts;
  std::size_t quickStringCount = 0;
  std::size_t variableCount = 0;

  // The operands' names by opcode, as a module-system folder's
  // header_operations.py gives them in the comment of each operation
  // ("<destination>", "<troop_id>", …); empty without such a folder.
  std::vector<std::vector<std::string>> operandNames;

  int IsDataLoaded = 0;  // count of successful loads

  // Whether the maps are there; a failed load discards them while
  // IsDataLoaded may be non-zero.
  bool HasMaps() const { return dicNameToCode.has_value() && dicCodeToName.has_value(); }
  // What both translators ask before they run.
  bool IsReady() const { return IsDataLoaded != 0 && HasMaps(); }

  // Sets every element of OpNames to the decimal text of its index.
  void ResetOpNames();
  // Sets every element of the slot-name tables to the decimal text of its index.
  void ResetSlotNames();
  // Empties the object-name arrays, so a module loaded earlier never lends
  // its names to a later one.
  void ClearObjectNames();
  // Replaces both maps by new empty ones with room for `expectedEntries`.
  void ResetMaps(std::size_t expectedEntries);
  // Discards both maps (a failed load, the window closing).
  void DiscardMaps();
};

inline constexpr int kGeneratedLocals = 501;    // ":var_0" .. ":var_500"
inline constexpr int kGeneratedRegisters = 66;  // reg0 .. reg65

// Adds the local-variable entries (0..500) and then the register entries
// (0..65) to dicCodeToName, first writer wins. Needs the maps.
void AddGeneratedEntries(SymbolTables& tables);

}  // namespace torvane

#endif  // TORVANE_MODDATA_SYMBOL_TABLES_H_
