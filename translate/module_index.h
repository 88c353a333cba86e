#ifndef TORVANE_TRANSLATE_MODULE_INDEX_H_
#define TORVANE_TRANSLATE_MODULE_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "moddata/block_files.h"
#include "moddata/symbol_tables.h"

namespace torvane {

// Where everything a module's code names is used: built once after a load
// from every operation block of the eleven block files, then asked "where is
// trp_player used", "who calls this script", "which troop slots are written"
// and "what does nothing use" without reading a block again.
//
// A use is one operand, so an operation naming a value twice counts twice.
// Three kinds of use are kept, each as sorted 64-bit keys with their uses:
//   values  an operand token that is the canonical decimal text of a 64-bit
//           number whose top byte is a tag (1..25): a tagged value,
//           tag * 2^56 + id (objects, globals, quick strings, registers,
//           locals). The key
//           is the value itself. A token with a sign, a leading zero, more
//           than 20 digits or a value beyond 64 bits is no key, as the
//           translator names none of them.
//   slots   the slot number of a slot operation (troop_get_slot,
//           party_set_slot, faction_slot_eq, …) when it is a plain number
//           below 2^56; the key is SlotKey(kind, number).
//   calls   the script of a call_script: its tagged value or a plain number,
//           keyed by the script's id.
// No use holds a text: names come from the symbol tables when shown.
//
// Writes follow the operation's name (from OpNames), by rule: the first
// operand of "assign", "store_*", "val_*", "try_for_*", "get_*", "*_get_*"
// "create_*overlay*" and "*_count_*_of_type" is written; the slot of
// "*_set_slot" is written.
// Every other use reads. val_* reads its destination as well, but counts as
// a write only.

// The object kind of a slot operation, as the slot-name tables are ordered.
using SlotKind = SlotSection;

// Where a block sits: its file (index into ModuleBlocks::files and
// kBlockFileNames) and its place among that file's blocks.
struct IndexedBlock {
  std::uint16_t file = 0;
  std::uint32_t block = 0;
  bool operator==(const IndexedBlock&) const = default;
};

// One use. `block` indexes ModuleIndex::blocks; `operation` is the
// operation's 1-based place in its block, `operand` the operand's 1-based
// place in its operation.
struct IndexedUse {
  std::uint32_t block = 0;
  std::uint32_t operation = 0;
  std::uint16_t operand = 0;
  bool writes = false;
  bool operator==(const IndexedUse&) const = default;
};

// Sorted keys, each with its uses in block and operation order:
// uses[begins[k] .. begins[k + 1]) belong to keys[k].
struct IndexPostings {
  std::vector<std::uint64_t> keys;
  std::vector<std::uint32_t> begins;  // keys.size() + 1 entries
  std::vector<IndexedUse> uses;

  // The uses of `key`; empty when nothing uses it.
  std::span<const IndexedUse> Find(std::uint64_t key) const;
};

struct ModuleIndex {
  // Every block of the module, in file and block order (blocks of files
  // that were not found or left the layout are absent).
  std::vector<IndexedBlock> blocks;
  std::size_t operations = 0;

  IndexPostings values;
  IndexPostings slots;
  IndexPostings calls;

  // The scripts each block calls, sorted and unique:
  // calleeIds[calleeBegins[b] .. calleeBegins[b + 1]) for block b.
  std::vector<std::uint32_t> calleeBegins;
  std::vector<std::uint32_t> calleeIds;
  // The block of each script (scripts.txt's block k is script k); absent
  // without a readable scripts.txt.
  std::vector<std::uint32_t> scriptBlocks;

  // How many records of each tag the symbol tables know (element tag, 0..25),
  // for the kinds FindUnused walks: scripts, globals, strings and quick
  // strings; 0 for the others.
  std::vector<std::uint32_t> recordCounts;
};

// Builds the index of `module` (as ReadModuleBlocks gives it), reading each
// block through the TXT block reader and the operation names and record
// counts from `tables`. A block whose text stops being TXT code contributes
// the operations before the fault. Never throws for what the blocks hold.
ModuleIndex BuildModuleIndex(const ModuleBlocks& module, const SymbolTables& tables);

// The 64-bit key of an operand token: its value when the token is the
// canonical decimal text of a number that fits in 64 bits (no sign, no
// leading zero, at most 20 digits); nothing otherwise.
std::optional<std::uint64_t> OperandKey(std::string_view token);

// tag * 2^56 + id.
constexpr std::uint64_t TaggedValue(int tag, std::uint64_t id) {
  return (static_cast<std::uint64_t>(tag) << 56) + id;
}
constexpr std::uint64_t SlotKey(SlotKind kind, std::uint64_t slot) {
  return (static_cast<std::uint64_t>(kind) << 56) | slot;
}

// What an operation's name says about its operands.
struct OperationRule {
  bool writesFirst = false;  // operand 1 is written
  bool callsScript = false;  // call_script: operand 1 names the script
  bool slotOperation = false;
  SlotKind slotKind = TroopSlotNames;
  std::uint16_t slotOperand = 0;  // 1-based, when slotOperation
  bool slotWrites = false;        // *_set_slot
};
OperationRule RuleOfOperation(std::string_view name);

enum class UseFilter { kAll, kReads, kWrites };

// Every use of a tagged value (or any other key of `values`), filtered.
std::vector<IndexedUse> UsesOfValue(const ModuleIndex& index, std::uint64_t value,
                                    UseFilter filter = UseFilter::kAll);

// Every call_script of script `script`.
std::span<const IndexedUse> CallersOf(const ModuleIndex& index, std::uint32_t script);

// The scripts that script `script` calls, to `depth` levels, in call-tree
// order: depth 1 are its own callees (sorted by id), each followed by its
// callees at depth 2 and so on. A script already expanded higher up or
// earlier in the tree is listed again with `repeated` set and not expanded,
// so a recursion ends.
struct CallTreeEntry {
  std::uint32_t script = 0;
  std::uint32_t depth = 0;
  bool repeated = false;
  bool operator==(const CallTreeEntry&) const = default;
};
std::vector<CallTreeEntry> CalleesOf(const ModuleIndex& index, std::uint32_t script, std::uint32_t depth = 1);

// The slot numbers used under operations of `kind`, ascending, each with its
// read and write counts.
struct SlotUseCount {
  std::uint64_t slot = 0;
  std::uint32_t reads = 0;
  std::uint32_t writes = 0;
  bool operator==(const SlotUseCount&) const = default;
};
std::vector<SlotUseCount> SlotUsesOf(const ModuleIndex& index, SlotKind kind);
// The uses of one slot number of `kind`.
std::span<const IndexedUse> UsesOfSlot(const ModuleIndex& index, SlotKind kind, std::uint64_t slot);

// What no block uses, as ids in ascending order, for a report of dead code.
// Scripts here are those no call_script names (the engine's own entry
// points among them are for the caller to tell apart by name). A global
// only ever changed by val_* counts as written and never read: its value is
// never looked at.
struct UnusedIds {
  std::vector<std::uint32_t> scriptsNeverCalled;
  std::vector<std::uint32_t> globalsWrittenNeverRead;
  std::vector<std::uint32_t> globalsReadNeverWritten;
  std::vector<std::uint32_t> globalsNeverUsed;
  std::vector<std::uint32_t> stringsNeverUsed;
  std::vector<std::uint32_t> quickStringsNeverUsed;
};
UnusedIds FindUnused(const ModuleIndex& index);

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_MODULE_INDEX_H_
