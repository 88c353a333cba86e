/*
 * Cuts module-system source into statements and each statement into trimmed fields, in one forward
 * scan. Statement text is copied into a single buffer, with line breaks inside brackets joined
 * away, while fields and statements are noted as offsets; only at the end do the offsets become
 * views, because the buffer must not change under them. The first fault ends the scan, and the
 * statements completed before it are still delivered.
 */
#include "translate/ms_source_statement.h"

#include "support/text_util.h"

namespace torvane {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }
bool IsBreak(char c) { return c == '\n' || c == '\r'; }

}  // namespace

bool MsSourceStatementReader::Read(std::string_view text) {
  Start(text, 0, 1);
  Run(/*oneLine=*/false);
  return Finish();
}

// Stops after the first break met between statements. A statement whose brackets span lines is
// still read to its end, and so is whatever follows it on its last line.
bool MsSourceStatementReader::ReadLine(std::string_view text, std::size_t pos, std::size_t line) {
  Start(text, pos, line);
  Run(/*oneLine=*/true);
  return Finish();
}

// `pos` must not lie beyond the end of `text`, or the size reserved below would wrap around.
// Clearing the buffer also ends the life of the views an earlier read gave out.
void MsSourceStatementReader::Start(std::string_view text, std::size_t pos, std::size_t line) {
  text_ = text;
  pos_ = pos;
  line_ = line;
  buffer_.clear();
  // The joined texts are never longer than the text they come from.
  buffer_.reserve(text.size() - pos);
  pending_.clear();
  fieldSpans_.clear();
  fields_.clear();
  statements_.clear();
  fault_ = MsStatementFault::kNone;
  faultLine_ = 0;
}

void MsSourceStatementReader::Run(bool oneLine) {
  while (pos_ < text_.size() && fault_ == MsStatementFault::kNone) {
    const char c = text_[pos_];
    if (IsBlank(c) || c == ',') {
      ++pos_;  // blank lines and separators between statements
    } else if (IsBreak(c)) {
      SkipBreak();
      if (oneLine) return;
    } else if (c == '#') {
      SkipComment();
    } else if (c == ')' || c == ']') {
      // Brackets inside a statement are consumed by ReadStatement, so a closing one seen here has
      // no partner.
      Fail(MsStatementFault::kUnmatched, line_);
    } else {
      ReadStatement();
    }
  }
}

// fields_ is filled completely before the first span over it is made, since a later push could
// move its storage. Runs after a fault too; spans left by the failed statement belong to no entry
// of pending_.
bool MsSourceStatementReader::Finish() {
  // Views only now that the buffer has stopped growing.
  const std::string_view all = buffer_;
  fields_.reserve(fieldSpans_.size());
  for (const Span& f : fieldSpans_) fields_.push_back(all.substr(f.at, f.size));
  statements_.reserve(pending_.size());
  for (const Pending& p : pending_) {
    statements_.push_back({p.shape, p.line, all.substr(p.text.at, p.text.size),
                           std::span<const std::string_view>(fields_.data() + p.firstField, p.fieldCount)});
  }
  return fault_ == MsStatementFault::kNone;
}

// Keeps only the first fault, and returns false so that a reader can fail and return in one step.
bool MsSourceStatementReader::Fail(MsStatementFault fault, std::size_t line) {
  if (fault_ == MsStatementFault::kNone) {
    fault_ = fault;
    faultLine_ = line;
  }
  return false;
}

void MsSourceStatementReader::SkipComment() {
  while (pos_ < text_.size() && !IsBreak(text_[pos_])) ++pos_;
}

void MsSourceStatementReader::SkipBreak() {
  pos_ += BreakWidth(text_, pos_);
  ++line_;
}

// Copies the string with its quotes and with its escapes unresolved. A fault is reported at the
// line the statement began on, not the one the string broke off on.
bool MsSourceStatementReader::ReadString(std::size_t statementLine) {
  const char quote = text_[pos_];
  buffer_.push_back(quote);
  ++pos_;
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (c == '\\' && pos_ + 1 < text_.size()) {
      if (IsBreak(text_[pos_ + 1])) {
        ++pos_;
        SkipBreak();  // the string goes on on the next line; the break is no part of it
        continue;
      }
      // Both bytes go over together, so that an escaped quote does not end the string.
      buffer_.append(text_.substr(pos_, 2));
      pos_ += 2;
      continue;
    }
    if (IsBreak(c)) break;
    buffer_.push_back(c);
    ++pos_;
    if (c == quote) return true;
  }
  return Fail(MsStatementFault::kUnclosedString, statementLine);
}

