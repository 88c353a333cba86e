#include "translate/ms_to_txt.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "moddata/symbol_tables.h"
#include "support/console.h"
#include "support/decimal_text.h"
#include "support/text_util.h"
#include "translate/lookup_memo.h"
#include "translate/ms_line.h"
#include "translate/ms_source_field.h"
#include "translate/ms_source_statement.h"
#include "translate/text_writer.h"

namespace torvane {

namespace {

enum class LineFault { kNone, kOperation, kData };

class Translator {
 public:
  Translator(const SymbolTables& tables, std::size_t textSize)
      : names_(*tables.dicNameToCode, textSize / 16),
        locals_(localVars_, std::min<std::size_t>(textSize / 64, 4096)),
        source_(tables) {
    localVars_.reserve(64);
  }

  // Appends the TXT form of one line's fields (at least one), or names the
  // field that failed.
  // Always inline, as the parts below: the module-system reading beside
  // them made the compiler give up inlining them, which cost the usual
  // block a third of its speed.
  [[gnu::always_inline]] LineFault Line(const std::vector<std::string_view>& fields, TextWriter& out,
                                        std::string_view& badField) {
    if (!AppendOperation(fields[0], out)) {
      badField = fields[0];
      return LineFault::kOperation;
    }
    out += ' ';
    AppendCount(fields.size() - 1, out);
    out += ' ';
    for (std::size_t k = 1; k < fields.size(); ++k) {
      if (!AppendOperand(fields[k], out)) {
        badField = fields[k];
        return LineFault::kData;
      }
      out += ' ';
    }
    return LineFault::kNone;
  }

  // Appends one statement read as the game's compiler reads it, or names
  // the field that failed.
  LineFault Statement(const MsSourceStatement& statement, TextWriter& out, std::string& badField) {
    const MsSourceFieldReader::Field op = source_.Read(statement.fields[0], /*operation=*/true);
    if (op.kind != MsSourceFieldReader::Kind::kNumber) {
      badField = statement.fields[0];
      return LineFault::kOperation;
    }
    out += op.text;
    out += ' ';
    AppendCount(statement.fields.size() - 1, out);
    out += ' ';
    for (std::size_t k = 1; k < statement.fields.size(); ++k) {
      const MsSourceFieldReader::Field f = source_.Read(statement.fields[k], /*operation=*/false);
      if (f.kind == MsSourceFieldReader::Kind::kUnknown) {
        badField = statement.fields[k];
        return LineFault::kData;
      }
      if (f.kind == MsSourceFieldReader::Kind::kLocal) {
        // As written, as the dialect's lines number it.
        AppendLocal(statement.fields[k], out);
      } else {
        out += f.text;
      }
      out += ' ';
    }
    return LineFault::kNone;
  }

  const MsSourceFieldReader& source() const { return source_; }

  // The locals a line numbered count from its end on, once the line is
  // translated; a line that fails, which is read again, numbers none.
  void CommitLocals() {
    if (pending_.empty()) return;
    for (const auto& [name, code] : pending_) {
      AddIfAbsent(localVars_, name, code);
      locals_.Added(name);
    }
    pending_.clear();
  }
  void DropLocals() { pending_.clear(); }

 private:
  [[gnu::always_inline]] void AppendLocal(std::string_view field, TextWriter& out) {
    // Locals are numbered by first occurrence in this run, whatever
    // digits their names carry.
    const std::string_view local = locals_.Find(field);
    if (local.data() != nullptr) {
      out += local;
      return;
    }
    out += NewLocal(field);
  }

  [[gnu::noinline]] std::string_view NewLocal(std::string_view field) {
    for (const auto& [name, code] : pending_) {
      if (name == field) return code;
    }
    pending_.emplace_back(std::string(field), MakeCodeString(kTagLocalVariable, localVars_.size() + pending_.size()));
    return pending_.back().second;
  }

