#include "translate/txt_to_ms.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "moddata/symbol_tables.h"
#include "moddata/txt_block.h"
#include "support/console.h"
#include "support/decimal_text.h"
#include "support/text_util.h"
#include "translate/decimal_form.h"
#include "translate/lookup_memo.h"
#include "translate/text_writer.h"

namespace torvane {

namespace {

// What an operand rule does to operand 1, 2 or 3 of an operation.
enum class Rule : std::uint8_t {
  kNone,
  kScript,        // a plain script number becomes its script_ name
  kSlot,          // a slot number becomes its slot name
  kObject,        // a plain object number becomes the object's name
  kPos,           // a position register: "pos" in front
  kStr,           // a string register: "s" in front
  kPresentation,  // a plain presentation number becomes its name
  kColour,        // a colour becomes 0x hexadecimal
  kScene,         // a plain scene number becomes its name
};

struct OpRules {
  std::array<Rule, 4> at{};  // indexed by operand number 1..3
  int slotKind = -1;         // 0..10 for the slot operations
};

using RuleTable = std::array<OpRules, kMaxOpcode + 1>;

RuleTable BuildRules() {
  RuleTable t{};
  auto set = [&t](int lo, int hi, int operand, Rule rule) {
    for (int op = lo; op <= hi; ++op) t[op].at[operand] = rule;
  };
  set(1, 1, 1, Rule::kScript);
  for (int x = 0; x <= 10; ++x) {
    // set, equal and greater-or-equal name the object first and the slot
    // second; get writes its destination first.
    for (int base : {500, 540, 560}) {
      t[base + x].at[1] = Rule::kObject;
      t[base + x].at[2] = Rule::kSlot;
      t[base + x].slotKind = x;
    }
    t[520 + x].at[2] = Rule::kObject;
    t[520 + x].at[3] = Rule::kSlot;
    t[520 + x].slotKind = x;
  }
  set(75, 75, 1, Rule::kPos);
  for (int op : {599, 716, 717, 792, 793}) set(op, op, 2, Rule::kPos);
  set(726, 728, 2, Rule::kPos);
  set(735, 737, 2, Rule::kPos);
  set(740, 743, 2, Rule::kPos);
  for (int op : {701, 702, 738, 739, 791}) set(op, op, 1, Rule::kPos);
  set(720, 725, 1, Rule::kPos);
  set(729, 731, 1, Rule::kPos);
  set(744, 746, 1, Rule::kPos);
  for (int op : {700, 707, 714, 718, 719, 750}) {
    set(op, op, 1, Rule::kPos);
    set(op, op, 2, Rule::kPos);
  }
  for (int op : {705, 715}) {
    set(op, op, 2, Rule::kPos);
    set(op, op, 3, Rule::kPos);
  }
  set(710, 713, 2, Rule::kPos);
  set(710, 713, 3, Rule::kPos);
  for (int op : {900, 901, 903}) set(op, op, 1, Rule::kPresentation);
  set(1104, 1106, 2, Rule::kColour);
  set(1910, 1910, 1, Rule::kScene);
  set(2318, 2355, 1, Rule::kStr);
  return t;
}

const RuleTable& Rules() {
  static const RuleTable table = BuildRules();
  return table;
}

struct SlotKind {
  SlotSection slots;
  int objects;  // an ObjectArray, or -1 where the kind has none
};

constexpr SlotKind kSlotKinds[11] = {
    {TroopSlotNames, TroopNames},
    {PartySlotNames, PartyNames},
    {FactionSlotNames, FactionNames},
    {SceneSlotNames, SceneNames},
    {PartyTemplateSlotNames, PartyTemplateNames},
    {AgentSlotNames, -1},
    {QuestSlotNames, QuestNames},
    {ItemSlotNames, ItemNames},
    {PlayerSlotNames, -1},
    {TeamSlotNames, -1},
    {ScenePropSlotNames, ScenePropNames},
};

bool IsBlockClose(int op) { return op == 3 || op == 5; }
bool IsBlockOpen(int op) {
  switch (op) {
    case 4: case 5: case 6: case 7: case 11: case 12: case 16: case 17: return true;
    default: return false;
  }
}

// Deeper nesting is still counted but no longer indented further, so a block
// of nothing but try_begin stays linear in size.
constexpr int kMaxIndentLevel = 100;

// A token as the failure line shows it: control characters made visible and
// a long token cut after 40 characters.
std::string ShownToken(std::string_view token) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  int chars = 0;
  for (std::size_t i = 0; i < token.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(token[i]);
    if (StartsChar(token[i])) {
      if (chars == 40) {
        shown += "…";
        break;
      }
      ++chars;
    }
    if (c < 0x20 || c == 0x7F) {
      shown += "\\x";
      shown += kHex[c >> 4];
      shown += kHex[c & 15];
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

// A malformed operation: what is wrong, and the token that shows it.
struct Fault {
  std::string what;
  std::string_view token;
  int position = 0;  // 1-based, over all tokens
};

class Translator {
 public:
  Translator(const SymbolTables& tables, const TranslateOptions& options, std::size_t textSize)
      : tables_(tables),
        options_(options),
        names_(*tables.dicCodeToName, textSize / 16),
        rules_(Rules()) {}

  // Translates every operation of `text` into `out`; false with `fault` set
  // at the first malformed operation.
  bool Run(std::string_view text, TextWriter& out, int& lines, Fault& fault) {
    TxtBlockReader reader(text, options_.IsCodeNum);
    TxtOperation op;
    int level = 0;
    while (!reader.AtEnd()) {
      switch (reader.ReadOperation(op)) {
        case TxtFault::kNone:
          break;
        case TxtFault::kOpcodeNotANumber:
          fault = {"操作码不是数字", op.opcodeToken, op.opcodePosition};
          return false;
        case TxtFault::kOpcodeTooLong:
        case TxtFault::kOpcodeAboveLimit:
          fault = {"操作码超过3000", op.opcodeToken, op.opcodePosition};
          return false;
        case TxtFault::kNoCount:
          fault = {"操作码之后缺少参数个数", op.opcodeToken, op.opcodePosition};
          return false;
        case TxtFault::kCountNotANumber:
          fault = {"参数个数不是数字", op.countToken, op.countPosition};
          return false;
        case TxtFault::kTooFewOperands:
          fault = {"参数个数超过剩余的数据", op.countToken, op.countPosition};
          return false;
      }
      const int number = op.opcode.number;
      if (IsBlockClose(number)) level = std::max(level - 1, 0);
      out.append(4 * static_cast<std::size_t>(std::min(level, kMaxIndentLevel)), ' ');
      out += '(';
      out += FlagPrefix(op.opcode.flags);
      out += OpName(number);

      // The loop ends with the tokens, however many the count asks for.
      const OpRules& rules = rules_[number];
      std::string_view token;
      for (std::size_t k = 1; k <= op.wanted; ++k) {
        if (!reader.NextOperand(token)) {
          fault = {"参数个数超过剩余的数据", op.countToken, op.countPosition};
          return false;
        }
        std::string_view operand = token;
        if (const std::string_view name = names_.Find(token); name.data() != nullptr) operand = name;
        out += ',';
        if (k <= 3 && rules.at[k] != Rule::kNone) {
          AppendRuled(rules.at[k], rules.slotKind, operand, out);
        } else {
          out += operand;
        }
      }
      out += "),\r\n";
      ++lines;
      if (IsBlockOpen(number)) ++level;
    }
    return true;
  }

 private:
  std::string_view OpName(int op) const {
    if (static_cast<std::size_t>(op) < tables_.OpNames.size()) return tables_.OpNames[op];
    scratch_ = std::to_string(op);
    return scratch_;
  }

  void AppendRuled(Rule rule, int slotKind, std::string_view text, TextWriter& out) const {
    // Nearly every operand under a rule is a number of a few digits (a slot,
    // an object's number) or a name already put in its place: such a number
    // is read here, as the general reading would read it.
    std::size_t value = 0;
    const bool plain = ReadFewDigits(text, value);
    const DecimalForm form = plain ? DecimalForm{true, false, true, text} : ReadDecimalForm(text, /*allowExponent=*/false);
    auto indexBelow = [&](std::size_t limit) -> std::optional<std::size_t> {
      if (!plain) return SmallIndex(form, limit);
      if (value < limit) return value;
      return std::nullopt;
    };
    auto fromArray = [&](const std::vector<std::string>& names) {
      if (auto i = indexBelow(names.size())) {
        out += names[*i];
      } else {
        out += text;
      }
    };
    switch (rule) {
      case Rule::kNone:
        out += text;
        return;
      case Rule::kPos:
        if (form.numeric) out += "pos";
        out += text;
        return;
      case Rule::kStr:
        if (form.numeric) out += 's';
        out += text;
        return;
      case Rule::kScript:
        fromArray(tables_.objectNames[ScriptNames]);
        return;
      case Rule::kPresentation:
        fromArray(tables_.objectNames[PresentationNames]);
        return;
      case Rule::kScene:
        fromArray(tables_.objectNames[SceneNames]);
        return;
      case Rule::kSlot: {
        // Slot 1024 stays a number, although the tables reach it.
        const NumberNames& names = tables_.slotNames[kSlotKinds[slotKind].slots];
        if (auto i = indexBelow(std::min<std::size_t>(kMaxSlot, names.size()))) {
          out += names[*i];
        } else {
          out += text;
        }
        return;
      }
      case Rule::kObject: {
        const int array = kSlotKinds[slotKind].objects;
        if (array < 0) {
          out += text;
        } else {
          fromArray(tables_.objectNames[array]);
        }
        return;
      }
      case Rule::kColour: {
        if (form.numeric && !form.negative && form.integral && form.digits.size() <= kMaxConvertibleLength) {
          const std::string hex = Str10to16(form.digits, options_.messageBox);
          out += "0x";
          out += hex;
        } else {
          out += text;
        }
        return;
      }
    }
  }

  const SymbolTables& tables_;
  const TranslateOptions& options_;
  LookupMemo names_;  // dicCodeToName
  const RuleTable& rules_;
  mutable std::string scratch_;
};

// The block's first token, where the tokens after it are exactly that many
// whole operations: a script copied from scripts.txt with its operation
// count in front.
std::optional<std::size_t> LeadingCount(std::string_view text) {
  TxtBlockReader reader(text, /*isCodeNum=*/true);
  const std::string_view count = reader.leadingCount();
  if (!IsAllDigits(count)) return std::nullopt;
  // Past nine digits no block of this size holds that many operations.
  const std::string_view digits = count.substr(std::min(count.find_first_not_of('0'), count.size()));
  if (digits.size() > 9) return std::nullopt;
  std::size_t expected = 0;
  for (char c : digits) expected = expected * 10 + static_cast<std::size_t>(c - '0');
  std::size_t operations = 0;
  TxtOperation op;
  std::string_view operand;
  while (!reader.AtEnd()) {
    if (reader.ReadOperation(op) != TxtFault::kNone) return std::nullopt;
    for (std::size_t k = 0; k < op.wanted; ++k) {
      if (!reader.NextOperand(operand)) return std::nullopt;
    }
    if (++operations > expected) return std::nullopt;
  }
  if (operations != expected) return std::nullopt;
  return expected;
}

}  // namespace

Translation TxtToMs(std::string_view source, const SymbolTables& tables,
                    const TranslateOptions& options, Console& console) {
  return RunTranslation(tables, console, [&](Translation& result) {
    const TxtBlockText block(source);
    const std::string_view text = block.text();
    if (text.find(' ') == std::string_view::npos) {
      console.PrintMsg("无可用TXT代码。", kRed);
      return;
    }

    const std::uint32_t start = PrintCompileStart(options, console);

    std::string out;
    int lines = 0;
    Fault fault;
    Translator translator(tables, options, text.size());
    // MS code of a block runs to about 1.4 times its TXT code.
    TextWriter writer(out, text.size() + text.size() / 2 + 64, &options.spillOutput);
    const bool ok = translator.Run(text, writer, lines, fault);
    writer.Finish();
    if (!ok) {
      console.PrintMsg("编译失败！" + fault.what + "：第" + std::to_string(fault.position) + "个数据“" +
                           ShownToken(fault.token) + "”",
                       kRed);
      result.faultToken = fault.position;
      block.SourceSpan(fault.token, result.faultOffset, result.faultLength);
      // The usual cause of a failure far into a script: its count read as
      // an opcode. The translation stays as it is; the user is told the way.
      if (const auto count = options.IsCodeNum ? std::nullopt : LeadingCount(text)) {
        console.PrintMsg("这段TXT码的第一个数据似乎是它的操作条数（后面正好有" + std::to_string(*count) + "条操作）；" +
                             options.countSwitchHint + "就按条数读它。",
                         kYellow);
      }
      return;
    }

    if (lines == 0) {
      console.PrintMsg("没有可编译的txt代码！", kRed);
      return;
    }
    PrintCompileSuccess(static_cast<std::size_t>(lines), "条txt代码", start, options, console);
    result.text = std::move(out);
  });
}

}  // namespace torvane
