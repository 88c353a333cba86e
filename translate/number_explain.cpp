#include "translate/number_explain.h"

#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "moddata/symbol_tables.h"
#include "moddata/txt_block.h"
#include "support/decimal_text.h"
#include "support/messages.h"
#include "support/text_util.h"
#include "translate/decimal_form.h"
#include "translate/operand_rules.h"

namespace torvane {

namespace {

using Id = MessageId;

// A tooltip of several lines, each a message of its own.
Message Lines(std::vector<Message> lines) { return JoinMessages(Id::kTipLines, std::move(lines)); }

// What an operand rule writes for a number, as "<kind>：<what MS code holds>".
MessageId RuleKind(OperandRule rule) {
  switch (rule) {
    case OperandRule::kScript: return Id::kTipScript;
    case OperandRule::kSlot: return Id::kTipSlot;
    case OperandRule::kObject: return Id::kTipObject;
    case OperandRule::kPos: return Id::kTipPositionRegister;
    case OperandRule::kStr: return Id::kTipStringRegister;
    case OperandRule::kPresentation: return Id::kTipPresentation;
    case OperandRule::kColour: return Id::kTipColour;
    case OperandRule::kScene: return Id::kTipScene;
    case OperandRule::kNone: break;
  }
  return Id::kVerbatim;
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

Message WhyOpcodeStops(OpcodeFault fault) {
  switch (fault) {
    case OpcodeFault::kNotANumber: return Msg(Id::kTipOpcodeNotWhole);
    case OpcodeFault::kTooLong: return Msg(Id::kTipOpcodeTooLong);
    case OpcodeFault::kAboveLimit: return Msg(Id::kTipOpcodeAbove3000);
    case OpcodeFault::kNone: break;
  }
  return {};
}

// The operation's name in the tables, or empty where OpNames holds only its
// number (no such operation, or nothing loaded).
std::string_view OpName(const SymbolTables& tables, int number) {
  if (number < 0 || static_cast<std::size_t>(number) >= tables.OpNames.size()) return {};
  const std::string& name = tables.OpNames[static_cast<std::size_t>(number)];
  return name == std::to_string(number) ? std::string_view{} : std::string_view(name);
}

std::vector<Message> DescribeOpcode(std::string_view token, const TxtOpcode& op, const SymbolTables& tables) {
  const std::string_view name = OpName(tables, op.number);
  if (!op.viaHex) {
    if (name.empty()) return {Msg(Id::kTipOpcode, op.number), Msg(Id::kTipNotNamed)};
    return {Msg(Id::kTipOpcodeNamed, op.number, name)};
  }
  const std::string flags = FlagNames(op.flags);
  return {Msg(Id::kTipOpcodeHex, token, Str10to16(WithoutLeadingZeros(token))),
          flags.empty() ? Msg(Id::kTipFlagsNone) : Msg(Id::kTipFlags, flags),
          name.empty() ? Msg(Id::kCommaJoined, Msg(Id::kTipOperation, op.number), Msg(Id::kTipNotNamed))
                       : Msg(Id::kTipOperationNamed, op.number, name)};
}

// How the lines of an operation's count and operands name it: as MS code
// writes it where the name is known.
Message OperationLabel(const TxtOpcode& op, const SymbolTables& tables) {
  const std::string_view name = OpName(tables, op.number);
  const std::string_view flags = FlagPrefix(op.flags);
  if (!name.empty()) return std::string(flags) + std::string(name);
  if (flags.empty()) return Msg(Id::kTipOperation, op.number);
  return Msg(Id::kTipFlaggedOperation, flags, op.number);
}

// The operand's tag and id where it has them, then what MS code writes for
// it: the name dicCodeToName gives, what the operand rule of its place
// writes, or why it stays as it is.
std::vector<Message> DescribeOperand(std::string_view token, int opcode, std::size_t k, const SymbolTables& tables) {
  const OperandName named = NameOperand(tables, opcode, k, token);
  // What the translator writes, where it is more than the token itself.
  std::vector<Message> written;
  if (!named.dictionaryName.empty()) written.push_back(Msg(Id::kTipName, named.dictionaryName));
  if (named.ruleNamed) written.push_back(Msg(RuleKind(named.rule), named.ms));
  if (!IsAllDigits(token)) {
    if (!written.empty()) return written;
    return {Msg(ReadDecimalForm(token, /*allowExponent=*/false).numeric ? Id::kTipPlainNumber : Id::kTipNotNumber)};
  }
  // The tag is what stands above the low 56 bits, that is above the last 14
  // hexadecimal digits; the value stays text throughout.
  const std::string_view d = WithoutLeadingZeros(token);
  const std::string hex = d.size() < 17 || d.size() > kLongestExplained ? std::string() : Str10to16(d);
  int tag = 0;
  if (hex.size() > 14 && hex.size() <= 16) tag = SmallValue(Str16to10(std::string_view(hex).substr(0, hex.size() - 14)));
  if (tag < 1 || tag > 25) {
    if (written.empty()) written.push_back(Msg(Id::kTipPlainNumber));
    return written;
  }
  const OperandTag& info = OperandTagInfo(tag);
  std::vector<Message> lines{Msg(Id::kTipTagged, info.vocabName, tag, Str16to10(std::string_view(hex).substr(hex.size() - 14)))};
  if (written.empty()) written.push_back(Msg(Id::kTipNotNamed));
  for (Message& line : written) lines.push_back(std::move(line));
  return lines;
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
  auto meaning = [](std::string_view token, Role role, std::vector<Message> lines, bool stops = false) {
    return TxtTokenMeaning{std::string(token), Lines(std::move(lines)), role, stops};
  };
  auto stopsHere = [](Message why) { return Msg(Id::kTipStopsHere, std::move(why)); };
  // The hovered token when the walk stops before it.
  auto notRead = [&](Message why) {
    std::size_t b = at, e = at;
    while (b > 0 && text[b - 1] != ' ') --b;
    while (e < text.size() && text[e] != ' ') ++e;
    return meaning(text.substr(b, e - b), Role::kNotRead, {Msg(Id::kTipNotReached, reader.position(), std::move(why))});
  };

  if (on(reader.leadingCount())) return meaning(reader.leadingCount(), Role::kLeadingCount, {Msg(Id::kTipOperationCount)});
  TxtOperation op;
  while (!reader.AtEnd()) {
    const TxtFault fault = reader.ReadOperation(op);
    const bool opcodeFault = fault == TxtFault::kOpcodeNotANumber || fault == TxtFault::kOpcodeTooLong ||
                             fault == TxtFault::kOpcodeAboveLimit;
    if (on(op.opcodeToken)) {
      std::vector<Message> what = opcodeFault && !op.opcode.viaHex ? std::vector<Message>{Msg(Id::kTipOpcodeWord)}
                                                                   : DescribeOpcode(op.opcodeToken, op.opcode, tables);
      if (fault == TxtFault::kOpcodeTooLong) {
        // Not decoded: whether the block stops here is not known.
        what.push_back(WhyOpcodeStops(op.opcode.fault));
        return meaning(op.opcodeToken, Role::kUndecoded, std::move(what));
      }
      if (opcodeFault) {
        what.push_back(stopsHere(WhyOpcodeStops(op.opcode.fault)));
      } else if (fault == TxtFault::kNoCount) {
        what.push_back(stopsHere(Msg(Id::kNoOperandCountAfterOpcode)));
      }
      return meaning(op.opcodeToken, Role::kOpcode, std::move(what), opcodeFault || fault == TxtFault::kNoCount);
    }
    if (fault == TxtFault::kOpcodeTooLong || fault == TxtFault::kNoCount) return std::nullopt;
    if (opcodeFault) return notRead(WhyOpcodeStops(op.opcode.fault));

    const Message label = OperationLabel(op.opcode, tables);
    const bool onCount = on(op.countToken);
    if (fault == TxtFault::kCountNotANumber) {
      if (onCount) {
        return meaning(op.countToken, Role::kCount,
                       {Msg(Id::kTipOperandCount, label), stopsHere(Msg(Id::kTipCountNotWhole))}, true);
      }
      return notRead(Msg(Id::kTipCountNotWhole));
    }
    if (onCount) {
      std::vector<Message> what{Msg(Id::kTipOperandCountValue, label, WithoutLeadingZeros(op.countToken))};
      const std::size_t left = reader.Remaining();
      if (op.wanted > left) {
        what.push_back(stopsHere(left == 0 ? Msg(Id::kTipNoTokensFollow) : Msg(Id::kTipOnlyTokensFollow, left)));
      }
      return meaning(op.countToken, Role::kCount, std::move(what), op.wanted > left);
    }
    std::string_view token;
    for (std::size_t k = 1; k <= op.wanted && reader.NextOperand(token); ++k) {
      if (on(token)) {
        std::vector<Message> what{Msg(Id::kTipOperand, label, k)};
        for (Message& line : DescribeOperand(token, op.opcode.number, k, tables)) what.push_back(std::move(line));
        TxtTokenMeaning m = meaning(token, Role::kOperand, std::move(what));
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
