#include "translate/number_explain.h"

#include <cstdint>
#include <exception>

#include "moddata/symbol_tables.h"
#include "moddata/txt_block.h"
#include "support/decimal_text.h"
#include "support/text_util.h"
#include "translate/decimal_form.h"
#include "translate/operand_rules.h"

namespace torvane {

namespace {

// Every text a tooltip shows stands here, so that another language of the
// interface replaces them in one place. The sentences are put together as
// "<operation> 的第<k>个参数" and the like below.
namespace tip {
constexpr const char* kOpcode = "操作码";
constexpr const char* kOperation = "操作 ";
constexpr const char* kFlags = "标志：";
constexpr const char* kNoFlags = "无";
constexpr const char* kIs = "：";
constexpr const char* kNoName = "载入的数据里没有它的名字";
constexpr const char* kComma = "，";
constexpr const char* kName = "名字：";
constexpr const char* kId = "，编号 ";
constexpr const char* kPlainNumber = "普通数字";
constexpr const char* kNotANumber = "不是数字：原样照抄";
constexpr const char* kCountOf = " 的参数个数";
constexpr const char* kOperandOf = " 的第";
constexpr const char* kOperandOfEnd = "个参数";
constexpr const char* kLeadingCount = "操作条数：读时跳过，不作检查";
constexpr const char* kStopsHere = "编译到这里就会停下：";
constexpr const char* kNotRead = "读不到这里：编译停在第";
constexpr const char* kNotReadEnd = "个数据，";
// Why the block stops.
constexpr const char* kOpcodeNotNumber = "操作码不是整数";
constexpr const char* kOpcodeTooLong = "操作码太长，无法解释";
constexpr const char* kAbove3000 = "操作号超过3000";
constexpr const char* kNoCount = "操作码之后缺少参数个数";
constexpr const char* kCountNotNumber = "参数个数不是整数";
constexpr const char* kNothingFollows = "后面没有数据了";
constexpr const char* kOnlyLeft = "后面只剩";
constexpr const char* kOnlyLeftEnd = "个数据";
// What an operand rule writes for a number, as "<kind><what MS code holds>".
constexpr const char* kScript = "脚本：";
constexpr const char* kSlot = "槽位：";
constexpr const char* kObject = "对象：";
constexpr const char* kPosRegister = "位置寄存器：";
constexpr const char* kStrRegister = "字符串寄存器：";
constexpr const char* kPresentation = "界面：";
constexpr const char* kColour = "颜色：";
constexpr const char* kScene = "场景：";
}  // namespace tip

const char* RuleKind(OperandRule rule) {
  switch (rule) {
    case OperandRule::kScript: return tip::kScript;
    case OperandRule::kSlot: return tip::kSlot;
    case OperandRule::kObject: return tip::kObject;
    case OperandRule::kPos: return tip::kPosRegister;
    case OperandRule::kStr: return tip::kStrRegister;
    case OperandRule::kPresentation: return tip::kPresentation;
    case OperandRule::kColour: return tip::kColour;
    case OperandRule::kScene: return tip::kScene;
    case OperandRule::kNone: break;
  }
  return "";
}

// Longer numbers exceed 64 bits many times over; they are not decoded.
constexpr std::size_t kLongestExplained = 64;

std::string_view WithoutLeadingZeros(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return digits;
}

// A small decimal text (at most a few digits) as an int.
int SmallValue(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// The flags as the tooltip names them: the prefix without its last "|".
std::string FlagNames(TxtFlags flags) {
  const std::string_view prefix = FlagPrefix(flags);
  return std::string(prefix.substr(0, prefix.empty() ? 0 : prefix.size() - 1));
}

const char* WhyOpcodeStops(OpcodeFault fault) {
  switch (fault) {
    case OpcodeFault::kNotANumber: return tip::kOpcodeNotNumber;
    case OpcodeFault::kTooLong: return tip::kOpcodeTooLong;
    case OpcodeFault::kAboveLimit: return tip::kAbove3000;
    case OpcodeFault::kNone: break;
  }
  return "";
}

// The operation's name in the tables, or empty where OpNames holds only its
// number (no such operation, or nothing loaded).
std::string_view OpName(const SymbolTables& tables, int number) {
  if (number < 0 || static_cast<std::size_t>(number) >= tables.OpNames.size()) return {};
  const std::string& name = tables.OpNames[static_cast<std::size_t>(number)];
  return name == std::to_string(number) ? std::string_view{} : std::string_view(name);
}

std::string DescribeOpcode(std::string_view token, const TxtOpcode& op, const SymbolTables& tables) {
  const std::string_view name = OpName(tables, op.number);
  std::string text;
  if (!op.viaHex) {
    text = std::string(tip::kOpcode) + " " + std::to_string(op.number);
    text += name.empty() ? "\n" + std::string(tip::kNoName) : tip::kIs + std::string(name);
    return text;
  }
  const std::string flags = FlagNames(op.flags);
  text = std::string(tip::kOpcode) + " " + std::string(token) + " = 0x" + Str10to16(WithoutLeadingZeros(token));
  text += "\n" + std::string(tip::kFlags) + (flags.empty() ? std::string(tip::kNoFlags) : flags);
  text += "\n" + std::string(tip::kOperation) + std::to_string(op.number);
  text += name.empty() ? tip::kComma + std::string(tip::kNoName) : tip::kIs + std::string(name);
  return text;
}

// How the lines of an operation's count and operands name it: as MS code
// writes it where the name is known.
std::string OperationLabel(const TxtOpcode& op, const SymbolTables& tables) {
  const std::string_view name = OpName(tables, op.number);
  std::string label(FlagPrefix(op.flags));
  if (name.empty()) return label + tip::kOperation + std::to_string(op.number);
  return label + std::string(name);
}

// The operand's tag and id where it has them, then what MS code writes for
// it: the name dicCodeToName gives, what the operand rule of its place
// writes, or why it stays as it is.
std::string DescribeOperand(std::string_view token, int opcode, std::size_t k, const SymbolTables& tables) {
  const OperandName named = NameOperand(tables, opcode, k, token);
  const std::string_view name = named.dictionaryName;
  // What the translator writes, where it is more than the token itself.
  auto written = [&]() -> std::string {
    std::string text;
    if (!name.empty()) text = tip::kName + std::string(name);
    if (named.ruleNamed) text += (text.empty() ? "" : "\n") + std::string(RuleKind(named.rule)) + named.ms;
    return text;
  };
  if (!IsAllDigits(token)) {
    if (std::string text = written(); !text.empty()) return text;
    return ReadDecimalForm(token, /*allowExponent=*/false).numeric ? tip::kPlainNumber : tip::kNotANumber;
  }
  // The tag is what stands above the low 56 bits, that is above the last 14
  // hexadecimal digits; the value stays text throughout.
  const std::string_view d = WithoutLeadingZeros(token);
  const std::string hex = d.size() < 17 || d.size() > kLongestExplained ? std::string() : Str10to16(d);
  int tag = 0;
  if (hex.size() > 14 && hex.size() <= 16) tag = SmallValue(Str16to10(std::string_view(hex).substr(0, hex.size() - 14)));
  std::string text = written();
  if (tag < 1 || tag > 25) return text.empty() ? std::string(tip::kPlainNumber) : text;
  const OperandTag& info = OperandTagInfo(tag);
  return std::string(info.vocabName) + "（" + std::to_string(tag) + "）" + tip::kId +
         Str16to10(std::string_view(hex).substr(hex.size() - 14)) + "\n" + (text.empty() ? std::string(tip::kNoName) : text);
}

std::optional<TxtTokenMeaning> Explain(std::string_view text, std::size_t at, const SymbolTables& tables,
                                       bool isCodeNum) {
  using Role = TxtTokenMeaning::Role;
  TxtBlockReader reader(text, isCodeNum, kLongestExplained);
  auto on = [&](std::string_view token) {
    if (token.data() == nullptr) return false;
    const std::size_t start = static_cast<std::size_t>(token.data() - text.data());
    return at >= start && at < start + token.size();
  };
  auto meaning = [](std::string_view token, Role role, std::string what, bool stops = false) {
    return TxtTokenMeaning{std::string(token), std::move(what), role, stops};
  };
  auto stopsHere = [](const char* why) { return "\n" + std::string(tip::kStopsHere) + why; };
  // The hovered token when the walk stops before it.
  auto notRead = [&](const char* why) {
    std::size_t b = at, e = at;
    while (b > 0 && text[b - 1] != ' ') --b;
    while (e < text.size() && text[e] != ' ') ++e;
    return meaning(text.substr(b, e - b), Role::kNotRead,
                   tip::kNotRead + std::to_string(reader.position()) + tip::kNotReadEnd + why);
  };

  if (on(reader.leadingCount())) return meaning(reader.leadingCount(), Role::kLeadingCount, tip::kLeadingCount);
  TxtOperation op;
  while (!reader.AtEnd()) {
    const TxtFault fault = reader.ReadOperation(op);
    const bool opcodeFault = fault == TxtFault::kOpcodeNotANumber || fault == TxtFault::kOpcodeTooLong ||
                             fault == TxtFault::kOpcodeAboveLimit;
    if (on(op.opcodeToken)) {
      std::string what = opcodeFault && !op.opcode.viaHex ? std::string(tip::kOpcode)
                                                          : DescribeOpcode(op.opcodeToken, op.opcode, tables);
      if (fault == TxtFault::kOpcodeTooLong) {
        // Not decoded: whether the block stops here is not known.
        return meaning(op.opcodeToken, Role::kUndecoded, what + "\n" + WhyOpcodeStops(op.opcode.fault));
      }
      if (opcodeFault) {
        what += stopsHere(WhyOpcodeStops(op.opcode.fault));
      } else if (fault == TxtFault::kNoCount) {
        what += stopsHere(tip::kNoCount);
      }
      return meaning(op.opcodeToken, Role::kOpcode, std::move(what), opcodeFault || fault == TxtFault::kNoCount);
    }
    if (fault == TxtFault::kOpcodeTooLong || fault == TxtFault::kNoCount) return std::nullopt;
    if (opcodeFault) return notRead(WhyOpcodeStops(op.opcode.fault));

    const std::string label = OperationLabel(op.opcode, tables);
    const bool onCount = on(op.countToken);
    if (fault == TxtFault::kCountNotANumber) {
      if (onCount) return meaning(op.countToken, Role::kCount, label + tip::kCountOf + stopsHere(tip::kCountNotNumber), true);
      return notRead(tip::kCountNotNumber);
    }
    if (onCount) {
      std::string what = label + tip::kCountOf + tip::kIs + std::string(WithoutLeadingZeros(op.countToken));
      const std::size_t left = reader.Remaining();
      if (op.wanted > left) {
        const std::string why = left == 0 ? std::string(tip::kNothingFollows)
                                          : tip::kOnlyLeft + std::to_string(left) + tip::kOnlyLeftEnd;
        what += stopsHere(why.c_str());
      }
      return meaning(op.countToken, Role::kCount, std::move(what), op.wanted > left);
    }
    std::string_view token;
    for (std::size_t k = 1; k <= op.wanted && reader.NextOperand(token); ++k) {
      if (on(token)) {
        TxtTokenMeaning m = meaning(token, Role::kOperand,
                       label + tip::kOperandOf + std::to_string(k) + tip::kOperandOfEnd + "\n" + DescribeOperand(token, op.opcode.number, k, tables));
        m.opcode = op.opcode.number;
        m.operand = k;
        return m;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<TxtTokenMeaning> ExplainTxtToken(std::string_view source, std::size_t offset,
                                               const SymbolTables& tables, bool isCodeNum) {
  if (offset >= source.size() || BreakWidth(source, offset) != 0 || source[offset] == ' ') return std::nullopt;
  try {
    // Line breaks are deleted, not read as blanks, so a number may run on
    // across one.
    const TxtBlockText block(source);
    return Explain(block.text(), block.TextOffset(offset), tables, isCodeNum);
  } catch (const std::exception&) {
    // A tooltip is no place for an error report; the translation shows it.
    return std::nullopt;
  }
}

}  // namespace torvane
