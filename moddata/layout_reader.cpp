/*
 * Walks a text file with one cursor and throws a Fault, with its offset and message, at the first
 * departure from the strict layout. CheckLineEnds settles the line-end width that Newline steps
 * by, so it must run before the lines are read. TriggerList hands its blocks to Block, which moves
 * the cursor in step with a TxtBlockReader and appends to a vector the caller owns. RawField tries
 * longer and longer fields, going back to its start each time.
 */
#include "moddata/layout_reader.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "moddata/txt_block.h"

namespace torvane {

namespace {

// A record field that the compiler writes as it stands in the source, so it
// may hold blanks: the reader tries it with up to this many blanks inside.
constexpr int kMaxBlanksInRawField = 8;

}  // namespace

// Zeros are cut only behind a dot, so "100.000000" gives "100" while "100" stays whole.
std::string ShortFloat(std::string_view f) {
  const std::size_t dot = f.find('.');
  if (dot == std::string_view::npos) return std::string(f);
  std::size_t end = f.size();
  while (end > dot + 1 && f[end - 1] == '0') --end;
  if (end == dot + 1) end = dot;
  return std::string(f.substr(0, end));
}

void LayoutReader::CheckLineEnds() {
  const std::size_t lf = text_.find('\n');
  // Without an LF, or with one at offset 0, the text counts as LF-only, and a CR in it is then a
  // fault.
  crlf_ = lf != std::string_view::npos && lf > 0 && text_[lf - 1] == '\r';
  for (std::size_t i = 0; i < text_.size(); ++i) {
    const char c = text_[i];
    if (crlf_) {
      if (c == '\r' && (i + 1 >= text_.size() || text_[i + 1] != '\n')) Fail(Msg(MessageId::kFaultCrWithoutLf), i);
      if (c == '\n' && (i == 0 || text_[i - 1] != '\r')) Fail(Msg(MessageId::kFaultLfWithoutCr), i);
    } else if (c == '\r') {
      Fail(Msg(MessageId::kFaultStrayCr), i);
    }
  }
}

void LayoutReader::Fail(Message what, std::size_t at) const { throw Fault{at, std::move(what)}; }

void LayoutReader::Expected(Message what) const {
  Message found;
  if (pos_ >= text_.size()) {
    found = Msg(MessageId::kFieldEndOfFile);
  } else if (AtLineEnd()) {
    found = Msg(MessageId::kFieldLineEnd);
  } else if (text_[pos_] == ' ') {
    found = Msg(MessageId::kFieldBlank);
  } else {
    std::size_t end = pos_;
    while (end < text_.size() && end - pos_ < 24 && !IsStop(text_[end])) ++end;
    found = "\"" + std::string(text_.substr(pos_, end - pos_)) + "\"";
  }
  Fail(Msg(MessageId::kExpectedFound, std::move(what), std::move(found)), pos_);
}

std::string_view LayoutReader::Float(MessageId what) {
  const std::size_t start = pos_;
  std::size_t p = pos_;
  if (p < text_.size() && text_[p] == '-') ++p;
  const std::size_t digits = p;
  while (p < text_.size() && text_[p] >= '0' && text_[p] <= '9') ++p;
  bool ok = p > digits && p < text_.size() && text_[p] == '.';
  if (ok) {
    const std::size_t fraction = ++p;
    while (p < text_.size() && text_[p] >= '0' && text_[p] <= '9') ++p;
    // Exactly six decimals pass: "0.5" fails. The cursor has not moved yet, so the message quotes
    // the field from its start.
    ok = p - fraction == 6 && (p >= text_.size() || IsStop(text_[p]));
  }
  if (!ok) Expected(Msg(MessageId::kFieldSixDecimals, Msg(what)));
  pos_ = p;
  return text_.substr(start, p - start);
}

// For "a b 5", with a `rest` that reads a blank and a number, the field "a" fails at "b" and the
// second try returns "a b". `rest` may run several times, so its own side effects must bear
// repeating.
std::string_view LayoutReader::RawField(MessageId what, const std::function<void()>& rest) {
  const std::size_t start = pos_, line = line_, blocks = blocks_.size();
  std::optional<Fault> first;
  for (int blanks = 0; blanks <= kMaxBlanksInRawField; ++blanks) {
    pos_ = start;
    line_ = line;
    // Drops blocks a failed `rest` appended, which would otherwise be listed twice.
    blocks_.resize(blocks);
    Word(what);
    bool ok = true;
    for (int b = 0; b < blanks && ok; ++b) {
      if (Peek() != ' ') {
        ok = false;
        break;
      }
      ++pos_;
      // May be empty, so that two blanks in a row count as two.
      Word(what, true);
    }
    if (!ok) break;
    const std::size_t fieldEnd = pos_;
    try {
      rest();
      return text_.substr(start, fieldEnd - start);
    } catch (const Fault& f) {
      if (!first) first = f;
    }
  }
  if (!first) {
    pos_ = start;
    Word(what);  // throws: the field is missing
    Expected(Msg(what));
  }
  throw *first;
}

void LayoutReader::Block(std::string name) {
  Space();
  OperationBlock block;
  block.begin = pos_;
  block.line = line_;
  const std::size_t count = Count(MessageId::kFieldBlockOperationCount);
  Space();
  // The reader starts where the layout stands, and each step below moves
  // both past the same token and its blank; the layout only asks that each
  // token be written as the compiler writes it.
  TxtBlockReader reader(text_.substr(block.begin), /*isCodeNum=*/true);
  TxtOperation op;
  std::string_view operand;
  for (std::size_t i = 0; i < count; ++i) {
    // Checked before the reader moves, so a count larger than the operations present is reported
    // with the number of the missing one.
    if (Peek() < '0' || Peek() > '9') {
      Expected(Msg(MessageId::kFieldNthOperation, i + 1, count));
    }
    // Any number stands as an opcode here: the file's layout names no
    // operation, the translator does.
    reader.ReadUndecodedOperation(op);
    BlockNumber(op.opcodeToken, [] { return Msg(MessageId::kFieldOpcode); }, false);
    std::size_t args = op.wanted;
    // The token is stepped over only if a byte follows it; otherwise Count reads the field again
    // and names the fault.
    if (IsIntToken(op.countToken, false) && op.countToken.size() <= kMaxCountDigits &&
        pos_ + op.countToken.size() < text_.size()) {
      pos_ += op.countToken.size() + 1;
    } else {
      args = Count(MessageId::kFieldArgumentCount);
      Space();
    }
    for (std::size_t a = 0; a < args; ++a) {
      // An empty operand is no number, so BlockNumber falls back to reading at the cursor.
      if (!reader.NextOperand(operand)) operand = {};
      BlockNumber(operand,
                  [&] { return Msg(MessageId::kFieldNthArgument, a + 1, args); },
                  true);
    }
  }
  // One past the last blank: "1 2133 2 5 6 " spans 13 bytes from `begin`.
  block.end = pos_;
  block.operations = count;
  block.name = std::move(name);
  // Appended last, so a fault midway leaves no partial block.
  blocks_.push_back(std::move(block));
}

void LayoutReader::TriggerList(const std::string& owner) {
  const std::size_t count = Count(MessageId::kFieldTriggerCount);
  Newline();
  for (std::size_t t = 0; t < count; ++t) {
    const std::string_view event = Float(MessageId::kFieldTriggerEventCode);
    Space();
    // Block takes a blank of its own, so two stand between event code and count. Event
    // "-60.000000" in the first trigger gives the name "owner/trigger 0 (-60)" for the owner
    // "owner".
    Block(owner + "/trigger " + std::to_string(t) + " (" + ShortFloat(event) + ")");
    Newline();
  }
  Newline();
}

std::size_t LayoutReader::LineOf(std::size_t at) const {
  // An LF belongs to the line it ends, and an offset past the end is clamped.
  return 1 + static_cast<std::size_t>(std::count(text_.begin(), text_.begin() + std::min(at, text_.size()), '\n'));
}

// Takes a minus even where it is barred, to tell the cases apart: "-5" is then below zero, "007"
// has a leading zero, and what remains is "-0". Text such as "12x" goes to Expected, which needs
// the cursor back at `start`.
void LayoutReader::FailInt(const Message& what, std::size_t start, bool allowMinus) {
  pos_ = start;
  std::size_t p = start;
  if (p < text_.size() && text_[p] == '-') ++p;
  const std::size_t digits = p;
  while (p < text_.size() && text_[p] >= '0' && text_[p] <= '9') ++p;
  if (p > digits && (p >= text_.size() || IsStop(text_[p]))) {
    if (text_[start] == '-' && !allowMinus) Fail(Msg(MessageId::kFaultBelowZero, what), start);
    if (text_[digits] == '0' && p - digits > 1) Fail(Msg(MessageId::kFaultLeadingZero, what), start);
    Fail(Msg(MessageId::kFaultMinusZero, what), start);
  }
  Expected(what);
}

}  // namespace torvane
