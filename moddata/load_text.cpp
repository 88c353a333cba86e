#include "moddata/load_text.h"

#include <cstring>

#include "support/errors.h"
#include "support/text_files.h"

namespace torvane {

namespace {

// The error of a failed read, with the bare file name; a file that is not
// there or holds nothing (both 9) says which, as "下标越界" alone does not.
TorvaneError NamedFileError(const TorvaneError& e, const std::string& path, std::string_view name) {
  if (e.number() != kErrSubscriptOutOfRange) return TorvaneError(e.number(), name);
  return TorvaneError(e.number(), Msg(IsOrdinaryFile(path) ? MessageId::kFileEmpty : MessageId::kFileMissing, name));
}

}  // namespace

std::string ReadNamedFile(const std::string& folder, std::string_view name, TextReader reader) {
  const std::string path = JoinPath(folder, name);
  try {
    return reader == TextReader::kUtf8 ? ReadTextUtf8(path) : ReadTextAnsi(path);
  } catch (const TorvaneError& e) {
    throw NamedFileError(e, path, name);
  }
}

std::string& ReadNamedFile(const std::string& folder, std::string_view name, TextReader reader,
                           ReadBuffers& buffers) {
  const std::string path = JoinPath(folder, name);
  try {
    if (reader == TextReader::kUtf8) {
      // Copied, not moved in: the buffer keeps its memory for the files after.
      const std::string text = ReadTextUtf8(path);
      buffers.text.assign(text.data(), text.size());
    } else {
      ReadTextAnsi(path, buffers.text, buffers.scratch);
    }
  } catch (const TorvaneError& e) {
    throw NamedFileError(e, path, name);
  }
  return buffers.text;
}

bool Cutter::Next(std::string_view& piece) {
  if (done_) return false;
  std::size_t at;
  if (separator_ == kCrLf) {
    // memchr for the LF, then look back for its CR: the lines of a module
    // file are long and LFs rare, so this stays at memchr speed.
    std::size_t from = 0;
    for (;;) {
      const void* lf = from < rest_.size()
                           ? std::memchr(rest_.data() + from, '\n', rest_.size() - from)
                           : nullptr;
      if (lf == nullptr) {
        at = std::string_view::npos;
        break;
      }
      const std::size_t p = static_cast<const char*>(lf) - rest_.data();
      if (p > 0 && rest_[p - 1] == '\r') {
        at = p - 1;
        break;
      }
      from = p + 1;
    }
  } else {
    at = rest_.find(separator_);
  }
  if (at == std::string_view::npos) {
    piece = rest_;
    done_ = true;
    return true;
  }
  piece = rest_.substr(0, at);
  rest_.remove_prefix(at + separator_.size());
  return true;
}

LeadingTokens CutLeadingTokens(std::string_view line, int wanted) {
  LeadingTokens out;
  if (line.empty()) return out;
  if (wanted > LeadingTokens::kMaxTokens) wanted = LeadingTokens::kMaxTokens;
  std::size_t start = 0;
  while (out.count < wanted) {
    const std::size_t space = line.find(' ', start);
    if (space == std::string_view::npos) {
      out.token[out.count++] = line.substr(start);
      break;
    }
    out.token[out.count++] = line.substr(start, space - start);
    start = space + 1;
  }
  return out;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  ReplaceAll(text, from, to, out);
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to, std::string& scratch) {
  std::size_t at = text.find(from);
  if (at == std::string::npos) return;
  std::string& out = scratch;
  out.clear();
  out.reserve(text.size() + text.size() / 4);
  std::size_t done = 0;
  while (at != std::string::npos) {
    out.append(text, done, at - done);
    out.append(to);
    done = at + from.size();
    at = text.find(from, done);
  }
  out.append(text, done, std::string::npos);
  text.swap(out);
}

NumberField ReadNumberField(std::string_view text, int lowest, int highest, int& value) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return NumberField::kNotANumber;
  long long n = 0;
  bool huge = false;
  for (char c : text) {
    if (c < '0' || c > '9') return NumberField::kNotANumber;
    // Past any table's size the exact value no longer matters, only that it
    // is out of range; stop growing so no digit count overflows.
    if (!huge) {
      n = n * 10 + (c - '0');
      if (n > 1000000000LL) huge = true;
    }
  }
  if (huge) return NumberField::kOutOfRange;
  if (negative) n = -n;
  if (n < lowest || n > highest) return NumberField::kOutOfRange;
  value = static_cast<int>(n);
  return NumberField::kOk;
}

bool CutAtEquals(std::string_view line, std::string_view& name, std::string_view& value) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  name = line.substr(0, eq);
  value = line.substr(eq + 1);
  const std::size_t second = value.find('=');
  if (second != std::string_view::npos) value = value.substr(0, second);
  return true;
}

}  // namespace torvane
