#include "moddata/module_system_folder.h"

#include <algorithm>
#include <functional>

#include "support/platform.h"
#include "support/text_files.h"
#include "support/text_util.h"

namespace torvane {

namespace {

constexpr std::string_view kBlanks = " \t\r\n\f\v";

bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

bool IsName(std::string_view text) {
  if (text.empty() || !IsNameStart(text[0])) return false;
  return std::all_of(text.begin(), text.end(), IsNameChar);
}

// Whether `code` begins with the keyword `word` as a whole word.
bool StartsWithWord(std::string_view code, std::string_view word) {
  return code.substr(0, word.size()) == word && (code.size() == word.size() || !IsNameChar(code[word.size()]));
}

// One logical line of Python at the top of a file: its code with comments
// dropped (line breaks inside brackets kept as blanks), its first line, and
// whether it is indented (the body of a compound statement).
struct LogicalLine {
  std::string code;
  std::size_t line = 0;
  bool indented = false;
};

// Cuts a file's text into logical lines as Python's tokenizer does: a line
// goes on while a bracket is open, inside a triple-quoted string and after a
// backslash at its end. A string left open at the end of its line closes
// there, so one broken line never swallows the file.
class LogicalLines {
 public:
  explicit LogicalLines(std::string_view text) : text_(text) {}

  bool Next(LogicalLine& out) {
    out.code.clear();
    while (pos_ < text_.size()) {
      out.line = line_;
      out.indented = text_[pos_] == ' ' || text_[pos_] == '\t';
      ReadOne(out.code);
      if (TrimChars(out.code, kBlanks).empty()) {
        out.code.clear();
        continue;
      }
      return true;
    }
    return false;
  }

 private:
  void ReadOne(std::string& code) {
    int depth = 0;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '#') {
        while (pos_ < text_.size() && text_[pos_] != '\n' && text_[pos_] != '\r') ++pos_;
        continue;
      }
      if (c == '"' || c == '\'') {
        ReadString(code);
        continue;
      }
      if (c == '\\' && pos_ + 1 < text_.size() && (text_[pos_ + 1] == '\n' || text_[pos_ + 1] == '\r')) {
        ++pos_;
        SkipBreak();
        code.push_back(' ');
        continue;
      }
      if (c == '\n' || c == '\r') {
        SkipBreak();
        if (depth <= 0) return;
        code.push_back(' ');
        continue;
      }
      if (c == '(' || c == '[' || c == '{') ++depth;
      if (c == ')' || c == ']' || c == '}') --depth;
      code.push_back(c);
      ++pos_;
    }
  }

  void SkipBreak() {
    const std::size_t width = BreakWidth(text_, pos_);
    pos_ += width == 0 ? 1 : width;
    ++line_;
  }

  // A string whole, quotes included; a triple-quoted one may span lines.
  void ReadString(std::string& code) {
    const char quote = text_[pos_];
    const bool triple = text_.substr(pos_, 3) == std::string(3, quote);
    const std::size_t width = triple ? 3 : 1;
    code.append(text_.substr(pos_, width));
    pos_ += width;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\\' && pos_ + 1 < text_.size()) {
        if (BreakWidth(text_, pos_ + 1) != 0) {
          ++pos_;
          SkipBreak();  // a line continued inside the string: no part of its value
          continue;
        }
        code.append(text_.substr(pos_, 2));
        pos_ += 2;
        continue;
      }
      if (c == quote && (!triple || text_.substr(pos_, 3) == std::string(3, quote))) {
        code.append(text_.substr(pos_, width));
        pos_ += width;
        return;
      }
      if (c == '\n' || c == '\r') {
        if (!triple) return;  // left open: Python refuses the line, and the line ends here
        SkipBreak();
        code.push_back('\n');
        continue;
      }
      code.push_back(c);
      ++pos_;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
};

// Where `code` holds `c` outside brackets and strings, left to right.
std::vector<std::size_t> TopLevel(std::string_view code, char c) {
  std::vector<std::size_t> at;
  int depth = 0;
  char quote = 0;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char x = code[i];
    if (quote != 0) {
      if (x == '\\') ++i;
      else if (x == quote) quote = 0;
      continue;
    }
    if (x == '"' || x == '\'') quote = x;
    else if (x == '(' || x == '[' || x == '{') ++depth;
    else if (x == ')' || x == ']' || x == '}') --depth;
    else if (x == c && depth == 0) at.push_back(i);
  }
  return at;
}

// The "=" signs of an assignment: top-level ones that belong to no "==",
// "<=", ">=", "!=" nor an augmented assignment.
std::vector<std::size_t> AssignmentSigns(std::string_view code) {
  std::vector<std::size_t> signs;
  for (const std::size_t i : TopLevel(code, '=')) {
    const char before = i > 0 ? code[i - 1] : ' ';
    const char after = i + 1 < code.size() ? code[i + 1] : ' ';
    if (after == '=' || before == '=' || std::string_view("<>!+-*/%&|^~@").find(before) != std::string_view::npos) {
      continue;
    }
    signs.push_back(i);
  }
  return signs;
}

