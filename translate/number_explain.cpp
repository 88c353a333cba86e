#include "translate/number_explain.h"

#include <cstdint>
#include <exception>

#include "moddata/symbol_tables.h"
#include "support/decimal_text.h"
#include "translate/decimal_form.h"
#include "translate/txt_tokens.h"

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
}  // namespace tip

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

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

// An opcode token split as the translator splits it: below 3000 the number
// itself; from 3000 on, through its hexadecimal form, the flags in the first
// digit and the operation number in the last five.
struct Opcode {
  const char* fault = nullptr;  // why the translator stops here, if it does
  int number = 0;
  std::string flags;  // "this_or_next|neg", "neg", "this_or_next" or empty
  std::string hex;    // empty below 3000
  bool unread = false;  // too long to decode; the walk cannot go on
};

Opcode DecodeOpcode(std::string_view token) {
  Opcode op;
  if (!IsAllDigits(token)) {
    op.fault = tip::kOpcodeNotNumber;
    return op;
  }
  const std::string_view d = WithoutLeadingZeros(token);
  if (d.size() < 4 || (d.size() == 4 && d < "3000")) {
    op.number = SmallValue(d);
    return op;
  }
  // The conversion takes time growing with the square of the length; a
  // hover must not wait for a number no opcode can be.
  if (d.size() > kLongestExplained) {
    op.fault = tip::kOpcodeTooLong;
    op.unread = true;
    return op;
  }
  op.hex = Str10to16(d);
  switch (op.hex.front()) {
    case 'C': op.flags = "this_or_next|neg"; break;
    case '8': op.flags = "neg"; break;
    case '4': op.flags = "this_or_next"; break;
    default: break;
  }
  const std::string_view hex = op.hex;
  op.number = SmallValue(Str16to10(hex.size() > 5 ? hex.substr(hex.size() - 5) : hex));
  if (op.number > kMaxOpcode) op.fault = tip::kAbove3000;
  return op;
}

// The operation's name in the tables, or empty where OpNames holds only its
// number (no such operation, or nothing loaded).
std::string_view OpName(const SymbolTables& tables, int number) {
  if (number < 0 || static_cast<std::size_t>(number) >= tables.OpNames.size()) return {};
  const std::string& name = tables.OpNames[static_cast<std::size_t>(number)];
  return name == std::to_string(number) ? std::string_view{} : std::string_view(name);
}

std::string DescribeOpcode(std::string_view token, const Opcode& op, const SymbolTables& tables) {
  const std::string_view name = OpName(tables, op.number);
  std::string text;
  if (op.hex.empty()) {
    text = std::string(tip::kOpcode) + " " + std::to_string(op.number);
    text += name.empty() ? "\n" + std::string(tip::kNoName) : tip::kIs + std::string(name);
    return text;
  }
  text = std::string(tip::kOpcode) + " " + std::string(token) + " = 0x" + op.hex;
  text += "\n" + std::string(tip::kFlags) + (op.flags.empty() ? std::string(tip::kNoFlags) : op.flags);
  text += "\n" + std::string(tip::kOperation) + std::to_string(op.number);
  text += name.empty() ? tip::kComma + std::string(tip::kNoName) : tip::kIs + std::string(name);
  return text;
}

// How the lines of an operation's count and operands name it: as MS code
// writes it where the name is known.
std::string OperationLabel(const Opcode& op, const SymbolTables& tables) {
  const std::string_view name = OpName(tables, op.number);
  std::string label = op.flags.empty() ? std::string() : op.flags + "|";
  if (name.empty()) return label + tip::kOperation + std::to_string(op.number);
  return label + std::string(name);
}

std::string DescribeOperand(std::string_view token, const SymbolTables& tables) {
  std::string_view name;
  if (tables.dicCodeToName) {
    if (const auto it = tables.dicCodeToName->find(token); it != tables.dicCodeToName->end()) name = it->second;
  }
  if (!IsAllDigits(token)) {
    if (!name.empty()) return tip::kName + std::string(name);
    return ReadDecimalForm(token, /*allowExponent=*/false).numeric ? tip::kPlainNumber : tip::kNotANumber;
  }
  // The tag is what stands above the low 56 bits, that is above the last 14
  // hexadecimal digits; the value stays text throughout.
  const std::string_view d = WithoutLeadingZeros(token);
  const std::string hex = d.size() < 17 || d.size() > kLongestExplained ? std::string() : Str10to16(d);
  int tag = 0;
  if (hex.size() > 14 && hex.size() <= 16) tag = SmallValue(Str16to10(std::string_view(hex).substr(0, hex.size() - 14)));
  if (tag < 1 || tag > 25) return name.empty() ? std::string(tip::kPlainNumber) : tip::kName + std::string(name);
  const OperandTag& info = OperandTagInfo(tag);
  std::string text = std::string(info.vocabName) + "（" + std::to_string(tag) + "）" + tip::kId +
                     Str16to10(std::string_view(hex).substr(hex.size() - 14));
  text += "\n" + (name.empty() ? std::string(tip::kNoName) : tip::kName + std::string(name));
  return text;
}

