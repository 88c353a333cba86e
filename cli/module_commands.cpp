/*
 * Answers command-line questions about a whole module: where a name is used, who calls a script
 * and what it calls, which ids go unused, how slots are used, and how two modules differ. The
 * check functions test the words of a command, and the run functions rely on that, taking operands
 * without testing them again. The commands on one module resolve the user's name through the
 * session's symbol tables, then read the loaded blocks and build an index from them, whose entries
 * are positions in those blocks. Uses found in the index become printed lines by reading their
 * block again and translating the single operation back to MS code. The diff loads two sessions of
 * its own instead and compares their blocks and records. Results are gathered in one string and
 * written at the end, while errors go out as red console lines.
 */
#include "cli/module_commands.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "cli/cli_console.h"
#include "cli/cli_input.h"
#include "moddata/block_files.h"
#include "moddata/object_files.h"
#include "moddata/module_session.h"
#include "moddata/operand_tags.h"
#include "moddata/txt_block.h"
#include "support/console.h"
#include "support/text_files.h"
#include "translate/module_diff.h"
#include "translate/module_index.h"
#include "translate/operand_rules.h"
#include "translate/txt_to_ms.h"

namespace torvane {

namespace {

constexpr CommandOption kRefsOptionRows[] = {{"--writes"}, {"--reads"}, {"--plain"}};

// Bounds the value before RunCalls narrows it to 32 bits. Text that OperandKey cannot read as a
// number is refused along with 0 and anything above 1000.
void CheckDepth(const std::string& value) {
  const std::optional<std::uint64_t> n = OperandKey(value);
  if (!n || *n == 0 || *n > 1000) throw UsageError{"--depth takes a number from 1 to 1000, not " + value};
}
constexpr CommandOption kCallsOptionRows[] = {{"--depth", "a number", CheckDepth}};
constexpr CommandOption kDiffOptionRows[] = {{"--stat"}};

struct SlotKindWord {
  std::string_view word;
  SlotKind kind;
};
// SlotKindList spells out the same words by hand, so a kind added here has to be added there too,
// or the usage messages will not offer it.
constexpr SlotKindWord kSlotKindWords[] = {
    {"troop", TroopSlotNames},   {"party", PartySlotNames},
    {"faction", FactionSlotNames}, {"item", ItemSlotNames},
    {"scene", SceneSlotNames},   {"agent", AgentSlotNames},
    {"team", TeamSlotNames},     {"quest", QuestSlotNames},
    {"party_template", PartyTemplateSlotNames}, {"player", PlayerSlotNames},
    {"scene_prop", ScenePropSlotNames},
};

// The match is exact and case-sensitive; an unknown word gives nothing, which CheckSlots turns
// into a usage error.
std::optional<SlotKind> SlotKindOf(std::string_view word) {
  for (const SlotKindWord& w : kSlotKindWords) {
    if (w.word == word) return w.kind;
  }
  return std::nullopt;
}

void Red(Language language, const Message& line) { WriteConsoleLine(Render(language, line), kRed); }

// The module as the questions read it: its blocks and their index.
struct IndexedModule {
  // The index holds positions in these blocks, not copies of them, so the two must come from the
  // same read and neither may be replaced alone.
  ModuleBlocks blocks;
  ModuleIndex index;

  // `b` numbers blocks across the whole module. The index entry turns it into a file and a place
  // within that file, so `b` must be below index.blocks.size(); nothing here tests it.
  const OperationBlock& Block(std::uint32_t b) const {
    const IndexedBlock& at = index.blocks[b];
    return blocks.files[at.file].blocks[at.block];
  }
  const BlockFile& File(std::uint32_t b) const { return blocks.files[index.blocks[b].file]; }
};

IndexedModule IndexLoaded(const CommandContext& context) {
  IndexedModule m;
  m.blocks = context.session.ReadLoadedBlocks();
  // Built from the copy held in `m`, after the blocks are in place, so that its positions fit what
  // Block and File look up.
  m.index = BuildModuleIndex(m.blocks, context.session.tables());
  return m;
}

// The MS line of single operations, as TXT→MS writes each when it is
// translated alone: no indentation from the blocks around it. A use's block
// is read once for all its uses, which come in block order.
class OperationLines {
 public:
  // Both arguments are kept by reference and must outlive this object.
  OperationLines(const IndexedModule& module, const SymbolTables& tables) : module_(module), tables_(tables) {
    options_.IsCodeNum = true;
  }

