#include "translate/txt_to_ms.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "moddata/symbol_tables.h"
#include "moddata/txt_block.h"
#include "support/console.h"
#include "support/decimal_text.h"
#include "support/text_util.h"
#include "translate/lookup_memo.h"
#include "translate/ms_source_field.h"
#include "translate/operand_rules.h"
#include "translate/text_writer.h"

namespace torvane {

namespace {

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
  MessageId what = MessageId::kOpcodeNotNumber;
  std::string_view token;
  int position = 0;  // 1-based, over all tokens
};

class Translator {
 public:
  Translator(const SymbolTables& tables, const TranslateOptions& options, std::size_t textSize)
      : tables_(tables),
        options_(options),
        names_(*tables.dicCodeToName, textSize / 16),
        namer_(tables, options.messageBox),
        rules_(AllOperationRules()) {}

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
          fault = {MessageId::kOpcodeNotNumber, op.opcodeToken, op.opcodePosition};
          return false;
        case TxtFault::kOpcodeTooLong:
        case TxtFault::kOpcodeAboveLimit:
          fault = {MessageId::kOpcodeAbove3000, op.opcodeToken, op.opcodePosition};
          return false;
        case TxtFault::kNoCount:
          fault = {MessageId::kNoOperandCountAfterOpcode, op.opcodeToken, op.opcodePosition};
          return false;
        case TxtFault::kCountNotANumber:
          fault = {MessageId::kOperandCountNotNumber, op.countToken, op.countPosition};
          return false;
        case TxtFault::kTooFewOperands:
          fault = {MessageId::kOperandCountExceedsTokensLeft, op.countToken, op.countPosition};
          return false;
      }
      const int number = op.opcode.number;
      if (IsBlockClose(number)) level = std::max(level - 1, 0);
      out.append(4 * static_cast<std::size_t>(std::min(level, kMaxIndentLevel)), ' ');
      out += '(';
      out += FlagPrefix(op.opcode.flags);
      out += OpName(number);

      // The loop ends with the tokens, however many the count asks for.
      const OperationRules& rules = rules_[number];
      std::string_view token;
      for (std::size_t k = 1; k <= op.wanted; ++k) {
        if (!reader.NextOperand(token)) {
          fault = {MessageId::kOperandCountExceedsTokensLeft, op.countToken, op.countPosition};
          return false;
        }
        out += ',';
        AppendOperand(rules, k, token, out);
      }
      out += "),\r\n";
      ++lines;
      if (IsBlockOpen(number)) ++level;
    }
    return true;
  }

  // What operand `k` of operation `opcode` is written as.
  std::string OperandText(int opcode, std::size_t k, std::string_view token) {
    std::string text;
    TextWriter out(text, token.size() + 64);
    AppendOperand(rules_[opcode], k, token, out);
    out.Finish();
    return text;
  }

 private:
  // The module-system form of one operand: a quick string by its text. A
  // plain number that a rule would name as an object stays a number: the
  // compiler reads a quoted id as the tagged number, and the module's source
  // need not define the bare name where the block stands. A music track
  // stays its number too, as Torvane names tracks by their files, which the
  // module system's ids need not match. Slot, register and colour names
  // stay.
  void AppendSourceForm(OperandRule rule, int slotKind, std::string_view token, std::string_view operand,
                        TextWriter& out) {
    if (operand.starts_with("\"qstr_") && operand.size() > 2) {
      const std::string_view id = operand.substr(1, operand.size() - 2);
      if (const auto held = tables_.quickStringTexts.find(id); held != tables_.quickStringTexts.end()) {
        bool isNew = false;
        const std::string back = QuickStringId(held->second, [&](std::string_view other) -> std::optional<std::string_view> {
          const auto at = tables_.quickStringTexts.find(other);
          if (at == tables_.quickStringTexts.end()) return std::nullopt;
          return at->second;
        }, isNew);
        // Only a text the compiler names by this very id stands for it.
        if (!isNew && back == id) {
          out += "\"@";
          for (char c : held->second) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
          }
          out += '"';
          return;
        }
      }
    }
    if (operand.starts_with("\"track_")) {
      out += token;
      return;
    }
    const bool object = rule == OperandRule::kScript || rule == OperandRule::kObject ||
                        rule == OperandRule::kPresentation || rule == OperandRule::kScene;
    if (rule == OperandRule::kNone || object) {
      out += operand;
      return;
    }
    namer_.Append(rule, slotKind, operand, out);
  }

  // Operand `k` (1-based) of an operation whose rules are `rules`.
  void AppendOperand(const OperationRules& rules, std::size_t k, std::string_view token, TextWriter& out) {
    std::string_view operand = token;
    if (const std::string_view name = names_.Find(token); name.data() != nullptr) operand = name;
    if (options_.sourceForm) {
      AppendSourceForm(k <= 3 ? rules.at[k] : OperandRule::kNone, rules.slotKind, token, operand, out);
    } else if (k <= 3 && rules.at[k] != OperandRule::kNone) {
      namer_.Append(rules.at[k], rules.slotKind, operand, out);
    } else {
      out += operand;
    }
  }

  std::string_view OpName(int op) const {
    if (static_cast<std::size_t>(op) < tables_.OpNames.size()) return tables_.OpNames[op];
    scratch_ = std::to_string(op);
    return scratch_;
  }

  const SymbolTables& tables_;
  const TranslateOptions& options_;
  LookupMemo names_;  // dicCodeToName
  OperandNamer namer_;
  const OperationRuleTable& rules_;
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
      console.Print(Msg(MessageId::kNoUsableTXTCode), kRed);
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
      console.Print(Msg(MessageId::kCompileFailedAtToken, Msg(fault.what), fault.position, ShownToken(fault.token)),
                    kRed);
      result.faultToken = fault.position;
      block.SourceSpan(fault.token, result.faultOffset, result.faultLength);
      // The usual cause of a failure far into a script: its count read as
      // an opcode. The translation stays as it is; the user is told the way.
      if (const auto count = options.IsCodeNum ? std::nullopt : LeadingCount(text)) {
        console.Print(Msg(MessageId::kCountFirstHint, *count, Msg(options.countSwitchHint)), kYellow);
      }
      return;
    }

    if (lines == 0) {
      console.Print(Msg(MessageId::kNoTxtToCompile), kRed);
      return;
    }
    PrintCompileSuccess(static_cast<std::size_t>(lines), MessageId::kTxtCompiled, start, options, console);
    result.text = std::move(out);
  });
}

std::string SourceFormOperand(const SymbolTables& tables, int opcode, std::size_t k, std::string_view token) {
  if (!tables.dicCodeToName || opcode < 0 || opcode > kMaxOpcode || k == 0) return std::string(token);
  TranslateOptions options;
  options.sourceForm = true;
  try {
    Translator translator(tables, options, token.size());
    return translator.OperandText(opcode, k, token);
  } catch (const std::exception&) {
    // A rule that cannot write the token (a number too long to convert)
    // fails the translation there; the tooltip shows the token.
    return std::string(token);
  }
}

}  // namespace torvane
