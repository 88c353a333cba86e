#include "translate/ms_syntax.h"

#include "translate/decimal_form.h"
#include "translate/ms_comment.h"

namespace torvane {

namespace {

// Whether the second character (not byte) of `field` is ":", the translator's
// test for a local variable.
bool SecondCharIsColon(std::string_view field) {
  if (field.empty()) return false;
  const unsigned char lead = static_cast<unsigned char>(field[0]);
  const std::size_t width = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return field.size() > width && field[width] == ':';
}

bool IsHexField(std::string_view field) { return field.size() >= 2 && field[0] == '0' && field[1] == 'x'; }

bool IsFlag(std::string_view name) { return name == "neg" || name == "this_or_next"; }

// reg3, pos1, s0: a register's prefix and nothing but digits after it.
bool IsRegister(std::string_view name) {
  for (std::string_view prefix : {"reg", "pos", "s"}) {
    if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix) {
      bool digits = true;
      for (char c : name.substr(prefix.size())) digits = digits && c >= '0' && c <= '9';
      if (digits) return true;
    }
  }
  return false;
}

}  // namespace

const std::vector<MsSpan>& MsLineScanner::Scan(std::string_view line) {
  spans_.clear();
  const std::size_t hash = CommentStart(line);
  const std::string_view code = line.substr(0, hash);

  // The translator's deletions, in its order: every "(", then every ")," of
  // what is left, then blanks and tabs; each kept byte remembers its place.
  text_.clear();
  at_.clear();
  std::size_t i = 0;
  auto nextKept = [&](std::size_t from) {
    while (from < code.size() && code[from] == '(') ++from;
    return from;
  };
  for (i = nextKept(0); i < code.size(); i = nextKept(i + 1)) {
    const char c = code[i];
    if (c == ')') {
      const std::size_t next = nextKept(i + 1);
      if (next < code.size() && code[next] == ',') {
        i = next;
        continue;
      }
    }
    if (c == ' ' || c == '\t') continue;
    text_ += c;
    at_.push_back(i);
  }

  if (!text_.empty()) {
    std::size_t begin = 0;
    bool first = true;
    while (true) {
      const std::size_t comma = text_.find(',', begin);
      const std::size_t end = comma == std::string::npos ? text_.size() : comma;
      if (first) {
        Operation(begin, end);
      } else {
        Operand(begin, end);
      }
      first = false;
      if (comma == std::string::npos) break;
      begin = comma + 1;
    }
  }
  if (hash != std::string_view::npos) spans_.push_back({hash, line.size() - hash, MsPiece::kComment, false});
  return spans_;
}

void MsLineScanner::Operation(std::size_t begin, std::size_t end) {
  if (begin == end) return;
  const std::string_view field(text_.data() + begin, end - begin);
  if (IsKey(field)) {
    Add(begin, end, IsFlag(field) ? MsPiece::kFlag : MsPiece::kOperation, false);
    return;
  }
  if (field.find('|') != std::string_view::npos) {
    std::size_t piece = begin;
    while (piece <= end) {
      std::size_t bar = text_.find('|', piece);
      if (bar == std::string::npos || bar > end) bar = end;
      const std::string_view name(text_.data() + piece, bar - piece);
      if (!name.empty()) {
        Add(piece, bar, IsFlag(name) ? MsPiece::kFlag : MsPiece::kOperation, names_ && !IsKey(name));
      }
      piece = bar + 1;
    }
    return;
  }
  if (ReadDecimalForm(field, /*allowExponent=*/true).numeric) {
    Add(begin, end, MsPiece::kNumber, false);
    return;
  }
  Add(begin, end, MsPiece::kOperation, names_ != nullptr);
}

void MsLineScanner::Operand(std::size_t begin, std::size_t end) {
  if (begin == end) return;
  const std::string_view field(text_.data() + begin, end - begin);
  const bool number = IsHexField(field) || ReadDecimalForm(field, /*allowExponent=*/true).numeric;
  const bool local = SecondCharIsColon(field);
  MsPiece piece = MsPiece::kConstant;
  if (field.front() == '"') {
    piece = local ? MsPiece::kLocal : field.size() > 1 && field[1] == '$' ? MsPiece::kGlobal : MsPiece::kObject;
  } else if (local) {
    piece = MsPiece::kLocal;
  } else if (number) {
    piece = MsPiece::kNumber;
  } else if (IsRegister(field)) {
    piece = MsPiece::kRegister;
  }
  Add(begin, end, piece, names_ && !local && !number && !IsKey(field));
}

void MsLineScanner::Add(std::size_t begin, std::size_t end, MsPiece piece, bool unknown) {
  const std::size_t from = at_[begin];
  spans_.push_back({from, at_[end - 1] + 1 - from, piece, unknown});
}

bool MsLineScanner::IsKey(std::string_view text) const {
  if (!names_) return false;
  // A key whose code string is empty counts as not found, as in the translator.
  const auto it = names_->find(text);
  return it != names_->end() && !it->second.empty();
}

}  // namespace torvane