  static void AppendCount(std::size_t n, TextWriter& out) {
    char digits[24];
    int len = 0;
    do {
      digits[len++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
    while (len > 0) out += digits[--len];
  }

  [[gnu::always_inline]] bool AppendOperation(std::string_view field, TextWriter& out) {
    const std::string_view code = names_.Find(field);
    switch (OperationFormOf(field, code)) {
      case MsOperationForm::kKey:
        out += code;
        return true;
      case MsOperationForm::kSum: {
        // Flags and operation add up; a piece that names nothing adds nothing.
        std::string sum = "0";
        ForEachSumPiece(field, [&](std::string_view piece) { sum = StrAdd(sum, names_.Find(piece)); });
        out += sum;
        return true;
      }
      case MsOperationForm::kNumber:
        out += field;
        return true;
      case MsOperationForm::kUnknown:
        break;
    }
    return false;
  }

  [[gnu::always_inline]] bool AppendOperand(std::string_view field, TextWriter& out) {
    const std::string_view code = names_.Find(field);
    switch (OperandFormOf(field, code)) {
      case MsOperandForm::kKey:
        out += code;
        return true;
      case MsOperandForm::kLocal:
        AppendLocal(field, out);
        return true;
      case MsOperandForm::kHex:
        out += Str16to10(field);
        return true;
      case MsOperandForm::kNumber:
        out += field;
        return true;
      case MsOperandForm::kUnknown:
        break;
    }
    return false;
  }

  LookupMemo names_;   // dicNameToCode
  TextMap localVars_;  // dicLocalVars: a local's field as written -> its code string
  LookupMemo locals_;
  std::vector<std::pair<std::string, std::string>> pending_;  // the locals the line now read numbers
  MsSourceFieldReader source_;  // for the statements the dialect refuses
};

bool EndsWithBreak(std::string_view text) {
  return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

}  // namespace

Translation MsToTxt(std::string_view source, const SymbolTables& tables,
                    const TranslateOptions& options, Console& console) {
  return RunTranslation(tables, console, [&](Translation& result) {
    MsLineReader line;
    std::size_t pos = 0;
    // Only the first line is tested here; later empty lines are skipped.
    std::string_view rawLine = line.ReadNext(source, pos);
    if (line.IsEmpty()) {
      console.Print(Msg(MessageId::kNoMsToCompileUpper), kRed);
      return;
    }

    const std::uint32_t start = PrintCompileStart(options, console);

    std::string out;
    // TXT code of a block runs to about three quarters of its MS code.
    TextWriter writer(out, source.size() - source.size() / 4 + 64,
                      options.IsCodeNum ? nullptr : &options.spillOutput);
    Translator translator(tables, source.size());
    MsSourceStatementReader statements;
    std::size_t outputLines = 0;
    std::size_t lineAt = 0;
    int lineNumber = 1;
    while (true) {
      if (!line.fields().empty()) {
        std::string_view badField;
        writer.Mark();
        LineFault fault = translator.Line(line.fields(), writer, badField);
        // A call whose operands the deletions run together is no result of
        // the dialect's: it is read as the compiler reads it, and when that
        // refuses it, what it refuses is reported (the operand run together
        // where the compiler reads no statement).
        if (fault == LineFault::kNone && !line.readInPlace()) {
          const std::size_t joined = JoinedCallOperand(rawLine);
          if (joined < line.fields().size()) {
            fault = LineFault::kData;
            badField = line.fields()[joined];
          }
        }
        std::string sourceBadField;
        if (fault != LineFault::kNone) {
          // What the dialect refuses is read again as the game's compiler
          // reads it: the statements that begin on this line, over as many
          // lines as they run.
          writer.BackToMark();
          translator.DropLocals();
          if (statements.ReadLine(source, lineAt, static_cast<std::size_t>(lineNumber)) &&
              !statements.statements().empty()) {
            LineFault sourceFault = LineFault::kNone;
            for (const MsSourceStatement& s : statements.statements()) {
              writer.Mark();
              sourceFault = translator.Statement(s, writer, sourceBadField);
              if (sourceFault != LineFault::kNone) {
                // The error names the line the failing statement begins on.
                lineNumber = static_cast<int>(s.line);
                break;
              }
              translator.CommitLocals();
              if (options.IsCrlf) writer += "\r\n";
              ++outputLines;
            }
            if (sourceFault == LineFault::kNone) {
              pos = statements.end() == source.size() && !EndsWithBreak(source) ? source.size() + 1 : statements.end();
              lineNumber = static_cast<int>(statements.endLine()) - 1;
              fault = LineFault::kNone;
            } else {
              fault = sourceFault;
              badField = sourceBadField;
            }
          }
        } else {
          translator.CommitLocals();
          if (options.IsCrlf) writer += "\r\n";
          ++outputLines;
        }
        switch (fault) {
          case LineFault::kNone:
            break;
          case LineFault::kOperation:
            console.Print(Msg(MessageId::kOperationNotFound, badField), kRed);
            console.Print(Msg(MessageId::kErrorLineNumber, lineNumber), kRed);
            result.faultLine = lineNumber;
            writer.Finish();
            return;
          case LineFault::kData:
            console.Print(Msg(MessageId::kNameNotFound, badField), kRed);
            console.Print(Msg(MessageId::kErrorLineNumber, lineNumber), kRed);
            console.Print(Msg(MessageId::kCheckMsCode), kRed);
            result.faultLine = lineNumber;
            writer.Finish();
            return;
        }
      }
      if (pos > source.size()) break;
      lineAt = pos;
      rawLine = line.ReadNext(source, pos);
      ++lineNumber;
    }

    writer.Finish();
    if (outputLines == 0) {
      console.Print(Msg(MessageId::kNoMsToCompile), kRed);
      return;
    }
    for (std::size_t k = 0; k < translator.source().appendedGlobals().size(); ++k) {
      const std::string& name = translator.source().appendedGlobals()[k];
      console.Print(Msg(MessageId::kGlobalAppended, name, tables.variableCount + k), kYellow);
    }
    for (std::size_t k = 0; k < translator.source().appendedQuickStrings().size(); ++k) {
      const auto& [id, text] = translator.source().appendedQuickStrings()[k];
      console.Print(Msg(MessageId::kQuickStringAppended, text, id, tables.quickStringCount + k), kYellow);
    }
    result.appendedGlobals = translator.source().appendedGlobals();
    result.appendedQuickStrings = translator.source().appendedQuickStrings();
    PrintCompileSuccess(outputLines, MessageId::kMsCompiled, start, options, console);
    if (options.IsCodeNum) {
      std::string head = std::to_string(outputLines) + " ";
      if (options.IsCrlf) head += "\r\n";
      out.insert(0, head);
    }
    result.text = std::move(out);
  });
}

}  // namespace torvane
