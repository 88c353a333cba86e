#include "translate/number_explain.h"

#include <cstdint>
#include <exception>

#include "moddata/symbol_tables.h"
#include "support/decimal_text.h"
#include "translate/decimal_form.h"
#include "translate/txt_tokens.h"

namespace torvane {

namespace {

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
    op.fault = "the opcode is not a whole number";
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
    op.fault = "the opcode is too long to explain";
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
  if (op.number > kMaxOpcode) op.fault = "its operation number is above 3000";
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
    text = "opcode " + std::to_string(op.number);
    text += name.empty() ? std::string("\nno name in the loaded tables") : ": " + std::string(name);
    return text;
  }
  text = "opcode " + std::string(token) + " = 0x" + op.hex;
  text += "\nflags: " + (op.flags.empty() ? std::string("none") : op.flags);
  text += "\noperation " + std::to_string(op.number);
  text += name.empty() ? std::string(", no name in the loaded tables") : ": " + std::string(name);
  return text;
}

// How the lines of an operation's count and operands name it: as MS code
// writes it where the name is known.
std::string OperationLabel(const Opcode& op, const SymbolTables& tables) {
  const std::string_view name = OpName(tables, op.number);
  std::string label = op.flags.empty() ? std::string() : op.flags + "|";
  if (name.empty()) return label + "operation " + std::to_string(op.number);
  return label + std::string(name);
}

std::string DescribeOperand(std::string_view token, const SymbolTables& tables) {
  std::string_view name;
  if (tables.dicCodeToName) {
    if (const auto it = tables.dicCodeToName->find(token); it != tables.dicCodeToName->end()) name = it->second;
  }
  if (!IsAllDigits(token)) {
    if (!name.empty()) return "name: " + std::string(name);
    return ReadDecimalForm(token, /*allowExponent=*/false).numeric ? "plain number"
                                                                   : "not a number: copied as it stands";
  }
  // The tag is what stands above the low 56 bits, that is above the last 14
  // hexadecimal digits; the value stays text throughout.
  const std::string_view d = WithoutLeadingZeros(token);
  const std::string hex = d.size() < 17 || d.size() > kLongestExplained ? std::string() : Str10to16(d);
  int tag = 0;
  if (hex.size() > 14 && hex.size() <= 16) tag = SmallValue(Str16to10(std::string_view(hex).substr(0, hex.size() - 14)));
  if (tag < 1 || tag > 25) return name.empty() ? "plain number" : "name: " + std::string(name);
  const OperandTag& info = OperandTagInfo(tag);
  std::string text = std::string(info.vocabName) + " (" + std::to_string(tag) + "), id " +
                     Str16to10(std::string_view(hex).substr(hex.size() - 14));
  text += name.empty() ? std::string("\nno name in the loaded tables") : "\nname: " + std::string(name);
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
  auto stopsHere = [](const char* why) { return std::string("\nthe block stops here: ") + why; };
  // The hovered token when the walk stops before it.
  auto notRead = [&](const char* why) {
    std::size_t b = at, e = at;
    while (b > 0 && text[b - 1] != ' ') --b;
    while (e < text.size() && text[e] != ' ') ++e;
    return TxtTokenMeaning{std::string(text.substr(b, e - b)),
                           "not read: the block stops at number " + std::to_string(tokens.position()) + ", " + why};
  };

  if (isCodeNum && next()) return meaning("operation count: skipped when read, never checked");
  while (!tokens.AtEnd()) {
    const bool onOpcode = next();
    const Opcode op = DecodeOpcode(token);
    if (onOpcode) {
      std::string what = op.fault && op.hex.empty() ? std::string("opcode") : DescribeOpcode(token, op, tables);
      if (op.unread) {
        what += "\n" + std::string(op.fault);
      } else if (op.fault) {
        what += stopsHere(op.fault);
      } else if (tokens.AtEnd()) {
        what += stopsHere("no operand count follows");
      }
      return meaning(std::move(what));
    }
    if (op.unread) return std::nullopt;
    if (op.fault) return notRead(op.fault);
    if (tokens.AtEnd()) return std::nullopt;

    const std::string label = OperationLabel(op, tables);
    const bool onCount = next();
    if (!IsAllDigits(token)) {
      if (onCount) return meaning("operand count of " + label + stopsHere("the count is not a whole number"));
      return notRead("the operand count is not a whole number");
    }
    // "0" and "00" alike ask for nothing; a count of many digits asks for
    // more than any text holds.
    std::size_t wanted = 0;
    for (char c : token) wanted = wanted > (SIZE_MAX - 9) / 10 ? SIZE_MAX : wanted * 10 + static_cast<std::size_t>(c - '0');
    if (onCount) {
      std::string what = "operand count of " + label + ": " + std::string(WithoutLeadingZeros(token));
      if (const std::size_t left = tokens.Remaining(); wanted > left) {
        const std::string why = left == 0   ? std::string("no number follows")
                                : left == 1 ? std::string("only 1 number follows")
                                            : "only " + std::to_string(left) + " numbers follow";
        what += stopsHere(why.c_str());
      }
      return meaning(std::move(what));
    }
    for (std::size_t k = 1; k <= wanted && !tokens.AtEnd(); ++k) {
      if (next()) return meaning("operand " + std::to_string(k) + " of " + label + "\n" + DescribeOperand(token, tables));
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