  // `operation` counts from 1 within its block. A change of block reads the new one in full, so
  // uses should arrive grouped by block: the order 3, 3, 7 costs two reads, 3, 7, 3 costs three.
  std::string Line(std::uint32_t block, std::uint32_t operation) {
    if (block != open_) Open(block);
    // Open stops at the first operation it cannot read, so a number past the list is possible; the
    // caller then gets an empty line rather than an access out of range.
    if (operation == 0 || operation > operations_.size()) return {};
    const std::string_view txt = operations_[operation - 1];
    std::string one = "1 ";
    one += txt;
    one += ' ';
    // Takes whatever messages the translation of this one operation gives, so they do not mix with
    // the command's own output.
    Console quiet;
    quiet.MsgLineMax = 1000;
    Translation ms;
    try {
      ms = TxtToMs(one, tables_, options_, quiet);
    } catch (const std::exception&) {
      // An operation that cannot be translated does not end the listing: the empty result makes
      // the next test return the TXT code as it stands in the block.
      ms = {};
    }
    if (!ms.text) return std::string(txt);
    // UseLines ends each line itself, so line ends are cut from the back here as well as the
    // indentation from the front.
    std::string_view line = *ms.text;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    return std::string(line);
  }

 private:
  // Splits one block into the source text of its operations, so that operation N stands at index N
  // - 1. A fault ends the reading, but the operations before it stay and keep their numbers.
  void Open(std::uint32_t block) {
    open_ = block;
    // The old views point into the text that the next statement frees, so they are dropped first.
    operations_.clear();
    text_ = std::make_unique<TxtBlockText>(module_.File(block).Text(module_.Block(block)));
    TxtBlockReader reader(text_->text(), true);
    while (!reader.AtEnd()) {
      TxtOperation op;
      if (reader.ReadOperation(op) != TxtFault::kNone) break;
      const char* begin = op.opcodeToken.data();
      // With no operands the operation ends at its count token; otherwise each operand read moves
      // the end on. For "A 2 B C" the view runs from A to the end of C, with the blanks between
      // kept as they are.
      const char* end = op.countToken.data() + op.countToken.size();
      bool whole = true;
      for (std::size_t k = 0; k < op.wanted && whole; ++k) {
        std::string_view token;
        whole = reader.NextOperand(token);
        if (whole) end = token.data() + token.size();
      }
      // An operation whose operands run out is not kept, as its text would be cut short.
      if (!whole) break;
      operations_.emplace_back(begin, static_cast<std::size_t>(end - begin));
    }
  }