// A quoted string alone, without a prefix: its text between the quotes.
bool QuotedText(std::string_view value, std::string& text) {
  if (value.size() < 2 || (value[0] != '"' && value[0] != '\'') || value.back() != value[0]) return false;
  const char quote = value[0];
  for (std::size_t i = 1; i + 1 < value.size(); ++i) {
    if (value[i] == '\\') {
      ++i;
      continue;
    }
    if (value[i] == quote) return false;  // "a" "b", or a triple quote
  }
  text = std::string(value.substr(1, value.size() - 2));
  return true;
}

class FileReader {
 public:
  using ImportHandler = std::function<void(std::string_view module)>;

  FileReader(std::size_t fileIndex, bool operations, const ConstantLookup& outside, ModuleSystemConstants& into,
             const ImportHandler& onImport)
      : fileIndex_(fileIndex), operations_(operations), into_(into), onImport_(onImport) {
    lookup_ = [this, &outside](std::string_view name) -> std::optional<ConstantInt> {
      const auto it = into_.values.find(name);
      if (it != into_.values.end()) return it->second;
      return outside ? outside(name) : std::nullopt;
    };
  }

  void Read(std::string_view text) {
    LogicalLines lines(text);
    LogicalLine line;
    bool inCompound = false;
    while (lines.Next(line)) {
      const std::string_view code = TrimChars(line.code, kBlanks);
      if (line.indented) {
        // The body of a compound statement, counted with its header; an
        // indented line anywhere else is no top-level statement either.
        continue;
      }
      // The further clauses of a compound statement belong to it.
      if (inCompound && (StartsWithWord(code, "else") || StartsWithWord(code, "elif") ||
                         StartsWithWord(code, "except") || StartsWithWord(code, "finally"))) {
        continue;
      }
      inCompound = false;
      for (const char* word : {"def", "class", "if", "for", "while", "try", "with", "async"}) {
        if (StartsWithWord(code, word)) inCompound = true;
      }
      if (inCompound || code[0] == '@') {
        ++into_.skipped;
        continue;
      }
      std::size_t from = 0;
      const std::vector<std::size_t> semicolons = TopLevel(code, ';');
      for (std::size_t k = 0; k <= semicolons.size(); ++k) {
        const std::size_t to = k < semicolons.size() ? semicolons[k] : code.size();
        const std::string_view simple = TrimChars(code.substr(from, to - from), kBlanks);
        if (!simple.empty()) Statement(simple, line.line);
        from = to + 1;
      }
    }
  }

 private:
  void Statement(std::string_view code, std::size_t line) {
    if (StartsWithWord(code, "from") || StartsWithWord(code, "import")) {
      ++into_.skipped;
      // "from header_common import *": the names of that file, read first.
      if (StartsWithWord(code, "from") && onImport_) {
        std::string_view rest = TrimChars(code.substr(4), kBlanks);
        std::size_t end = 0;
        while (end < rest.size() && (IsNameChar(rest[end]) || rest[end] == '.')) ++end;
        const std::string_view module = rest.substr(0, end);
        rest = TrimChars(rest.substr(end), kBlanks);
        if (StartsWithWord(rest, "import") && TrimChars(rest.substr(6), kBlanks) == "*") onImport_(module);
      }
      return;
    }
    const std::vector<std::size_t> signs = AssignmentSigns(code);
    if (signs.empty()) {
      ++into_.skipped;  // an expression, a print, an augmented assignment
      return;
    }
    std::vector<std::string_view> targets;
    std::size_t from = 0;
    for (const std::size_t sign : signs) {
      const std::string_view target = TrimChars(code.substr(from, sign - from), kBlanks);
      if (!IsName(target)) {
        ++into_.skipped;  // "a, b = ...", "x[1] = ...", "o.f = ..."
        return;
      }
      targets.push_back(target);
      from = sign + 1;
    }
    std::string_view value = TrimChars(code.substr(from), kBlanks);
    // "= 37," is a tuple of one, which the compiler writes as its element.
    const std::vector<std::size_t> commas = TopLevel(value, ',');
    if (commas.size() == 1 && commas[0] == value.size() - 1) value = TrimChars(value.substr(0, value.size() - 1), kBlanks);

    std::string text;
    // A quoted string, or a name that holds one ("kingdoms_end = centers_end").
    const auto alias = IsName(value) ? into_.texts.find(value) : into_.texts.end();
    if (alias != into_.texts.end()) text = alias->second;
    if (alias != into_.texts.end() || QuotedText(value, text)) {
      for (const std::string_view target : targets) Store(target, std::nullopt, &text);
      ++into_.read;
      return;
    }
    const ExpressionResult result = EvaluateConstantExpression(value, lookup_);
    for (const std::string_view target : targets) {
      Store(target, result.ok() ? std::optional<ConstantInt>(result.value) : std::nullopt, nullptr);
    }
    if (result.ok()) {
      ++into_.read;
      return;
    }
    ++into_.skipped;
    for (const std::string_view target : targets) {
      into_.unevaluated.push_back({fileIndex_, line, std::string(target), result.fault});
    }
  }

