#include "translate/ms_to_txt.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "moddata/symbol_tables.h"
#include "support/console.h"
#include "support/decimal_text.h"
#include "translate/decimal_form.h"
#include "translate/ms_comment.h"

namespace torvane {

namespace {

// One editor line with the four deletions applied, in their order: every
// "(", then every ")," of what is left, then every blank and every tab. A ")"
// followed by a blank or a tab keeps its place (the blank goes, the ")"
// stays), just as when the deletions run one after the other.
void DeleteDecorations(std::string_view line, std::string& out) {
  out.clear();
  const std::size_t n = line.size();
  std::size_t run = 0;  // start of the characters not yet copied
  for (std::size_t i = 0; i < n; ++i) {
    const char c = line[i];
    if (c != '(' && c != ' ' && c != '\t' && c != ')') continue;
    if (c == ')') {
      std::size_t j = i + 1;
      while (j < n && line[j] == '(') ++j;
      if (j >= n || line[j] != ',') continue;  // this ")" stays
      out.append(line.data() + run, i - run);
      i = j;
    } else {
      out.append(line.data() + run, i - run);
    }
    run = i + 1;
  }
  out.append(line.data() + run, n - run);
}

// The next line of `source` from `pos`, without its line break: CR LF, or a
// bare LF or CR, as editors and files on any platform give them. After the
// last line `pos` lies beyond the text.
std::string_view NextLine(std::string_view source, std::size_t& pos) {
  std::size_t brk = pos;
  while (brk < source.size() && source[brk] != '\n' && source[brk] != '\r') ++brk;
  const std::string_view line = source.substr(pos, brk - pos);
  if (brk == source.size()) {
    pos = source.size() + 1;
  } else {
    pos = brk + (source[brk] == '\r' && brk + 1 < source.size() && source[brk + 1] == '\n' ? 2 : 1);
  }
  return line;
}

// Whether the second character (not byte) of `field` is ":".
bool SecondCharIsColon(std::string_view field) {
  if (field.empty()) return false;
  const unsigned char lead = static_cast<unsigned char>(field[0]);
  std::size_t width = 1;
  if (lead >= 0xF0) {
    width = 4;
  } else if (lead >= 0xE0) {
    width = 3;
  } else if (lead >= 0xC0) {
    width = 2;
  }
  return field.size() > width && field[width] == ':';
}

std::string_view Found(const TextMap& map, std::string_view key) {
  const auto it = map.find(key);
  return it == map.end() ? std::string_view{} : std::string_view(it->second);
}

enum class LineFault { kNone, kOperation, kData };

class Translator {
 public:
  explicit Translator(const TextMap& names) : names_(names) { localVars_.reserve(64); }

  // Appends the TXT form of one line's fields (`line` without its comment),
  // or names the field that failed.
  LineFault Line(std::string_view line, std::string& out, std::string_view& badField) {
    const std::size_t operands = static_cast<std::size_t>(std::count(line.begin(), line.end(), ','));
    std::size_t comma = line.find(',');
    const std::string_view opField = line.substr(0, comma);
    if (!AppendOperation(opField, out)) {
      badField = opField;
      return LineFault::kOperation;
    }
    out += ' ';
    AppendCount(operands, out);
    out += ' ';
    while (comma != std::string_view::npos) {
      const std::size_t start = comma + 1;
      comma = line.find(',', start);
      const std::string_view field =
          line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
      if (!AppendOperand(field, out)) {
        badField = field;
        return LineFault::kData;
      }
      out += ' ';
    }
    return LineFault::kNone;
  }

 private:
  static void AppendCount(std::size_t n, std::string& out) {
    char digits[24];
    int len = 0;
    do {
      digits[len++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
    while (len > 0) out += digits[--len];
  }

  bool AppendOperation(std::string_view field, std::string& out) {
    if (const std::string_view code = Found(names_, field); !code.empty()) {
      out += code;
      return true;
    }
    if (field.find('|') != std::string_view::npos) {
      // Flags and operation add up; a piece that names nothing adds nothing.
      std::string sum = "0";
      std::size_t start = 0;
      while (true) {
        const std::size_t bar = field.find('|', start);
        const std::string_view piece =
            field.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        sum = StrAdd(sum, Found(names_, piece));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
      }
      out += sum;
      return true;
    }
    if (ReadDecimalForm(field, /*allowExponent=*/true).numeric) {
      out += field;
      return true;
    }
    return false;
  }

  bool AppendOperand(std::string_view field, std::string& out) {
    if (const std::string_view code = Found(names_, field); !code.empty()) {
      out += code;
      return true;
    }
    if (SecondCharIsColon(field)) {
      // Locals are numbered by first occurrence in this run, whatever digits
      // their names carry.
      auto it = localVars_.find(field);
      if (it == localVars_.end()) {
        it = localVars_.emplace(std::string(field), MakeCodeString(kTagLocalVariable, localVars_.size())).first;
      }
      out += it->second;
      return true;
    }
    if (field.size() >= 2 && field[0] == '0' && field[1] == 'x') {
      out += Str16to10(field);
      return true;
    }
    if (ReadDecimalForm(field, /*allowExponent=*/true).numeric) {
      out += field;
      return true;
    }
    return false;
  }

  const TextMap& names_;
  TextMap localVars_;  // dicLocalVars: a local's field as written -> its code string
};

}  // namespace

Translation MsToTxt(std::string_view source, const SymbolTables& tables,
                    const TranslateOptions& options, Console& console) {
  return RunTranslation(tables, console, [&](Translation& result) {
    std::string line;
    std::size_t pos = 0;
    // Only the first line is tested here; later empty lines are skipped.
    DeleteDecorations(NextLine(source, pos), line);
    if (line.empty()) {
      console.PrintMsg("没有可编译的MS代码！", kRed);
      return;
    }

    const std::uint32_t start = PrintCompileStart(options, console);

    std::string out;
    out.reserve(source.size() + 64);
    Translator translator(*tables.dicNameToCode);
    std::size_t outputLines = 0;
    int lineNumber = 1;
    while (true) {
      std::string_view code = line;
      code = code.substr(0, CommentStart(code));
      if (!code.empty()) {
        std::string_view badField;
        switch (translator.Line(code, out, badField)) {
          case LineFault::kNone:
            break;
          case LineFault::kOperation:
            console.PrintMsg("编译失败！未找到操作码：" + std::string(badField), kRed);
            console.PrintMsg("错误行号：" + std::to_string(lineNumber), kRed);
            result.faultLine = lineNumber;
            return;
          case LineFault::kData:
            console.PrintMsg("编译失败！未找到数据：" + std::string(badField), kRed);
            console.PrintMsg("错误行号：" + std::to_string(lineNumber), kRed);
            console.PrintMsg("请仔细检查ms代码，确保代码格式正确。", kRed);
            result.faultLine = lineNumber;
            return;
        }
        if (options.IsCrlf) out += "\r\n";
        ++outputLines;
      }
      if (pos > source.size()) break;
      DeleteDecorations(NextLine(source, pos), line);
      ++lineNumber;
    }

    if (outputLines == 0) {
      console.PrintMsg("没有可编译的ms代码！", kRed);
      return;
    }
    PrintCompileSuccess(outputLines, "条ms代码", start, options, console);
    if (options.IsCodeNum) {
      std::string head = std::to_string(outputLines) + " ";
      if (options.IsCrlf) head += "\r\n";
      out.insert(0, head);
    }
    result.text = std::move(out);
  });
}

}  // namespace torvane