std::optional<TxtTokenMeaning> Explain(std::string_view text, std::size_t at, const SymbolTables& tables,
                                       bool isCodeNum) {
  TxtTokenReader tokens(text);
  std::string_view token;
  auto next = [&] {
    token = tokens.Next();
    const std::size_t start = static_cast<std::size_t>(token.data() - text.data());
    return at >= start && at < start + token.size();
  };
  auto meaning = [&](std::string what) { return TxtTokenMeaning{std::string(token), std::move(what)}; };
  auto stopsHere = [](const char* why) { return "\n" + std::string(tip::kStopsHere) + why; };
  // The hovered token when the walk stops before it.
  auto notRead = [&](const char* why) {
    std::size_t b = at, e = at;
    while (b > 0 && text[b - 1] != ' ') --b;
    while (e < text.size() && text[e] != ' ') ++e;
    return TxtTokenMeaning{std::string(text.substr(b, e - b)),
                           tip::kNotRead + std::to_string(tokens.position()) + tip::kNotReadEnd + why};
  };

  if (isCodeNum && next()) return meaning(tip::kLeadingCount);
  while (!tokens.AtEnd()) {
    const bool onOpcode = next();
    const Opcode op = DecodeOpcode(token);
    if (onOpcode) {
      std::string what = op.fault && op.hex.empty() ? std::string(tip::kOpcode) : DescribeOpcode(token, op, tables);
      if (op.unread) {
        what += "\n" + std::string(op.fault);
      } else if (op.fault) {
        what += stopsHere(op.fault);
      } else if (tokens.AtEnd()) {
        what += stopsHere(tip::kNoCount);
      }
      return meaning(std::move(what));
    }
    if (op.unread) return std::nullopt;
    if (op.fault) return notRead(op.fault);
    if (tokens.AtEnd()) return std::nullopt;

    const std::string label = OperationLabel(op, tables);
    const bool onCount = next();
    if (!IsAllDigits(token)) {
      if (onCount) return meaning(label + tip::kCountOf + stopsHere(tip::kCountNotNumber));
      return notRead(tip::kCountNotNumber);
    }
    // "0" and "00" alike ask for nothing; a count of many digits asks for
    // more than any text holds.
    std::size_t wanted = 0;
    for (char c : token) wanted = wanted > (SIZE_MAX - 9) / 10 ? SIZE_MAX : wanted * 10 + static_cast<std::size_t>(c - '0');
    if (onCount) {
      std::string what = label + tip::kCountOf + tip::kIs + std::string(WithoutLeadingZeros(token));
      if (const std::size_t left = tokens.Remaining(); wanted > left) {
        const std::string why = left == 0 ? std::string(tip::kNothingFollows)
                                          : tip::kOnlyLeft + std::to_string(left) + tip::kOnlyLeftEnd;
        what += stopsHere(why.c_str());
      }
      return meaning(std::move(what));
    }
    for (std::size_t k = 1; k <= wanted && !tokens.AtEnd(); ++k) {
      if (next()) {
        return meaning(label + tip::kOperandOf + std::to_string(k) + tip::kOperandOfEnd + "\n" + DescribeOperand(token, tables));
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<TxtTokenMeaning> ExplainTxtToken(std::string_view source, std::size_t offset,
                                               const SymbolTables& tables, bool isCodeNum) {
  if (offset >= source.size() || IsBreak(source[offset]) || source[offset] == ' ') return std::nullopt;
  try {
    // Line breaks are deleted, not read as blanks, so a number may run on
    // across one.
    std::string joined;
    std::string_view text = source;
    std::size_t at = offset;
    if (source.find_first_of("\r\n") != std::string_view::npos) {
      joined.reserve(source.size());
      for (std::size_t i = 0; i < source.size(); ++i) {
        if (IsBreak(source[i])) {
          if (i < offset) --at;
        } else {
          joined += source[i];
        }
      }
      text = joined;
    }
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    text = text.substr(first, last - first + 1);
    return Explain(text, at - first, tables, isCodeNum);
  } catch (const std::exception&) {
    // A tooltip is no place for an error report; the translation shows it.
    return std::nullopt;
  }
}

}  // namespace torvane
