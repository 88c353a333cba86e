#ifndef TORVANE_MODDATA_TXT_BLOCK_H_
#define TORVANE_MODDATA_TXT_BLOCK_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/byte_words.h"
#include "support/decimal_text.h"
#include "support/text_util.h"

namespace torvane {

// The one reader of TXT code. A block is read in three layers, and every
// user of TXT code as the editor holds it (the translator, the number
// tooltips, the round trip, the count hint, the command line) reads through
// them, so no two of them can disagree on where a token begins or what an
// opcode says; the layout of the block files (moddata/layout_reader.h)
// walks the operations of a compiled file's blocks with TxtBlockReader too:
//   TxtBlockText    the editor's text with its line breaks deleted and its
//                   outer blanks trimmed, with offsets mapped back;
//   TxtTokenReader  that text split at every single blank;
//   TxtBlockReader  operations: the leading count, then opcode, operand
//                   count and that many operands, each opcode decoded once.

// The text of a block as it is read. Every line break of the source (CR LF,
// a bare LF or a bare CR) is deleted, not turned into a blank, so "4 0" CR LF
// "3 0" reads as 4, 03, 0; then blanks are trimmed at both ends. Holds a
// copy only when the source has line breaks. Not copyable: text() may point
// into it.
class TxtBlockText {
 public:
  explicit TxtBlockText(std::string_view source);
  TxtBlockText(const TxtBlockText&) = delete;
  TxtBlockText& operator=(const TxtBlockText&) = delete;

  std::string_view text() const { return text_; }
  bool hadBreaks() const { return hadBreaks_; }

  // Where byte `at` of text() stands in the source; text().size() maps to
  // the end of the source. Linear in the source.
  std::size_t SourceOffset(std::size_t at) const;
  // The bytes of the source that `token` (a view into text()) came from,
  // line breaks inside it included.
  void SourceSpan(std::string_view token, std::size_t& offset, std::size_t& length) const;
  // Where byte `offset` of the source stands in text(), for a byte that is
  // neither a line break nor trimmed away. Linear in the source before it.
  std::size_t TextOffset(std::size_t offset) const;

 private:
  std::string_view source_;
  std::string joined_;
  std::string_view text_;
  std::size_t trimmed_ = 0;  // blanks trimmed from the front of the joined text
  bool hadBreaks_ = false;
};

// Walks the tokens of a block's text, split at every single blank: two
// blanks in a row give an empty token. Tokens are views into the text.
class TxtTokenReader {
 public:
  explicit TxtTokenReader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return done_; }

  // The next token; call only when !AtEnd(). position() is then its 1-based
  // place among all tokens. Always inline: a translation reads millions of
  // tokens a few bytes long, and as a call each paid more for the call and
  // for keeping the reader in memory than for the search.
  [[gnu::always_inline]] std::string_view Next() {
    ++position_;
    const std::size_t space = byte_words::FindEither(text_, pos_, ' ', ' ');
    std::string_view token;
    if (space == text_.size()) {
      token = text_.substr(pos_);
      pos_ = text_.size();
      done_ = true;
    } else {
      token = text_.substr(pos_, space - pos_);
      pos_ = space + 1;
    }
    return token;
  }

  int position() const { return position_; }

  // How many tokens are left, counted without reading them (linear in the rest).
  std::size_t Remaining() const;

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int position_ = 0;
  bool done_ = false;
};

// The flags an opcode carries, and the prefix MS code writes for them.
enum class TxtFlags : std::uint8_t { kNone, kThisOrNext, kNeg, kThisOrNextNeg };
// "this_or_next|neg|", "neg|", "this_or_next|" or the empty text.
inline std::string_view FlagPrefix(TxtFlags flags) {
  switch (flags) {
    case TxtFlags::kThisOrNextNeg: return "this_or_next|neg|";
    case TxtFlags::kNeg: return "neg|";
    case TxtFlags::kThisOrNext: return "this_or_next|";
    case TxtFlags::kNone: break;
  }
  return {};
}

enum class OpcodeFault : std::uint8_t {
  kNone,
  kNotANumber,   // not one or more digits
  kTooLong,      // more digits than the caller lets be converted
  kAboveLimit,   // the operation number is above 3000
};

// An opcode token decoded. Below 3000 the token is the operation number
// itself; from 3000 on its hexadecimal form carries the flags in the first
// digit ("C" both, "8" neg, "4" this_or_next) and the operation number in
// the last five.
struct TxtOpcode {
  OpcodeFault fault = OpcodeFault::kNone;
  int number = 0;     // valid unless the fault is kNotANumber or kTooLong
  TxtFlags flags = TxtFlags::kNone;
  bool viaHex = false;  // 3000 or more: read through its hexadecimal form
};

// Decodes `token`. A token of more than `longest` digits (leading zeros not
// counted) that would need the conversion is not decoded (kTooLong): the
// conversion's cost grows with the square of the length. Never throws.
TxtOpcode DecodeOpcode(std::string_view token, std::size_t longest = kMaxConvertibleLength);
// A token of one to four digits (leading zeros allowed) and its value: the
// usual opcode, and the usual operand under a rule, read inline.
inline bool ReadFewDigits(std::string_view token, std::size_t& value) {
  if (token.empty() || token.size() > 4) return false;
  std::size_t v = 0;
  for (char c : token) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<std::size_t>(c - '0');
  }
  value = v;
  return true;
}

