#ifndef TORVANE_TRANSLATE_TEXT_WRITER_H_
#define TORVANE_TRANSLATE_TEXT_WRITER_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "support/platform.h"
#include "translate/translation.h"

namespace torvane {

// Builds a translation's output in one buffer, with the bound check and the
// copy of each small piece inline: the output is made of millions of pieces
// a few bytes long, where std::string's append costs more in its call than
// in its copy. Finish() leaves the text in the string it was built in.
//
// Given a spill, the writer fills pieces of about kSpillBytes instead and
// hands each full one over as it goes; Finish() then leaves only the last,
// partial piece. The translators never look back at what they have written,
// so a piece is final once it is full.
class TextWriter {
 public:
  static constexpr std::size_t kSpillBytes = std::size_t{4} << 20;

  // `out` becomes the buffer; `expected` is a first guess at the size.
  TextWriter(std::string& out, std::size_t expected, const OutputSpill* spill = nullptr)
      : out_(out), spill_(spill != nullptr && *spill ? spill : nullptr) {
    const std::size_t size = std::max<std::size_t>(spill_ ? std::min(expected, kSpillBytes) : expected, 64);
    platform::ReserveLargeBuffer(out_, size);
    out_.resize(size);
    at_ = out_.data();
    end_ = at_ + out_.size();
  }
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  TextWriter& operator+=(std::string_view text) {
    const std::size_t n = text.size();
    if (n == 0) return *this;  // an empty view may have no bytes at all
    if (static_cast<std::size_t>(end_ - at_) < n) Grow(n);
    const char* from = text.data();
    // Most pieces are a few bytes: two overlapping fixed-size copies, which
    // compile to plain moves, instead of a call.
    if (n > 16 && n <= 32) {
      std::memcpy(at_, from, 16);
      std::memcpy(at_ + n - 16, from + n - 16, 16);
    } else if (n >= 8 && n <= 16) {
      std::memcpy(at_, from, 8);
      std::memcpy(at_ + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
      std::memcpy(at_, from, 4);
      std::memcpy(at_ + n - 4, from + n - 4, 4);
    } else if (n < 4) {
      at_[0] = from[0];
      at_[n / 2] = from[n / 2];
      at_[n - 1] = from[n - 1];
    } else {
      std::memcpy(at_, from, n);
    }
    at_ += n;
    return *this;
  }
  TextWriter& operator+=(char c) {
    if (at_ == end_) Grow(1);
    *at_++ = c;
    return *this;
  }
  void append(std::size_t count, char c) {
    if (static_cast<std::size_t>(end_ - at_) < count) Grow(count);
    std::memset(at_, c, count);
    at_ += count;
  }

  void Finish() { out_.resize(static_cast<std::size_t>(at_ - out_.data())); }

  // Remembers where the next line begins, so a line that turns out to fail
  // can be taken back: a spill hands over only what stands before the mark.
  void Mark() { mark_ = static_cast<std::size_t>(at_ - out_.data()); }
  void BackToMark() { at_ = out_.data() + mark_; }

 private:
  void Grow(std::size_t more) {
    std::size_t used = static_cast<std::size_t>(at_ - out_.data());
    std::size_t size = std::max(out_.size() * 2, used + more);
    const std::size_t keep = std::min(mark_, used);
    if (spill_ != nullptr && keep != 0) {
      // The spill gives back a buffer to go on in; one it had before keeps
      // its size, so taking it costs no fill. The line begun after the mark
      // goes on in the new buffer.
      std::string line(out_.data() + keep, used - keep);
      out_.resize(keep);
      out_ = (*spill_)(std::move(out_));
      used = line.size();
      if (mark_ != SIZE_MAX) mark_ = 0;
      size = std::max(kSpillBytes, used + more);
      if (out_.size() < size) {
        platform::ReserveLargeBuffer(out_, size);
        out_.resize(size);
      }
      std::memcpy(out_.data(), line.data(), line.size());
    }
    if (out_.size() < size) {
      platform::ReserveLargeBuffer(out_, size);
      out_.resize(size);
    }
    at_ = out_.data() + used;
    end_ = out_.data() + out_.size();
  }

  std::string& out_;
  const OutputSpill* spill_;
  char* at_;
  char* end_;
  std::size_t mark_ = SIZE_MAX;  // none: everything written may be handed over
};

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_TEXT_WRITER_H_
