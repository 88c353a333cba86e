/*
 * Turns the operation blocks of a module into sorted lists of operand uses, then answers lookups
 * from those lists alone. BuildModuleIndex makes one pass over the block texts, collecting pending
 * key and use pairs for tagged values, slots and script calls, and MakePostings sorts each list
 * into its searchable form. The same pass records which scripts each block calls, and CalleesOf
 * walks those ranges. A use refers to its block by position in the index's block list, so the
 * lists and the callee ranges depend on the blocks keeping the order in which they were read.
 */
#include "translate/module_index.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "moddata/operand_tags.h"
#include "moddata/txt_block.h"

namespace torvane {

namespace {

// One past the largest id or slot number that fits below the top byte; less one, it is the mask
// for those low 56 bits.
constexpr std::uint64_t kTagUnit = std::uint64_t{1} << 56;
constexpr int kHighestTag = kTagAnimation;

// The object kinds of slot operations by the prefix of their names. The
// longer prefix of a pair that begins alike comes first, so that
// "party_template_set_slot" is not read as a party's.
struct SlotPrefix {
  std::string_view prefix;
  SlotKind kind;
};
constexpr std::array<SlotPrefix, 11> kSlotPrefixes = {{
    {"party_template_", PartyTemplateSlotNames},
    {"scene_prop_", ScenePropSlotNames},
    {"item_", ItemSlotNames},
    {"agent_", AgentSlotNames},
    {"faction_", FactionSlotNames},
    {"party_", PartySlotNames},
    {"scene_", SceneSlotNames},
    {"troop_", TroopSlotNames},
    {"player_", PlayerSlotNames},
    {"team_", TeamSlotNames},
    {"quest_", QuestSlotNames},
}};

// A use waiting to be sorted, carrying the key it will be filed under; the key is dropped from the
// use once the postings group it.
struct Pending {
  std::uint64_t key;
  IndexedUse use;
};

// Pending uses are made in block, operation and operand order; sorting by
// key alone, stably, keeps that order within each key.
IndexPostings MakePostings(std::vector<Pending>& pending) {
  std::stable_sort(pending.begin(), pending.end(),
                   [](const Pending& a, const Pending& b) { return a.key < b.key; });
  IndexPostings p;
  p.uses.reserve(pending.size());
  for (const Pending& e : pending) {
    // A key differing from the last one opens a new group at the current end of the uses. Sorted
    // keys 5, 5, 9 give keys {5, 9} and begins {0, 2, 3}.
    if (p.keys.empty() || p.keys.back() != e.key) {
      p.keys.push_back(e.key);
      p.begins.push_back(static_cast<std::uint32_t>(p.uses.size()));
    }
    p.uses.push_back(e.use);
  }
  // The closing entry lets the last key's range be read as begins[k + 1]; with no uses at all,
  // begins is just {0}.
  p.begins.push_back(static_cast<std::uint32_t>(p.uses.size()));
  return p;
}

// How many records of `tag` the code-to-name map names: ids from 0 up to
// the first one it lacks.
std::uint32_t CountRecords(const TextMap& codeToName, int tag) {
  // Ids are taken to be dense: if the map names 0, 1 and 3, the count is 2 and id 3 is left out.
  std::string code;
  std::uint32_t id = 0;
  for (;; ++id) {
    code.clear();
    AppendCodeString(tag, id, code);
    if (!codeToName.contains(code)) return id;
  }
}

}  // namespace

// The span points into this object's uses, so it lasts only while the postings are neither changed
// nor destroyed.
std::span<const IndexedUse> IndexPostings::Find(std::uint64_t key) const {
  const auto at = std::lower_bound(keys.begin(), keys.end(), key);
  // The search stops at the first key not below the wanted one, which may be a larger key, so
  // equality must still be tested.
  if (at == keys.end() || *at != key) return {};
  const std::size_t k = static_cast<std::size_t>(at - keys.begin());
  return std::span<const IndexedUse>(uses).subspan(begins[k], begins[k + 1] - begins[k]);
}

std::optional<std::uint64_t> OperandKey(std::string_view token) {
  if (token.empty() || token.size() > 20) return std::nullopt;
  // "0" alone is the key 0, while "07" is no key.
  if (token[0] == '0' && token.size() > 1) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : token) {
    if (c < '0' || c > '9') return std::nullopt;
    // The bound is tested before multiplying, so the value never wraps. After 1844674407370955161
    // a final 5 is accepted, giving 2^64 - 1, and a final 6 is refused.
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Only a 20-digit token can pass 2^64 - 1.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

OperationRule RuleOfOperation(std::string_view name) {
  OperationRule rule;
  rule.callsScript = name == "call_script";
  // A slot getter is caught by "_get_": troop_get_slot writes operand 1, its destination, while
  // the loop below marks operand 3 as a slot that is read.
  rule.writesFirst = name == "assign" || name.starts_with("store_") || name.starts_with("val_") ||
                     name.starts_with("try_for_") || name.starts_with("get_") ||
                     name.find("_get_") != std::string_view::npos ||
                     (name.starts_with("create_") && name.find("overlay") != std::string_view::npos) ||
                     (name.find("_count_") != std::string_view::npos && name.ends_with("_of_type"));
  for (const SlotPrefix& p : kSlotPrefixes) {
    if (!name.starts_with(p.prefix)) continue;
    const std::string_view rest = name.substr(p.prefix.size());
    // (kind_get_slot, <destination>, <object>, <slot>); the others
    // (kind_set_slot / kind_slot_eq / kind_slot_ge, <object>, <slot>, <value>).
    if (rest == "get_slot") {
      rule.slotOperand = 3;
    } else if (rest == "set_slot" || rest == "slot_eq" || rest == "slot_ge") {
      rule.slotOperand = 2;
      rule.slotWrites = rest == "set_slot";
    } else {
      continue;
    }
    rule.slotOperation = true;
    rule.slotKind = p.kind;
    break;
  }
  return rule;
}

ModuleIndex BuildModuleIndex(const ModuleBlocks& module, const SymbolTables& tables) {
  ModuleIndex index;

  // The name rules are worked out once per opcode, so the operand loop needs just a lookup by
  // number.
  std::vector<OperationRule> rules(tables.OpNames.size());
  for (std::size_t n = 0; n < rules.size(); ++n) rules[n] = RuleOfOperation(tables.OpNames[n]);

  std::size_t bytes = 0;
  for (const BlockFile& f : module.files) bytes += f.bytes.size();
  std::vector<Pending> values;
  std::vector<Pending> slots;
  std::vector<Pending> calls;
  // About one tagged operand in every 30 bytes of the base module's files.
  values.reserve(bytes / 24);
  std::vector<std::uint32_t> blockCallees;
  // With this leading 0 and one entry pushed per block, block b's callees always lie between
  // entries b and b + 1.
  index.calleeBegins.push_back(0);
  // An opcode beyond OpNames (a table of another size) names nothing.
  const OperationRule noRule;

  for (std::size_t fi = 0; fi < module.files.size(); ++fi) {
    const BlockFile& file = module.files[fi];
    const bool scripts = file.name == kBlockFileNames[0];
    for (std::size_t bi = 0; bi < file.blocks.size(); ++bi) {
      const std::uint32_t blockNo = static_cast<std::uint32_t>(index.blocks.size());
      index.blocks.push_back({static_cast<std::uint16_t>(fi), static_cast<std::uint32_t>(bi)});
      // Script ids are positions in this list, so each block of the scripts file must be added,
      // even one that turns out to hold no readable code.
      if (scripts) index.scriptBlocks.push_back(blockNo);
      blockCallees.clear();

      const TxtBlockText text(file.Text(file.blocks[bi]));
      TxtBlockReader reader(text.text(), true);
      std::uint32_t operation = 0;
      bool stopped = false;
      while (!stopped && !reader.AtEnd()) {
        TxtOperation op;
        // A fault ends this block alone; the uses already collected from it stay, and the next
        // block is read as usual.
        if (reader.ReadOperation(op) != TxtFault::kNone) break;
        // Counted before its operands are read, so places start at 1 and an operation whose
        // operands run out still counts.
        ++operation;
        const std::size_t number = static_cast<std::size_t>(op.opcode.number);
        const OperationRule& rule = number < rules.size() ? rules[number] : noRule;
        for (std::size_t k = 1; k <= op.wanted; ++k) {
          std::string_view token;
          if (!reader.NextOperand(token)) {
            stopped = true;
            break;
          }
          // A count past what any operation takes is read to its end but
          // its far operands are not indexed.
          if (k > UINT16_MAX) continue;
          const std::optional<std::uint64_t> key = OperandKey(token);
          if (!key) continue;
          const std::uint16_t operand = static_cast<std::uint16_t>(k);
          // Each use starts as a read, and the copies below set their own write flag. One operand
          // can be filed twice: the tagged script of a call_script goes under both values and
          // calls.
          const IndexedUse read{blockNo, operation, operand, false};
          // The top byte is the tag, so a plain number such as 12 has tag 0 and is not filed as a
          // value.
          const int tag = static_cast<int>(*key >> 56);
          if (tag >= 1 && tag <= kHighestTag) {
            IndexedUse use = read;
            use.writes = rule.writesFirst && k == 1;
            values.push_back({*key, use});
          }
          // A slot given as a tagged value, such as a variable, has no fixed number and is left
          // out of the slots.
          if (rule.slotOperation && k == rule.slotOperand && tag == 0) {
            IndexedUse use = read;
            use.writes = rule.slotWrites;
            slots.push_back({SlotKey(rule.slotKind, *key), use});
          }
          if (rule.callsScript && k == 1) {
            // The compiler writes the tagged value; the translator also
            // takes a plain script number.
            std::uint64_t script = *key;
            if (tag == kTagScript) {
              script -= TaggedValue(kTagScript, 0);
            } else if (tag != 0) {
              // Any other tag does not name a script directly, so no call is recorded; the operand
              // has already been filed as a value if its tag is in range.
              continue;
            }
            // Script ids are kept in 32 bits. Without this test 2^32 + 3 would be narrowed to 3
            // and listed as a callee of that id.
            if (script > UINT32_MAX) continue;
            calls.push_back({script, read});
            blockCallees.push_back(static_cast<std::uint32_t>(script));
          }
        }
      }
      index.operations += operation;
      // Sorting first brings duplicates together for unique: calls to 7, 2, 7 leave 2, 7.
      std::sort(blockCallees.begin(), blockCallees.end());
      blockCallees.erase(std::unique(blockCallees.begin(), blockCallees.end()), blockCallees.end());
      index.calleeIds.insert(index.calleeIds.end(), blockCallees.begin(), blockCallees.end());
      // Pushed for blocks without calls too, or the ranges of all later blocks would shift.
      index.calleeBegins.push_back(static_cast<std::uint32_t>(index.calleeIds.size()));
    }
  }

  index.values = MakePostings(values);
  index.slots = MakePostings(slots);
  index.calls = MakePostings(calls);

  index.recordCounts.assign(kHighestTag + 1, 0);
  if (tables.dicCodeToName) {
    for (int tag : {kTagVariable, kTagString, kTagQuickString}) {
      index.recordCounts[static_cast<std::size_t>(tag)] = CountRecords(*tables.dicCodeToName, tag);
    }
  }
  // The larger count is taken, so it can exceed the number of script blocks; an id below it need
  // not have a block.
  index.recordCounts[kTagScript] = static_cast<std::uint32_t>(
      std::max(tables.objectNames[ScriptNames].size(), index.scriptBlocks.size()));
  return index;
}

std::vector<IndexedUse> UsesOfValue(const ModuleIndex& index, std::uint64_t value, UseFilter filter) {
  const std::span<const IndexedUse> all = index.values.Find(value);
  std::vector<IndexedUse> out;
  out.reserve(all.size());
  for (const IndexedUse& u : all) {
    // Comparing the flag with "filter is kWrites" serves both remaining filters: kWrites keeps
    // true flags and kReads keeps false ones.
    if (filter == UseFilter::kAll || u.writes == (filter == UseFilter::kWrites)) out.push_back(u);
  }
  return out;
}

std::span<const IndexedUse> CallersOf(const ModuleIndex& index, std::uint32_t script) {
  return index.calls.Find(script);
}

std::vector<CallTreeEntry> CalleesOf(const ModuleIndex& index, std::uint32_t script, std::uint32_t depth) {
  std::vector<CallTreeEntry> out;
  if (script >= index.scriptBlocks.size() || depth == 0) return out;
  std::vector<bool> expanded(index.scriptBlocks.size(), false);
  // The root counts as expanded from the start, so a script that calls itself is listed once as
  // repeated.
  expanded[script] = true;
  // Depth-first with an explicit stack of (block's callee range, depth), so
  // a deep call chain cannot exhaust the machine's stack.
  struct Frame {
    std::uint32_t next;
    std::uint32_t end;
    std::uint32_t depth;
  };
  std::vector<Frame> stack;
  const auto push = [&](std::uint32_t s, std::uint32_t d) {
    const std::uint32_t block = index.scriptBlocks[s];
    stack.push_back({index.calleeBegins[block], index.calleeBegins[block + 1], d});
  };
  push(script, 1);
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next == f.end) {
      stack.pop_back();
      continue;
    }
    // The position advances before any push, as growing the stack may move the frames. If script 0
    // calls 1 and 2, and 1 calls 0, depth 2 lists 1, then 0 as repeated, then 2.
    const std::uint32_t callee = index.calleeIds[f.next++];
    const std::uint32_t d = f.depth;
    // A call may name an id with no block; it is listed but cannot be expanded.
    const bool known = callee < index.scriptBlocks.size();
    const bool repeated = known && expanded[callee];
    out.push_back({callee, d, repeated});
    // A script met at the depth limit is not marked as expanded, so a later, shallower mention can
    // still show its callees.
    if (known && !repeated && d < depth) {
      expanded[callee] = true;
      push(callee, d + 1);  // `f` may dangle from here on
    }
  }
  return out;
}