  const IndexedModule& module_;
  const SymbolTables& tables_;
  TranslateOptions options_;
  // Stands for no block open yet, so the first call to Line reads its block even when that is
  // block 0.
  std::uint32_t open_ = UINT32_MAX;
  // Owns the characters that the views in operations_ point to, and so has to live as long as they
  // do.
  std::unique_ptr<TxtBlockText> text_;
  std::vector<std::string_view> operations_;
};

// One line per use, BLOCK <tab> N <tab> MS line, into `out`; the number of
// blocks they stand in.
std::size_t UseLines(const IndexedModule& module, const SymbolTables& tables, std::span<const IndexedUse> uses,
                     std::string& out) {
  OperationLines lines(module, tables);
  std::size_t blocks = 0;
  std::uint32_t last = UINT32_MAX;
  for (const IndexedUse& use : uses) {
    // Counts changes of block rather than distinct blocks, so the total is right only for uses
    // grouped by block. The starting value of `last` makes the first use count.
    if (use.block != last) ++blocks;
    last = use.block;
    out += module.Block(use.block).name;
    out += '\t';
    out += std::to_string(use.operation);
    out += '\t';
    out += lines.Line(use.block, use.operation);
    out += '\n';
  }
  return blocks;
}

std::vector<IndexedUse> Filtered(std::span<const IndexedUse> uses, UseFilter filter) {
  std::vector<IndexedUse> kept;
  for (const IndexedUse& u : uses) {
    // For kWrites the right-hand comparison is true and keeps the writes; for kReads it is false
    // and keeps the uses whose `writes` is false.
    if (filter == UseFilter::kAll || u.writes == (filter == UseFilter::kWrites)) kept.push_back(u);
  }
  return kept;
}

UseFilter FilterOf(const Args& args) {
  // --writes would win if both flags were given, but CheckRefs refuses that pair beforehand.
  if (args.Flag("--writes")) return UseFilter::kWrites;
  if (args.Flag("--reads")) return UseFilter::kReads;
  return UseFilter::kAll;
}

// The tagged value MS code writes for `name` ("trp_player", "\"trp_player\"",
// "\"$g\"", "script_x", "reg0"), through the names of dicNameToCode.
std::optional<std::uint64_t> TaggedValueOf(const SymbolTables& tables, std::string_view name) {
  if (!tables.dicNameToCode) return std::nullopt;
  // Adds quotes only where they are missing, so trp_player and "trp_player" look up the same key.
  std::string quoted = name.size() >= 2 && name.front() == '"' && name.back() == '"'
                           ? std::string(name)
                           : "\"" + std::string(name) + "\"";
  // A register ("reg0") is named bare; a bare object name is its index,
  // which no tag marks.
  for (std::string_view key : {std::string_view(quoted), name}) {
    const std::optional<std::uint64_t> value = OperandKey(Lookup(*tables.dicNameToCode, key));
    // The tag sits in the top byte, above 56 bits of id. A plain number such as 5 has 0 there and
    // is passed over, so the caller never takes an untagged index for an object.
    if (value && (*value >> 56) != 0) return value;
  }
  return std::nullopt;
}

// The quick string whose text is `text`, as the compiler matches a
// "@text" operand: its text in quick_strings.txt has the blanks as "_".
std::optional<std::uint64_t> QuickStringOf(const std::string& moduleFolder, std::string_view text) {
  // The file is searched for the text in its stored form: "Hello there" is looked for as
  // "Hello_there".
  std::string wanted(text);
  std::replace(wanted.begin(), wanted.end(), ' ', '_');
  std::replace(wanted.begin(), wanted.end(), '\t', '_');
  std::string file;
  try {
    file = ReadTextAnsi(JoinPath(moduleFolder, "quick_strings.txt"));
  } catch (const std::exception&) {
    // A file that cannot be read counts as no match, and RunRefs then reports the name as unknown.
    return std::nullopt;
  }
  // `at` is the position of the newline before the next line. A file without one gives npos and
  // the loop never runs; a last line without a newline is still read, to the end of the file.
  std::size_t at = file.find('\n');  // past the count
  std::uint64_t id = 0;
  while (at != std::string::npos && at + 1 < file.size()) {
    const std::size_t begin = at + 1;
    at = file.find('\n', begin);
    std::string_view line = std::string_view(file).substr(begin, at == std::string::npos ? file.npos : at - begin);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Skipped without raising `id`, so a blank line does not shift the numbers of the strings
    // after it. A line that holds no blank cannot match, but does take a number.
    if (line.empty()) continue;
    const std::size_t blank = line.find(' ');
    // Everything after the first blank is compared, so the text has to match whole and not just at
    // its start. The id is the string's place in the file, counted from 0.
    if (blank != line.npos && line.substr(blank + 1) == wanted) return TaggedValue(kTagQuickString, id);
    ++id;
  }
  return std::nullopt;
}

// The name array that an operand rule names plain numbers of `tag` from.
std::optional<int> ArrayOfTag(int tag) {
  // Tags outside this list, such as those of strings and global variables, give nothing, and
  // RunRefs then prints no plain-number section for them.
  switch (tag) {
    case kTagTroop: return TroopNames;
    case kTagItem: return ItemNames;
    case kTagParty: return PartyNames;
    case kTagPartyTpl: return PartyTemplateNames;
    case kTagFaction: return FactionNames;
    case kTagScript: return ScriptNames;
    case kTagScene: return SceneNames;
    case kTagSceneProp: return ScenePropNames;
    case kTagPresentation: return PresentationNames;
    case kTagQuest: return QuestNames;
    default: return std::nullopt;
  }
}

bool RuleNamesArray(OperandRule rule, int slotKind, int array) {
  using operand_rules_internal::kSlotKinds;
  // Script, presentation and scene rules each stand for one fixed array. An object rule depends on
  // the operation's slot kind, so the same rule can mean troops in one operation and parties in
  // another.
  switch (rule) {
    case OperandRule::kScript: return array == ScriptNames;
    case OperandRule::kPresentation: return array == PresentationNames;
    case OperandRule::kScene: return array == SceneNames;
    case OperandRule::kObject:
      // The range is tested before the table is indexed, so a slot kind outside it, negative ones
      // included, names no array.
      return slotKind >= 0 && slotKind < static_cast<int>(std::size(kSlotKinds)) &&
             kSlotKinds[slotKind].objects == array;
    default: return false;
  }
}

// The operands holding object `id` of name array `array` as a plain number
// where the operand rules name it (a troop's number under troop_get_slot,
// a script's under call_script): the index keeps only tagged values, so
// these are read from the blocks.
std::vector<IndexedUse> PlainUses(const IndexedModule& module, const SymbolTables& tables, int array,
                                  std::uint64_t id, UseFilter filter) {
  std::vector<IndexedUse> uses;
  for (std::uint32_t b = 0; b < module.index.blocks.size(); ++b) {
    const TxtBlockText text(module.File(b).Text(module.Block(b)));
    TxtBlockReader reader(text.text(), true);
    std::uint32_t operation = 0;
    // Reads a block in the same steps as OperationLines::Open and counts operations from 1 as
    // well, so the numbers found here select the right lines there. The two loops have to stay in
    // step.
    while (!reader.AtEnd()) {
      TxtOperation op;
      if (reader.ReadOperation(op) != TxtFault::kNone) break;
      ++operation;
      const OperationRules& rules = RulesOf(op.opcode.number);
      // The opcode is tested against the table of names before it indexes it; an opcode outside
      // the table is taken to write nothing.
      const bool writesFirst =
          op.opcode.number >= 0 && static_cast<std::size_t>(op.opcode.number) < tables.OpNames.size() &&
          RuleOfOperation(tables.OpNames[static_cast<std::size_t>(op.opcode.number)]).writesFirst;
      bool whole = true;
      for (std::size_t k = 1; k <= op.wanted && whole; ++k) {
        std::string_view token;
        whole = reader.NextOperand(token);
        // A token that is no number gives an empty key, which differs from any id. Tagged operands
        // do not match either, since `id` comes without a tag, so this list does not repeat uses
        // from the index. When the operands run out, the continue leads to the loop test, which
        // ends the loop.
        if (!whole || !RuleNamesArray(rules[k], rules.slotKind, array) || OperandKey(token) != id) continue;
        // Only the first operand can be a write, and only when the operation's rule says so; all
        // later ones count as reads.
        const IndexedUse use{b, operation, static_cast<std::uint16_t>(k), writesFirst && k == 1};
        if (filter == UseFilter::kAll || use.writes == (filter == UseFilter::kWrites)) uses.push_back(use);
      }
      if (!whole) break;
    }
  }
  return uses;
}

// The slot numbers a slot name stands for, by kind: a name may be given
// to slots of several kinds.
std::vector<std::pair<SlotKind, std::uint64_t>> SlotsNamed(const SymbolTables& tables, std::string_view name) {
  std::vector<std::pair<SlotKind, std::uint64_t>> slots;
  if (name.empty() || OperandKey(name)) return slots;  // the tables name unnamed slots by their digits
  // The loop number serves both as index into slotNames and as SlotKind, so the enumerators must
  // keep the order of that table.
  for (int kind = 0; kind < kSlotSectionCount; ++kind) {
    const NumberNames& names = tables.slotNames[static_cast<std::size_t>(kind)];
    for (std::size_t n = 0; n < names.size(); ++n) {
      if (names[n] == name) slots.emplace_back(static_cast<SlotKind>(kind), n);
    }
  }
  return slots;
}

std::optional<std::uint32_t> ScriptIdOf(const SymbolTables& tables, std::string_view name) {
  std::optional<std::uint64_t> value = TaggedValueOf(tables, name);
  // A script may be given without its prefix: x is tried as it stands, then as script_x. The
  // second try is left out when the prefix or an opening quote is already there, and it also
  // covers a bare name that turned out to be another kind of object.
  if ((!value || (*value >> 56) != kTagScript) && !name.starts_with("script_") && !name.starts_with('"')) {
    value = TaggedValueOf(tables, "script_" + std::string(name));
  }
  if (!value || (*value >> 56) != kTagScript) return std::nullopt;
  // Taking away the tagged value of script 0 removes the tag and leaves the script's number.
  return static_cast<std::uint32_t>(*value - TaggedValue(kTagScript, 0));
}

// A value as MS code names it (its quoted name), or its digits.
std::string NameOf(const SymbolTables& tables, std::uint64_t value) {
  // The table of names is keyed by the decimal digits of the tagged value, so the number becomes
  // text before the lookup. The same digits are the result when the table or the name is absent.
  const std::string digits = std::to_string(value);
  if (!tables.dicCodeToName) return digits;
  const std::string_view name = Lookup(*tables.dicCodeToName, digits);
  return name.empty() ? digits : std::string(name);
}

std::string ScriptName(const SymbolTables& tables, std::uint32_t script) {
  return NameOf(tables, TaggedValue(kTagScript, script));
}

}  // namespace

// The header's extern declarations give these constants external linkage; without that include
// they would be private to this file, as const objects at namespace scope are by default. The
// spans point at the static arrays above.
const std::span<const CommandOption> kRefsOptions = kRefsOptionRows;
const std::span<const CommandOption> kCallsOptions = kCallsOptionRows;
const std::span<const CommandOption> kDiffOptions = kDiffOptionRows;

const char* SlotKindList() {
  return "troop, party, faction, item, scene, agent, team, quest, party_template, player, scene_prop";
}

// RunRefs takes operand 0 without a test, so this check has to pass first.
void CheckRefs(const Args& args) {
  if (!args.Operand(0)) throw UsageError{"refs needs a NAME (an object id, a \"$global\", a \"@quick string\" or a slot name)"};
  if (args.Flag("--writes") && args.Flag("--reads")) throw UsageError{"refs takes --writes or --reads, not both"};
}

void CheckCallers(const Args& args) {
  if (!args.Operand(0)) throw UsageError{args.command + " needs a SCRIPT"};
}

void CheckSlots(const Args& args) {
  const std::optional<std::string> kind = args.Operand(0);
  if (!kind) throw UsageError{std::string("slots needs a KIND (") + SlotKindList() + ")"};
  if (!SlotKindOf(*kind)) throw UsageError{"slots: " + *kind + " is no KIND (" + SlotKindList() + ")"};
}

void CheckDiff(const Args& args) {
  // --module supplies the base folder, which leaves one operand for the other side; without it
  // both folders are operands.
  const std::size_t wanted = args.module.empty() ? 2 : 1;
  if (args.operands.size() != wanted) {
    throw UsageError{"diff needs two module folders: diff BASE OTHER (or --module BASE diff OTHER)"};
  }
}

// Returns 1 for a name that nothing matches, and 0 otherwise, even when the name has no uses.
int RunRefs(const CommandContext& context) {
  const Args& args = context.args;
  const SymbolTables& tables = context.session.tables();
  const std::string name = *args.Operand(0);
  const UseFilter filter = FilterOf(args);

  std::optional<std::uint64_t> value;
  if (name.size() >= 3 && name.starts_with("\"@") && name.ends_with('"')) {
    // Cuts the opening quote, the @ and the closing quote: "@Hi you" with its quotes is 9
    // characters long, and the 6 from position 2 on are the text.
    value = QuickStringOf(args.module, std::string_view(name).substr(2, name.size() - 3));
  } else if (const std::optional<std::uint64_t> number = OperandKey(name); number && (*number >> 56) != 0) {
    value = number;  // a tagged value as TXT code writes it
  } else {
    value = TaggedValueOf(tables, name);
  }
  // Slot names are tried only when the name gave no tagged value, so an object wins over a slot of
  // the same name.
  const std::vector<std::pair<SlotKind, std::uint64_t>> slots =
      value ? std::vector<std::pair<SlotKind, std::uint64_t>>{} : SlotsNamed(tables, name);
  if (!value && slots.empty()) {
    Red(args.language, Msg(MessageId::kCliUnknownName, name));
    return 1;
  }

  // Reading and indexing the module waits until the name is known, so a mistyped name fails before
  // that work.
  const IndexedModule module = IndexLoaded(context);
  std::vector<IndexedUse> uses;
  if (value) {
    uses = UsesOfValue(module.index, *value, filter);
  } else {
    for (const auto& [kind, slot] : slots) {
      const std::vector<IndexedUse> some = Filtered(UsesOfSlot(module.index, kind, slot), filter);
      uses.insert(uses.end(), some.begin(), some.end());
    }
    // The uses of several slot kinds were appended one list after another. Without sorting, lists
    // standing in blocks 3, 7 and 3 would be counted as three blocks and block 3 read twice;
    // sorted, they count as two.
    std::sort(uses.begin(), uses.end(), [](const IndexedUse& a, const IndexedUse& b) {
      return std::tie(a.block, a.operation, a.operand) < std::tie(b.block, b.operation, b.operand);
    });
  }
  std::string out;
  const std::size_t blocks = UseLines(module, tables, uses, out);
  if (args.Flag("--plain") && value) {
    if (const std::optional<int> array = ArrayOfTag(static_cast<int>(*value >> 56))) {
      // The mask keeps the low 56 bits, which is the object's id without its tag, as plain
      // operands hold it.
      const std::vector<IndexedUse> plain =
          PlainUses(module, tables, *array, *value & ((std::uint64_t{1} << 56) - 1), filter);
      std::string plainLines;
      const std::size_t plainBlocks = UseLines(module, tables, plain, plainLines);
      out += Render(args.language, Msg(MessageId::kRefsPlainHeading, plain.size(), plainBlocks)) + "\n";
      out += plainLines;
    }
  }
  // Counts the indexed uses only; the plain-number uses have their own totals in the heading above
  // them.
  out += Render(args.language, Msg(MessageId::kRefsSummary, uses.size(), blocks)) + "\n";
  WriteStdout(out);
  return 0;
}

// The script the command's operand names, or nothing after a red line.
static std::optional<std::uint32_t> NamedScript(const Args& args, const SymbolTables& tables) {
  const std::optional<std::uint32_t> script = ScriptIdOf(tables, *args.Operand(0));
  if (!script) Red(args.language, Msg(MessageId::kCliNotAScript, *args.Operand(0)));
  return script;
}

int RunCallers(const CommandContext& context) {
  const Args& args = context.args;
  const SymbolTables& tables = context.session.tables();
  const std::optional<std::uint32_t> script = NamedScript(args, tables);
  // NamedScript has already written the red line, so nothing more is said here.
  if (!script) return 1;
  const IndexedModule module = IndexLoaded(context);
  const std::span<const IndexedUse> calls = CallersOf(module.index, *script);
  std::string out;
  const std::size_t blocks = UseLines(module, tables, calls, out);
  out += Render(args.language, Msg(MessageId::kCallersSummary, calls.size(), blocks)) + "\n";
  WriteStdout(out);
  return 0;
}

int RunCalls(const CommandContext& context) {
  const Args& args = context.args;
  const SymbolTables& tables = context.session.tables();
  const std::optional<std::uint32_t> script = NamedScript(args, tables);
  if (!script) return 1;
  // The first fallback covers an absent option, making direct callees the default. CheckDepth has
  // limited a given value to 1000, so the cast loses nothing.
  const std::uint32_t depth =
      static_cast<std::uint32_t>(OperandKey(args.Value("--depth").value_or("1")).value_or(1));
  const IndexedModule module = IndexLoaded(context);
  const std::vector<CallTreeEntry> tree = CalleesOf(module.index, *script, depth);
  // The scripts on the way down to each entry, the root first: a repeated
  // entry among them is a recursion, any other was expanded earlier.
  std::vector<std::uint32_t> path{*script};
  std::set<std::uint32_t> called;
  std::string out;
  for (const CallTreeEntry& e : tree) {
    // Cuts the path back to the callers of this entry before it is searched. With root R and
    // entries A at depth 1, B at depth 2 and C at depth 1, the path is R A B when C arrives and
    // shrinks to R. Left uncut, a script from a finished branch would pass for a recursion.
    path.resize(e.depth);
    // A set, because the summary counts distinct scripts while the tree may show one script
    // several times.
    called.insert(e.script);
    const std::string name = ScriptName(tables, e.script);
    out += std::string(2 * (e.depth - 1), ' ');
    if (!e.repeated) {
      out += name;
    } else if (std::find(path.begin(), path.end(), e.script) != path.end()) {
      out += Render(args.language, Msg(MessageId::kCallsRecursion, name));
    } else {
      out += Render(args.language, Msg(MessageId::kCallsRepeated, name));
    }
    out += '\n';
    // Added only after the search above, or each repeated entry would find itself on the path and
    // be shown as a recursion.
    path.push_back(e.script);
  }
  out += Render(args.language, Msg(MessageId::kCallsSummary, called.size())) + "\n";
  WriteStdout(out);
  return 0;
}

int RunUnused(const CommandContext& context) {
  const Args& args = context.args;
  const SymbolTables& tables = context.session.tables();
  const IndexedModule module = IndexLoaded(context);
  const UnusedIds unused = FindUnused(module.index);
  struct Group {
    MessageId heading;
    // Refers to the lists inside `unused`, which therefore has to outlive the groups.
    const std::vector<std::uint32_t>& ids;
    int tag;
    // Entry points not called from scripts are listed with their number in the heading but stay
    // out of the final total.
    bool counted;
  };
  const Group groups[] = {
      {MessageId::kUnusedScripts, unused.scriptsNeverCalled, kTagScript, true},
      {MessageId::kUnusedEntryPoints, unused.engineEntryPointsNotCalled, kTagScript, false},
      {MessageId::kUnusedStrings, unused.stringsNeverUsed, kTagString, true},
      {MessageId::kUnusedQuickStrings, unused.quickStringsNeverUsed, kTagQuickString, true},
      {MessageId::kUnusedGlobalsWrittenOnly, unused.globalsWrittenNeverRead, kTagVariable, true},
      {MessageId::kUnusedGlobalsReadOnly, unused.globalsReadNeverWritten, kTagVariable, true},
      {MessageId::kUnusedGlobalsNeverUsed, unused.globalsNeverUsed, kTagVariable, true},
  };
  std::string out;
  std::size_t total = 0;
  for (const Group& g : groups) {
    out += Render(args.language, Msg(g.heading, g.ids.size())) + "\n";
    // Ids are plain numbers within their kind; the tag is put back because NameOf looks names up
    // by tagged value.
    for (std::uint32_t id : g.ids) out += "  " + NameOf(tables, TaggedValue(g.tag, id)) + "\n";
    if (g.counted) total += g.ids.size();
  }
  out += Render(args.language, Msg(MessageId::kUnusedSummary, total)) + "\n";
  WriteStdout(out);
  return 0;
}

int RunSlots(const CommandContext& context) {
  const Args& args = context.args;
  const SymbolTables& tables = context.session.tables();
  const SlotKind kind = *SlotKindOf(*args.Operand(0));
  const IndexedModule module = IndexLoaded(context);
  const NumberNames& names = tables.slotNames[static_cast<std::size_t>(kind)];
  std::string out;
  std::size_t reads = 0, writes = 0;
  const std::vector<SlotUseCount> counts = SlotUsesOf(module.index, kind);
  for (const SlotUseCount& c : counts) {
    // A slot in use may lie past the end of the name table; it is then shown by its number in the
    // name column too.
    const std::string name = c.slot < names.size() ? names[c.slot] : std::to_string(c.slot);
    out += std::to_string(c.slot) + "\t" + name + "\t" + Render(args.language, Msg(MessageId::kSlotReads, c.reads)) +
           "\t" + Render(args.language, Msg(MessageId::kSlotWrites, c.writes)) + "\n";
    reads += c.reads;
    writes += c.writes;
    std::uint32_t last = UINT32_MAX;
    for (const IndexedUse& u : UsesOfSlot(module.index, kind, c.slot)) {
      // Names a block once for a run of uses in it: uses in blocks 4, 4 and 9 print two names.
      // This relies on the uses of one block standing together.
      if (u.block == last) continue;
      last = u.block;
      out += "\t" + module.Block(u.block).name + "\n";
    }
  }
  out += Render(args.language, Msg(MessageId::kSlotsSummary, counts.size(), reads, writes)) + "\n";
  WriteStdout(out);
  return 0;
}

namespace {

// One side of a diff, loaded on a console of its own: the two loads' many
// lines would bury the diff, so they are shown only when a load fails.
struct DiffModule {
  ModuleSession session;
  ModuleBlocks blocks;
  ModuleRecords records;

