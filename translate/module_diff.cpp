/*
 * Compares two modules and gathers the changed, added and removed blocks and records, with counts
 * per file, into one ModuleDiff. ReadModuleRecords needs the module's blocks first, as it takes
 * their bytes where it can; DiffModules then works on two such sides. Blocks and records are
 * paired by name and occurrence, and pairs with equal bytes drop out early. Blocks that still
 * differ are compared as lines of MS code, records by the bytes around their blocks, so an edit
 * inside a block is not reported a second time as a record change.
 */
#include "translate/module_diff.h"

#include <algorithm>
#include <exception>
#include <unordered_map>
#include <utility>

#include "moddata/symbol_tables.h"
#include "support/console.h"
#include "support/text_files.h"
#include "translate/line_diff.h"
#include "translate/txt_to_ms.h"

namespace torvane {

namespace {

// Names that repeat are told apart by their occurrence: the n-th block (or
// record) of a name in one module goes with the n-th in the other.
class OccurrenceKeys {
 public:
  // The first "x" gives "x", the mark and 0, the second "x", the mark and 1. Without the mark,
  // occurrence 10 of "a" and occurrence 0 of "a1" would both read "a10". Counting starts afresh in
  // a new object, so each side of a comparison needs its own.
  std::string Next(std::string name) {
    const std::size_t n = seen_[name]++;
    name += '\x1f';
    name += std::to_string(n);
    return name;
  }