std::vector<SlotUseCount> SlotUsesOf(const ModuleIndex& index, SlotKind kind) {
  std::vector<SlotUseCount> out;
  const std::vector<std::uint64_t>& keys = index.slots.keys;
  // Slot 0 gives the smallest key of this kind, and the kind fills the top byte, so its slots form
  // one unbroken run that ends where that byte changes.
  auto at = std::lower_bound(keys.begin(), keys.end(), SlotKey(kind, 0));
  for (; at != keys.end() && (*at >> 56) == static_cast<std::uint64_t>(kind); ++at) {
    const std::size_t k = static_cast<std::size_t>(at - keys.begin());
    SlotUseCount c;
    c.slot = *at & (kTagUnit - 1);
    for (std::uint32_t u = index.slots.begins[k]; u < index.slots.begins[k + 1]; ++u) {
      ++(index.slots.uses[u].writes ? c.writes : c.reads);
    }
    out.push_back(c);
  }
  return out;
}

std::span<const IndexedUse> UsesOfSlot(const ModuleIndex& index, SlotKind kind, std::uint64_t slot) {
  // A larger number would spill into the kind's byte and could find another kind's slot.
  if (slot >= kTagUnit) return {};
  return index.slots.Find(SlotKey(kind, slot));
}

UnusedIds FindUnused(const ModuleIndex& index) {
  UnusedIds out;
  for (std::uint32_t s = 0; s < index.recordCounts[kTagScript]; ++s) {
    if (index.calls.Find(s).empty()) out.scriptsNeverCalled.push_back(s);
  }
  for (std::uint32_t g = 0; g < index.recordCounts[kTagVariable]; ++g) {
    std::size_t writes = 0;
    const std::span<const IndexedUse> uses = index.values.Find(TaggedValue(kTagVariable, g));
    for (const IndexedUse& u : uses) writes += u.writes ? 1 : 0;
    // The empty case must come first: with no uses, zero writes equal zero uses and the global
    // would pass as written. Three uses with one write fall in no list.
    if (uses.empty()) {
      out.globalsNeverUsed.push_back(g);
    } else if (writes == uses.size()) {
      out.globalsWrittenNeverRead.push_back(g);
    } else if (writes == 0) {
      out.globalsReadNeverWritten.push_back(g);
    }
  }
  for (std::uint32_t s = 0; s < index.recordCounts[kTagString]; ++s) {
    if (index.values.Find(TaggedValue(kTagString, s)).empty()) out.stringsNeverUsed.push_back(s);
  }
  for (std::uint32_t q = 0; q < index.recordCounts[kTagQuickString]; ++q) {
    if (index.values.Find(TaggedValue(kTagQuickString, q)).empty()) out.quickStringsNeverUsed.push_back(q);
  }
  return out;
}

}  // namespace torvane