  // The name's new value (or text), in place of whatever it held before.
  void Store(std::string_view name, std::optional<ConstantInt> value, const std::string* text) {
    EraseName(into_.values, name);
    if (operations_) EraseName(into_.operations, name);
    const auto t = into_.texts.find(name);
    if (t != into_.texts.end()) into_.texts.erase(t);
    if (value) {
      into_.values.emplace(std::string(name), *value);
      if (operations_) into_.operations.emplace(std::string(name), *value);
    } else if (text != nullptr) {
      into_.texts.emplace(std::string(name), *text);
    }
  }
  static void EraseName(ModuleSystemConstants::Values& values, std::string_view name) {
    const auto it = values.find(name);
    if (it != values.end()) values.erase(it);
  }

  std::size_t fileIndex_;
  bool operations_;
  ModuleSystemConstants& into_;
  const ImportHandler& onImport_;
  ConstantLookup lookup_;
};

bool IsConstantsFile(std::string_view name) {
  const bool python = name.size() > 3 && name.substr(name.size() - 3) == ".py";
  return python && (name.substr(0, 7) == "header_" || name == "module_constants.py");
}

}  // namespace

void ReadPythonConstants(std::string_view text, std::size_t fileIndex, bool operations, const ConstantLookup& outside,
                         ModuleSystemConstants& into) {
  const FileReader::ImportHandler none;
  FileReader(fileIndex, operations, outside, into, none).Read(text);
}

void ReadOperandNames(std::string_view text,
                      std::unordered_map<std::string, std::vector<std::string>, TextHash, std::equal_to<>>& into) {
  const auto trim = [](std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) t.remove_suffix(1);
    return t;
  };
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    const std::size_t equals = line.find('=');
    const std::size_t hash = line.find('#');
    if (equals == std::string_view::npos || hash == std::string_view::npos || hash < equals) continue;
    const std::string_view name = trim(line.substr(0, equals));
    std::string_view comment = trim(line.substr(hash + 1));
    if (name.empty() || comment.empty() || comment.front() != '(') continue;
    const std::size_t close = comment.find(')');
    if (close == std::string_view::npos) continue;
    comment = comment.substr(1, close - 1);
    std::vector<std::string> fields;
    for (std::size_t from = 0; from <= comment.size();) {
      std::size_t comma = comment.find(',', from);
      if (comma == std::string_view::npos) comma = comment.size();
      fields.emplace_back(trim(comment.substr(from, comma - from)));
      from = comma + 1;
    }
    // Only a comment that names the operation it stands beside.
    if (fields.empty() || fields.front() != name) continue;
    fields.erase(fields.begin());
    while (!fields.empty() && fields.back().empty()) fields.pop_back();
    into.insert_or_assign(std::string(name), std::move(fields));
  }
}

ModuleSystemConstants ReadModuleSystemConstants(const std::string& folder, const ConstantLookup& outside) {
  std::vector<std::string> names;
  for (const platform::FolderEntry& entry : platform::ListFolder(folder)) {
    if (!entry.isFolder && IsConstantsFile(entry.name) && IsOrdinaryFile(JoinPath(folder, entry.name))) {
      names.push_back(entry.name);
    }
  }
  // Name order, with module_constants.py, which imports the headers' names
  // in the compiler's modules, after every header.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const bool aLast = a == "module_constants.py", bLast = b == "module_constants.py";
    return aLast != bLast ? bLast : a < b;
  });

  ModuleSystemConstants result;
  std::vector<bool> started(names.size(), false);
  // Reading a file may read the files it imports first; `started` keeps an
  // import cycle from going round, as Python's half-imported module does.
  std::function<void(std::size_t)> readFile = [&](std::size_t i) {
    started[i] = true;
    const std::size_t fileIndex = result.files.size();
    result.files.push_back(names[i]);
    const std::string text = platform::ReadFileBytes(JoinPath(folder, names[i]));
    const FileReader::ImportHandler onImport = [&](std::string_view module) {
      for (std::size_t k = 0; k < names.size(); ++k) {
        if (!started[k] && names[k].size() == module.size() + 3 && names[k].compare(0, module.size(), module) == 0) {
          readFile(k);
        }
      }
    };
    FileReader(fileIndex, names[i] == "header_operations.py", outside, result, onImport).Read(text);
    if (names[i] == "header_operations.py") ReadOperandNames(text, result.operandNames);
  };
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!started[i]) readFile(i);
  }
  return result;
}

}  // namespace torvane
