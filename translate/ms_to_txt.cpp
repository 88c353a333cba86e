#include "translate/ms_to_txt.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "moddata/symbol_tables.h"
#include "support/console.h"
#include "support/decimal_text.h"
#include "support/text_util.h"
#include "translate/lookup_memo.h"
#include "translate/ms_line.h"
#include "translate/text_writer.h"

namespace torvane {

namespace {

enum class LineFault { kNone, kOperation, kData };

class Translator {
 public:
  Translator(const TextMap& names, std::size_t textSize)
      : names_(names, textSize / 16), locals_(localVars_, std::min<std::size_t>(textSize / 64, 4096)) {
    localVars_.reserve(64);
  }

  // Appends the TXT form of one line's fields (at least one), or names the
  // field that failed.
  LineFault Line(const std::vector<std::string_view>& fields, TextWriter& out, std::string_view& badField) {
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

 private:
  static void AppendCount(std::size_t n, TextWriter& out) {
    char digits[24];
    int len = 0;
    do {
      digits[len++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
    while (len > 0) out += digits[--len];
  }

  bool AppendOperation(std::string_view field, TextWriter& out) {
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

  bool AppendOperand(std::string_view field, TextWriter& out) {
    const std::string_view code = names_.Find(field);
    switch (OperandFormOf(field, code)) {
      case MsOperandForm::kKey:
        out += code;
        return true;
      case MsOperandForm::kLocal: {
        // Locals are numbered by first occurrence in this run, whatever
        // digits their names carry.
        std::string_view local = locals_.Find(field);
        if (local.data() == nullptr) {
          AddIfAbsent(localVars_, field, MakeCodeString(kTagLocalVariable, localVars_.size()));
          local = locals_.Added(field);
        }
        out += local;
        return true;
      }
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
};

}  // namespace

Translation MsToTxt(std::string_view source, const SymbolTables& tables,
                    const TranslateOptions& options, Console& console) {
  return RunTranslation(tables, console, [&](Translation& result) {
    MsLineReader line;
    std::size_t pos = 0;
    // Only the first line is tested here; later empty lines are skipped.
    line.ReadNext(source, pos);
    if (line.IsEmpty()) {
      console.Print(Msg(MessageId::kNoMsToCompileUpper), kRed);
      return;
    }

    const std::uint32_t start = PrintCompileStart(options, console);

    std::string out;
    // TXT code of a block runs to about three quarters of its MS code.
    TextWriter writer(out, source.size() - source.size() / 4 + 64,
                      options.IsCodeNum ? nullptr : &options.spillOutput);
    Translator translator(*tables.dicNameToCode, source.size());
    std::size_t outputLines = 0;
    int lineNumber = 1;
    while (true) {
      if (!line.fields().empty()) {
        std::string_view badField;
        switch (translator.Line(line.fields(), writer, badField)) {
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
        if (options.IsCrlf) writer += "\r\n";
        ++outputLines;
      }
      if (pos > source.size()) break;
      line.ReadNext(source, pos);
      ++lineNumber;
    }

    writer.Finish();
    if (outputLines == 0) {
      console.Print(Msg(MessageId::kNoMsToCompile), kRed);
      return;
    }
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