// The usual opcode, one to four digits below 3000 (no flags, no fault),
// read inline into `number`; false for any other token, which DecodeOpcode
// then reads. Only the number is written: a whole TxtOpcode returned here
// was put together on the stack piece by piece and read back at once,
// which stalled the processor on every operation.
inline bool ReadPlainOpcode(std::string_view token, int& number) {
  std::size_t v = 0;
  if (!ReadFewDigits(token, v) || v >= 3000) return false;
  number = static_cast<int>(v);
  return true;
}

// What stops the reading of a block, at the token that shows it.
enum class TxtFault : std::uint8_t {
  kNone,
  kOpcodeNotANumber,
  kOpcodeTooLong,
  kOpcodeAboveLimit,
  kNoCount,          // the block ends after an opcode
  kCountNotANumber,  // the operand count is not one or more digits
  kTooFewOperands,   // the count asks for more tokens than are left
};

// One operation's head, as TxtBlockReader::ReadOperation leaves it.
struct TxtOperation {
  std::string_view opcodeToken;
  int opcodePosition = 0;  // 1-based, over all tokens
  TxtOpcode opcode;
  std::string_view countToken;  // empty before it is read
  int countPosition = 0;
  // The operand count: "0" and "00" alike ask for none; a count of very
  // many digits saturates, and then asks for more than any text holds.
  std::size_t wanted = 0;
};

// Reads a block operation by operation.
class TxtBlockReader {
 public:
  // `text` is a TxtBlockText's text(); with `isCodeNum` its first token is
  // the operation count, skipped and never checked. `longestOpcode` as for
  // DecodeOpcode.
  TxtBlockReader(std::string_view text, bool isCodeNum, std::size_t longestOpcode = kMaxConvertibleLength);

  // The skipped leading count, or nothing without `isCodeNum`.
  std::string_view leadingCount() const { return leadingCount_; }

  bool AtEnd() const { return tokens_.AtEnd(); }

  // Reads the next opcode and its operand count into `op` (call only when
  // !AtEnd()). On a fault `op` holds what was read up to it; the offending
  // token is the opcode for opcode faults and kNoCount, the count otherwise.
  TxtFault ReadOperation(TxtOperation& op);
  // As ReadOperation, for a reader to which any number is an opcode (the
  // layout of a compiled file, which names no operation): the opcode token
  // is left undecoded, so the only faults are kNoCount and kCountNotANumber.
  TxtFault ReadUndecodedOperation(TxtOperation& op);

  // The next operand of the operation just read, or false when the tokens
  // ran out first (kTooFewOperands, shown at the count).
  bool NextOperand(std::string_view& token) {
    if (tokens_.AtEnd()) return false;
    token = tokens_.Next();
    return true;
  }

  // The 1-based place of the token read last.
  int position() const { return tokens_.position(); }
  // How many tokens are left (linear in the rest).
  std::size_t Remaining() const { return tokens_.Remaining(); }

 private:
  // The operand count after the opcode just read.
  TxtFault ReadCount(TxtOperation& op);

  TxtTokenReader tokens_;
  std::string_view leadingCount_;
  std::size_t longestOpcode_;
};

[[gnu::always_inline]] inline TxtFault TxtBlockReader::ReadCount(TxtOperation& op) {
  if (tokens_.AtEnd()) return TxtFault::kNoCount;
  op.countToken = tokens_.Next();
  op.countPosition = tokens_.position();
  if (op.countToken.empty()) return TxtFault::kCountNotANumber;
  for (char c : op.countToken) {
    if (c < '0' || c > '9') return TxtFault::kCountNotANumber;
    op.wanted = op.wanted > (SIZE_MAX - 9) / 10 ? SIZE_MAX : op.wanted * 10 + static_cast<std::size_t>(c - '0');
  }
  return TxtFault::kNone;
}

// Inline, as Next is, for the translator's loop.
[[gnu::always_inline]] inline TxtFault TxtBlockReader::ReadOperation(TxtOperation& op) {
  op = {};
  op.opcodeToken = tokens_.Next();
  op.opcodePosition = tokens_.position();
  // `op` was just cleared: a plain opcode needs only its number.
  if (!ReadPlainOpcode(op.opcodeToken, op.opcode.number)) op.opcode = DecodeOpcode(op.opcodeToken, longestOpcode_);
  switch (op.opcode.fault) {
    case OpcodeFault::kNone: break;
    case OpcodeFault::kNotANumber: return TxtFault::kOpcodeNotANumber;
    case OpcodeFault::kTooLong: return TxtFault::kOpcodeTooLong;
    case OpcodeFault::kAboveLimit: return TxtFault::kOpcodeAboveLimit;
  }
  return ReadCount(op);
}

inline TxtFault TxtBlockReader::ReadUndecodedOperation(TxtOperation& op) {
  op = {};
  op.opcodeToken = tokens_.Next();
  op.opcodePosition = tokens_.position();
  return ReadCount(op);
}

}  // namespace torvane

#endif  // TORVANE_MODDATA_TXT_BLOCK_H_
