#include "moddata/txt_block.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "support/text_util.h"

namespace torvane {

TxtBlockText::TxtBlockText(std::string_view source) : source_(source) {
  std::string_view text = source;
  // Both searches go through the text a quarter megabyte at a time, so the
  // second reads what the first has just brought into the cache: a large
  // block is then read from memory once, not twice.
  constexpr std::size_t kPiece = std::size_t{1} << 18;
  bool breaks = false;
  for (std::size_t at = 0; at < source.size() && !breaks; at += kPiece) {
    const std::size_t n = std::min(kPiece, source.size() - at);
    breaks = std::memchr(source.data() + at, '\r', n) != nullptr || std::memchr(source.data() + at, '\n', n) != nullptr;
  }
  if (breaks) {
    hadBreaks_ = true;
    // Copy the runs between breaks whole; a block pasted one operation a
    // line has a break every few dozen bytes.
    joined_.reserve(source.size());
    std::size_t run = 0;
    for (std::size_t i = 0; i < source.size(); ++i) {
      if (const std::size_t width = BreakWidth(source, i)) {
        joined_.append(source.data() + run, i - run);
        i += width - 1;
        run = i + 1;
      }
    }
    joined_.append(source.data() + run, source.size() - run);
    text = joined_;
  }
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    trimmed_ = text.size();
    text_ = text.substr(text.size());
  } else {
    trimmed_ = first;
    text_ = text.substr(first, text.find_last_not_of(' ') - first + 1);
  }
}

std::size_t TxtBlockText::SourceOffset(std::size_t at) const {
  const std::size_t kept = at + trimmed_;
  if (!hadBreaks_) return std::min(kept, source_.size());
  std::size_t i = 0, seen = 0;
  while (i < source_.size()) {
    if (const std::size_t width = BreakWidth(source_, i)) {
      i += width;
      continue;
    }
    if (seen == kept) return i;
    ++seen;
    ++i;
  }
  return source_.size();
}

void TxtBlockText::SourceSpan(std::string_view token, std::size_t& offset, std::size_t& length) const {
  const std::size_t at = static_cast<std::size_t>(token.data() - text_.data());
  offset = SourceOffset(at);
  length = token.empty() ? 0 : SourceOffset(at + token.size() - 1) + 1 - offset;
}

std::size_t TxtBlockText::TextOffset(std::size_t offset) const {
  std::size_t deleted = 0;
  for (std::size_t i = 0; i < offset && i < source_.size(); ++i) {
    if (source_[i] == '\r' || source_[i] == '\n') ++deleted;
  }
  return offset - deleted - trimmed_;
}

std::size_t TxtTokenReader::Remaining() const {
  if (done_) return 0;
  return 1 + static_cast<std::size_t>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(pos_), text_.end(), ' '));
}

namespace {

TxtFlags FlagsOfHexDigit(char first) {
  switch (first) {
    case 'C': return TxtFlags::kThisOrNextNeg;
    case '8': return TxtFlags::kNeg;
    case '4': return TxtFlags::kThisOrNext;
    default: return TxtFlags::kNone;
  }
}

}  // namespace

TxtOpcode DecodeOpcode(std::string_view token, std::size_t longest) {
  TxtOpcode op;
  if (!IsAllDigits(token)) {
    op.fault = OpcodeFault::kNotANumber;
    return op;
  }
  std::string_view d = token;
  while (d.size() > 1 && d.front() == '0') d.remove_prefix(1);
  std::uint64_t number = 0;
  if (d.size() <= 19) {
    // It fits in 64 bits, and the split below is exactly that of its
    // hexadecimal text: the top hexadecimal digit and the low 20 bits.
    std::uint64_t v = 0;
    for (char c : d) v = v * 10 + static_cast<std::uint64_t>(c - '0');
    if (v < 3000) {
      op.number = static_cast<int>(v);
      return op;
    }
    const int shift = (std::bit_width(v) - 1) / 4 * 4;  // of the top hexadecimal digit
    op.flags = FlagsOfHexDigit("0123456789ABCDEF"[(v >> shift) & 15]);
    number = v & 0xFFFFF;
  } else {
    if (d.size() > longest || d.size() > kMaxConvertibleLength) {
      op.fault = OpcodeFault::kTooLong;
      return op;
    }
    const std::string hex = Str10to16(d);
    if (hex.empty()) {
      op.fault = OpcodeFault::kNotANumber;
      return op;
    }
    op.flags = FlagsOfHexDigit(hex.front());
    const std::string low = Str16to10(std::string_view(hex).substr(hex.size() - 5));
    for (char c : low) number = number * 10 + static_cast<std::uint64_t>(c - '0');
  }
  op.viaHex = true;
  op.number = static_cast<int>(std::min<std::uint64_t>(number, 0xFFFFF));
  if (op.number > 3000) op.fault = OpcodeFault::kAboveLimit;
  return op;
}

TxtBlockReader::TxtBlockReader(std::string_view text, bool isCodeNum, std::size_t longestOpcode)
    : tokens_(text), longestOpcode_(longestOpcode) {
  if (isCodeNum) leadingCount_ = tokens_.Next();
}

}  // namespace torvane