 private:
  std::unordered_map<std::string, std::size_t> seen_;
};

// Null stands for a file that is not listed, not found or read with an error, so callers need one
// test. The pointer reaches into `blocks`, which must outlive it.
const BlockFile* FindBlockFile(const ModuleBlocks& blocks, std::string_view name) {
  for (const BlockFile& f : blocks.files) {
    if (f.name == name && f.found && !f.error) return &f;
  }
  return nullptr;
}

// A block's MS code, each line a view into `text`.
std::vector<std::string_view> MsLines(const BlockFile& file, const OperationBlock& block, const SymbolTables& tables,
                                      std::string& text) {
  const std::string_view txt = file.Text(block);
  // A block's own console: a failure shows as the block's TXT code below.
  Console quiet;
  TranslateOptions options;
  options.IsCodeNum = true;
  Translation ms;
  try {
    if (block.operations > 0) ms = TxtToMs(txt, tables, options, quiet);
  } catch (const std::exception&) {
    ms = {};
  }
  // A block without operations gives no lines, so against a filled block the diff is purely
  // insertions or deletions.
  if (block.operations == 0) {
    text.clear();
  } else if (ms.text) {
    text = std::move(*ms.text);
  } else {
    text.assign(txt);
  }
  // Split only once `text` has its final content: the lines point into it, and the next call with
  // the same buffer ends them.
  return SplitLines(text);
}

// The record's bytes with every operation block inside it cut out, so that
// two records compare by what the block diff does not already show.
std::string OutsideBlocks(std::string_view bytes, const ObjectRecord& record, const BlockFile* blocks) {
  std::string out;
  std::size_t at = record.begin;
  if (blocks != nullptr) {
    // The binary search needs the blocks sorted by where they begin, with offsets counted in the
    // same bytes as the record's.
    auto b = std::lower_bound(blocks->blocks.begin(), blocks->blocks.end(), record.begin,
                              [](const OperationBlock& block, std::size_t offset) { return block.begin < offset; });
    // A record from 100 to 200 with a block from 120 to 150 gives bytes 100 to 119, a mark, then
    // 150 to 199. The mark holds the block's place, so a record that gains or loses a block still
    // differs.
    for (; b != blocks->blocks.end() && b->end <= record.end; ++b) {
      out.append(bytes.substr(at, b->begin - at));
      out += '\x1f';
      at = b->end;
    }
  }
  out.append(bytes.substr(at, record.end - at));
  return out;
}

// A block file and a record file of the same name share one entry, so their counts end up in one
// summary line.
DiffCounts& CountsOf(ModuleDiff& diff, std::string_view name) {
  for (FileDiffCounts& f : diff.files) {
    if (f.name == name) return f.counts;
  }
  diff.files.push_back({std::string(name), {}});
  return diff.files.back().counts;
}

void DiffBlockFile(std::size_t fi, const DiffSide& base, const DiffSide& other, ModuleDiff& diff) {
  const BlockFile& a = base.blocks.files[fi];
  const BlockFile& b = other.blocks.files[fi];
  if (!a.found && !b.found) return;
  DiffCounts& counts = CountsOf(diff, kBlockFileNames[fi]);
  // A fault on either side ends the block comparison of this file; otherwise the other side's
  // blocks could pass for added or removed. The flag in a fault is false for base, true for other.
  if (a.error || b.error) {
    if (a.error) diff.faults.push_back({false, *a.error});
    if (b.error) diff.faults.push_back({true, *b.error});
    return;
  }
  OccurrenceKeys baseKeys;
  std::unordered_map<std::string, std::size_t> baseAt;
  baseAt.reserve(a.blocks.size());
  for (std::size_t i = 0; i < a.blocks.size(); ++i) baseAt.emplace(baseKeys.Next(BlockMatchName(a.blocks[i].name)), i);
  std::vector<bool> matched(a.blocks.size(), false);
  OccurrenceKeys otherKeys;
  // Two buffers, because both lists of lines are in use at once when they are diffed.
  std::string baseText;
  std::string otherText;
  for (const OperationBlock& ob : b.blocks) {
    const auto it = baseAt.find(otherKeys.Next(BlockMatchName(ob.name)));
    if (it == baseAt.end()) {
      diff.blocks.push_back({DiffKind::kAdded, fi, {}, ob.name, {}});
      ++counts.blocksAdded;
      continue;
    }
    matched[it->second] = true;
    const OperationBlock& ab = a.blocks[it->second];
    ++diff.blocksCompared;
    // Equal bytes count as unchanged without a translation, whatever the two symbol tables hold.
    if (a.Text(ab) == b.Text(ob)) continue;
    const std::vector<std::string_view> before = MsLines(a, ab, base.tables, baseText);
    const std::vector<std::string_view> after = MsLines(b, ob, other.tables, otherText);
    diff.blocksTranslated += 2;
    std::string unified = UnifiedDiff(before, after, "base/" + ab.name, "other/" + ob.name);
    // Bytes that differ may read as the same MS code (a count written
    // with a leading zero); only a difference a reader sees is a change.
    if (unified.empty()) continue;
    diff.blocks.push_back({DiffKind::kChanged, fi, ab.name, ob.name, std::move(unified)});
    ++counts.blocksChanged;
  }
  // Base blocks that no block of the other side claimed are the removed ones; they follow the
  // added and changed ones in the list.
  for (std::size_t i = 0; i < a.blocks.size(); ++i) {
    if (matched[i]) continue;
    diff.blocks.push_back({DiffKind::kRemoved, fi, a.blocks[i].name, {}, {}});
    ++counts.blocksRemoved;
  }
}

void DiffRecordFile(std::size_t ri, const DiffSide& base, const DiffSide& other, ModuleDiff& diff) {
  const RecordFile& a = base.records.files[ri];
  const RecordFile& b = other.records.files[ri];
  if (!a.found && !b.found) return;
  DiffCounts& counts = CountsOf(diff, a.name);
  const BlockFile* aBlocks = FindBlockFile(base.blocks, a.name);
  const BlockFile* bBlocks = FindBlockFile(other.blocks, b.name);
  OccurrenceKeys baseKeys;
  std::unordered_map<std::string, std::size_t> baseAt;
  baseAt.reserve(a.records.size());
  for (std::size_t i = 0; i < a.records.size(); ++i) baseAt.emplace(baseKeys.Next(a.records[i].name), i);
  std::vector<bool> matched(a.records.size(), false);
  OccurrenceKeys otherKeys;
  const std::string_view aBytes = a.bytes;
  const std::string_view bBytes = b.bytes;
  for (std::size_t j = 0; j < b.records.size(); ++j) {
    const ObjectRecord& rb = b.records[j];
    const auto it = baseAt.find(otherKeys.Next(rb.name));
    if (it == baseAt.end()) {
      // The last two fields are the record's index in base and in other. The 0 only fills the side
      // that lacks it, so read the kind before using an index.
      diff.records.push_back({DiffKind::kAdded, ri, rb.name, 0, j});
      ++counts.recordsAdded;
      continue;
    }
    matched[it->second] = true;
    const ObjectRecord& ra = a.records[it->second];
    if (aBytes.substr(ra.begin, ra.end - ra.begin) == bBytes.substr(rb.begin, rb.end - rb.begin)) continue;
    // With no block file on either side nothing would be cut, and the byte comparison above has
    // already settled the matter.
    if ((aBlocks != nullptr || bBlocks != nullptr) &&
        OutsideBlocks(aBytes, ra, aBlocks) == OutsideBlocks(bBytes, rb, bBlocks)) {
      continue;
    }
    diff.records.push_back({DiffKind::kChanged, ri, rb.name, it->second, j});
    ++counts.recordsChanged;
  }
  for (std::size_t i = 0; i < a.records.size(); ++i) {
    if (matched[i]) continue;
    diff.records.push_back({DiffKind::kRemoved, ri, a.records[i].name, i, 0});
    ++counts.recordsRemoved;
  }
}

// A new count must be added here, in SummaryText and in Any, or it drops out of the totals, the
// text or the test for changes.
void Add(DiffCounts& total, const DiffCounts& c) {
  total.blocksChanged += c.blocksChanged;
  total.blocksAdded += c.blocksAdded;
  total.blocksRemoved += c.blocksRemoved;
  total.recordsChanged += c.recordsChanged;
  total.recordsAdded += c.recordsAdded;
  total.recordsRemoved += c.recordsRemoved;
}

Message SummaryText(const DiffCounts& c) {
  return Msg(MessageId::kDiffSummary, c.blocksChanged, c.blocksAdded, c.blocksRemoved, c.recordsChanged,
             c.recordsAdded, c.recordsRemoved);
}

}  // namespace

bool DiffCounts::Any() const {
  return blocksChanged + blocksAdded + blocksRemoved + recordsChanged + recordsAdded + recordsRemoved > 0;
}

// A row gets its entry even when its file is missing, so an index means the same file on both
// sides.
ModuleRecords ReadModuleRecords(const std::string& folder, const ModuleBlocks& blocks) {
  ModuleRecords records;
  for (const ObjectFileRow& row : ObjectFileRows()) {
    RecordFile file;
    file.name = row.fileName;
    // Taking the block file's own bytes keeps record and block offsets in step, which
    // OutsideBlocks relies on.
    if (const BlockFile* b = FindBlockFile(blocks, file.name)) {
      file.found = true;
      file.bytes = b->bytes;
    } else {
      const std::string path = JoinPath(folder, file.name);
      try {
        if (IsOrdinaryFile(path)) {
          file.bytes = ReadFileBytes(path);
          file.found = true;
        }
      } catch (const std::exception&) {
        // A file that cannot be read counts as not found, and no fault is recorded for it.
        file.found = false;
      }
    }
    if (file.found) file.records = CutObjectRecords(row, file.bytes);
    records.files.push_back(std::move(file));
  }
  return records;
}

// Drops the parts of a name that shift when neighbours or intervals change: "foo[3]/trigger (1
// 2)/bar" becomes "foo/trigger/bar". Names may coincide afterwards, as "x[0]" and "x[1]" do;
// OccurrenceKeys then pairs them by order.
std::string BlockMatchName(std::string_view blockName) {
  std::string out;
  out.reserve(blockName.size());
  std::size_t segment = 0;  // where the current part of the name begins in `out`
  bool trigger = false;     // the part names a trigger, and its intervals are skipped
  for (std::size_t i = 0; i < blockName.size(); ++i) {
    const char c = blockName[i];
    if (c == '/') {
      trigger = false;
      out += c;
      segment = out.size();
      continue;
    }
    if (trigger) continue;
    if (c == '[') {
      std::size_t j = i + 1;
      while (j < blockName.size() && blockName[j] >= '0' && blockName[j] <= '9') ++j;
      // Only digits between brackets are an index; "[]" and "[x]" stay in the name.
      if (j > i + 1 && j < blockName.size() && blockName[j] == ']') {
        i = j;
        continue;
      }
    }
    // The test looks at the current part alone, so a trigger earlier in the path has no effect.
    // From here everything up to the next slash is skipped.
    if (c == ' ' && i + 1 < blockName.size() && blockName[i + 1] == '(' &&
        std::string_view(out).substr(segment).starts_with("trigger")) {
      trigger = true;
      continue;
    }
    out += c;
  }
  return out;
}

ModuleDiff DiffModules(const DiffSide& base, const DiffSide& other) {
  ModuleDiff diff;
  const std::size_t blockFiles = std::min(base.blocks.files.size(), other.blocks.files.size());
  for (std::size_t fi = 0; fi < blockFiles; ++fi) DiffBlockFile(fi, base, other, diff);
  const std::size_t recordFiles = std::min(base.records.files.size(), other.records.files.size());
  for (std::size_t ri = 0; ri < recordFiles; ++ri) DiffRecordFile(ri, base, other, diff);
  // Summed last, since both passes may add to the same file's counts.
  for (const FileDiffCounts& f : diff.files) Add(diff.total, f.counts);
  return diff;
}

Message DiffSummaryLine(const DiffCounts& counts) { return SummaryText(counts); }

std::vector<Message> DiffFileLines(const ModuleDiff& diff) {
  std::vector<Message> lines;
  for (const FileDiffCounts& f : diff.files) {
    // Files compared without a change, or stopped by a fault, can have an entry with zero counts
    // and get no line.
    if (f.counts.Any()) lines.push_back(Msg(MessageId::kColonJoined, f.name, SummaryText(f.counts)));
  }
  return lines;
}

}  // namespace torvane