  explicit DiffModule(SessionFolders folders) : session(std::move(folders)) {}

  // Has to return true before Side is used, as blocks and records are filled only at its end. A
  // folder that does not exist and a load that fails both give false, with the reason already on
  // the console.
  bool Load(const std::string& given, Language language) {
    const std::optional<std::string> folder = ExistingFolder(given);
    if (!folder) {
      Red(language, Msg(MessageId::kCliNoSuchFolder, given));
      return false;
    }
    session.UseModuleFolder(*folder);
    Console quiet;
    quiet.MsgLineMax = 100000;
    quiet.SetLanguage(language);
    if (!session.Load(quiet)) {
      for (const ConsoleLine& l : quiet.lines()) WriteConsoleLine(l.text, l.colour);
      return false;
    }
    blocks = session.ReadLoadedBlocks();
    // Comes after the blocks are read, because the records are read with their help.
    records = ReadModuleRecords(session.loadedPath(), blocks);
    return true;
  }
  DiffSide Side() const { return {blocks, records, session.tables()}; }
};

}  // namespace

int RunDiff(const CommandContext& context) {
  const Args& args = context.args;
  const Language language = args.language;
  const std::string baseFolder = args.module.empty() ? args.operands[0] : args.module;
  // The last operand is the other module in both forms of the command: the second of two, or the
  // only one beside --module.
  const std::string otherFolder = args.operands.back();
  DiffModule base(context.session.folders()), other(context.session.folders());
  // The other module is not loaded when the base fails, so only the first failure is shown.
  if (!base.Load(baseFolder, language) || !other.Load(otherFolder, language)) return 2;
  const ModuleDiff diff = DiffModules(base.Side(), other.Side());
  // Faults do not stop the command: each is named with the folder it came from, and what could be
  // compared is still printed below.
  for (const DiffFault& f : diff.faults) {
    Red(language, Msg(MessageId::kColonJoined, f.inOther ? otherFolder : baseFolder, f.error.Describe()));
  }
  std::string out;
  if (!args.Flag("--stat")) {
    for (const BlockDiff& b : diff.blocks) {
      switch (b.kind) {
        case DiffKind::kChanged: out += b.unified; break;
        case DiffKind::kAdded: out += Render(language, Msg(MessageId::kDiffBlockAdded, b.otherName)) + "\n"; break;
        case DiffKind::kRemoved: out += Render(language, Msg(MessageId::kDiffBlockRemoved, b.baseName)) + "\n"; break;
      }
      // A unified text may end without a newline, and the next entry would then run on in the same
      // line.
      if (!out.empty() && out.back() != '\n') out += '\n';
    }
    const auto& rows = ObjectFileRows();
    for (const RecordDiff& r : diff.records) {
      // A file number outside the table gives an empty file name instead of an access past its
      // end.
      const std::string file = r.file < rows.size() ? std::string(rows[r.file].fileName) : std::string();
      const MessageId id = r.kind == DiffKind::kChanged ? MessageId::kDiffRecordChanged
                           : r.kind == DiffKind::kAdded ? MessageId::kDiffRecordAdded
                                                        : MessageId::kDiffRecordRemoved;
      out += Render(language, Msg(id, file, r.name)) + "\n";
    }
  } else {
    for (const Message& line : DiffFileLines(diff)) out += Render(language, line) + "\n";
  }
  out += Render(language, DiffSummaryLine(diff.total)) + "\n";
  WriteStdout(out);
  // Faults come before the result of the comparison, so a diff that could not cover everything
  // gives 2 and is not taken for a plain same or different.
  if (!diff.faults.empty()) return 2;
  return diff.total.Any() ? 1 : 0;
}

}  // namespace torvane