bool MsSourceStatementReader::ReadStatement() {
  const std::size_t line = line_;
  const std::size_t begin = buffer_.size();
  const char first = text_[pos_];
  const MsStatementShape shape = first == '(' ? MsStatementShape::kTuple
                                 : first == '[' ? MsStatementShape::kList
                                                : MsStatementShape::kBare;
  // The bracket depth at which a comma parts fields: 1 inside a statement's own brackets, 0 for a
  // bare one. In "(eq, (1, 2), 3)" the comma between 1 and 2 stands at depth 2 and stays in its
  // field.
  const std::size_t fieldDepth = shape == MsStatementShape::kBare ? 0 : 1;
  const std::size_t firstField = fieldSpans_.size();
  std::string open;  // the brackets open now, innermost last
  std::size_t fieldStart = begin + fieldDepth;
  bool commas = false;
  bool joinPending = false;
  bool closed = false;

  // Must run before the comma or closing bracket is pushed: `end` is where that byte will stand,
  // and the next field starts one after it. For "(eq,1)" at buffer start 0, the fields are 2 bytes
  // at 1 and 1 byte at 4.
  const auto endField = [&](std::size_t end) {
    fieldSpans_.push_back({fieldStart, end - fieldStart});
    fieldStart = end + 1;
  };

  while (!closed && pos_ < text_.size()) {
    const char c = text_[pos_];
    if (c == '#') {
      SkipComment();
      continue;
    }
    if (IsBreak(c)) {
      if (open.empty()) break;  // a bare statement ends with its line
      SkipBreak();
      while (buffer_.size() > begin && IsBlank(buffer_.back())) buffer_.pop_back();
      // The blank that stands for the break waits for the next byte, because that byte decides
      // whether one is needed. Indentation and further breaks are swallowed meanwhile, so "(eq, 1"
      // followed by an indented "+ 2)" becomes "(eq, 1 + 2)".
      joinPending = true;
      continue;
    }
    if (IsBlank(c) && joinPending) {
      ++pos_;
      continue;
    }
    if (c == ',' && open.empty()) break;  // the comma after a bare statement
    if (joinPending) {
      const char last = buffer_.empty() ? '(' : buffer_.back();
      if (last != '(' && last != '[' && c != ')' && c != ']') buffer_.push_back(' ');
      joinPending = false;
    }
    if (c == '"' || c == '\'') {
      if (!ReadString(line)) return false;
      continue;
    }
    if (c == '(' || c == '[') {
      if (open.size() >= static_cast<std::size_t>(kMaxStatementDepth)) return Fail(MsStatementFault::kTooDeep, line);
      open.push_back(c);
    } else if (c == ')' || c == ']') {
      // The closing bracket must fit the innermost open one, so "(a[1)]" fails at its ")".
      if (open.empty() || open.back() != (c == ')' ? '(' : '[')) return Fail(MsStatementFault::kUnmatched, line);
      open.pop_back();
      // Only the statement's own bracket closes it. In a bare statement such as "f(1) + 2" the
      // depth returns to 0 and reading goes on.
      if (fieldDepth == 1 && open.empty()) {
        endField(buffer_.size());
        closed = true;
      }
    } else if (c == ',' && open.size() == fieldDepth) {
      endField(buffer_.size());
      commas = true;
    }
    buffer_.push_back(c);
    ++pos_;
  }
  if (!open.empty()) return Fail(MsStatementFault::kUnclosed, line);
  if (closed) {
    // Only blanks, a comment, the separating comma or the end may follow.
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    // A comment or break is left for Run, which needs to see the break to count the line and to
    // stop a one-line read.
    if (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '#' && !IsBreak(text_[pos_])) {
      return Fail(MsStatementFault::kTrailingText, line);
    }
    if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
  } else {
    endField(buffer_.size());
  }

  // Fields trimmed; a trailing comma inside the brackets adds none.
  std::size_t count = fieldSpans_.size() - firstField;
  for (std::size_t i = firstField; i < fieldSpans_.size(); ++i) {
    Span& f = fieldSpans_[i];
    while (f.size > 0 && IsBlank(buffer_[f.at])) ++f.at, --f.size;
    while (f.size > 0 && IsBlank(buffer_[f.at + f.size - 1])) --f.size;
  }
  // "(try_end,)" has one field. "()" has no comma, so its single empty field stays and fails
  // below, as does the gap in "(a,,b)".
  if (commas && fieldSpans_.back().size == 0) {
    fieldSpans_.pop_back();
    --count;
  }
  for (std::size_t i = firstField; i < fieldSpans_.size(); ++i) {
    if (fieldSpans_[i].size == 0) return Fail(MsStatementFault::kEmptyField, line);
  }
  std::size_t end = buffer_.size();
  while (end > begin && IsBlank(buffer_[end - 1])) --end;
  // Reached only when every check has passed, so a statement is recorded whole or not at all.
  pending_.push_back({shape, line, {begin, end - begin}, firstField, count});
  return true;
}

}  // namespace torvane
