#include "translate/ms_syntax.h"

#include "support/decimal_text.h"
#include "support/text_util.h"
#include "translate/decimal_form.h"
#include "translate/ms_source_field.h"

namespace torvane {

namespace {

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
  refused_ = false;
  stops_ = false;
  reader_.Read(line, /*positions=*/true);
  const std::vector<std::string_view>& fields = reader_.fields();
  // As the translator does: a call the deletions run together is read as
  // the compiler reads it, and marked where the compiler reads no statement.
  const std::size_t joined = reader_.readInPlace() ? std::string_view::npos : JoinedCallOperand(line);
  std::size_t joinedFrom = 0, joinedTo = 0;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (k == joined) joinedFrom = spans_.size();
    if (fields[k].empty()) {
      Missing(k, fields[k]);
    } else if (k == 0) {
      Operation(fields[k]);
    } else {
      Operand(fields[k]);
    }
    if (k == joined) joinedTo = spans_.size();
  }
  const std::size_t hash = reader_.commentStart();
  const bool joins = joined < fields.size() && !refused_ && !stops_ && names_ != nullptr;
  refused_ = refused_ || joins;
  readAsSource_ = refused_ && !stops_ && names_ != nullptr && ScanAsSource(line);
  if (joins && !readAsSource_) {
    for (std::size_t k = joinedFrom; k < joinedTo; ++k) spans_[k].unknown = true;
  }
  if (hash != std::string_view::npos) spans_.push_back({hash, line.size() - hash, MsPiece::kComment, false});
  return spans_;
}

bool MsLineScanner::ScanAsSource(std::string_view line) {
  if (!statements_.ReadLine(line, 0, 1) || statements_.statements().empty()) return false;
  MsSourceFieldReader fields(*names_);
  std::vector<MsSpan> spans;
  std::size_t from = 0;
  for (const MsSourceStatement& s : statements_.statements()) {
    for (std::size_t k = 0; k < s.fields.size(); ++k) {
      const std::string_view field = s.fields[k];
      // On one line a field is the line's own bytes, in order.
      const std::size_t at = line.find(field, from);
      if (at == std::string_view::npos) return false;
      from = at + field.size();
      const MsSourceFieldReader::Field f = fields.Read(field, /*operation=*/k == 0);
      MsPiece piece = MsPiece::kConstant;
      if (k == 0) {
        piece = IsFlag(field) ? MsPiece::kFlag : MsPiece::kOperation;
      } else if (field.front() == '"' || field.front() == '\'') {
        piece = f.kind == MsSourceFieldReader::Kind::kLocal    ? MsPiece::kLocal
                : f.kind == MsSourceFieldReader::Kind::kGlobal ? MsPiece::kGlobal
                                                               : MsPiece::kObject;
      } else if ((field.front() >= '0' && field.front() <= '9') || field.front() == '-') {
        piece = MsPiece::kNumber;
      } else if (IsRegister(field)) {
        piece = MsPiece::kRegister;
      }
      spans.push_back({at, field.size(), piece, f.kind == MsSourceFieldReader::Kind::kUnknown});
    }
  }
  spans_ = std::move(spans);
  return true;
}

void MsLineScanner::Missing(std::size_t k, std::string_view field) {
  // An empty field shows as its comma: the one after it for the operation,
  // the one before it for an operand.
  std::string_view code;
  const bool unknown =
      names_ && (k == 0 ? ReadOperationForm(field, names_, code) == MsOperationForm::kUnknown
                        : ReadOperandForm(field, names_, code) == MsOperandForm::kUnknown);
  const std::size_t comma = Offset(field) - (k == 0 ? 0 : 1);
  refused_ = refused_ || unknown;
  spans_.push_back({reader_.LineOffset(comma), 1, MsPiece::kMissing, unknown});
}

void MsLineScanner::Operation(std::string_view field) {
  std::string_view code;
  switch (ReadOperationForm(field, names_, code)) {
    case MsOperationForm::kKey:
      Add(field, IsFlag(field) ? MsPiece::kFlag : MsPiece::kOperation, false);
      return;
    case MsOperationForm::kSum:
      // A piece that names nothing adds nothing, and the translation says
      // nothing of it: only the colouring tells. A piece whose code string
      // is no whole number stops the translation.
      ForEachSumPiece(field, [&](std::string_view piece) {
        if (piece.empty()) return;
        const bool key = names_ && !Lookup(*names_, piece).empty();
        const bool addable = !key || IsAddable(Lookup(*names_, piece));
        // The translation stops with an error there, before any rereading.
        stops_ = stops_ || (names_ && !addable);
        Add(piece, IsFlag(piece) ? MsPiece::kFlag : MsPiece::kOperation, names_ && (!key || !addable));
      });
      return;
    case MsOperationForm::kNumber:
      Add(field, MsPiece::kNumber, false);
      return;
    case MsOperationForm::kUnknown:
      refused_ = refused_ || names_ != nullptr;
      Add(field, MsPiece::kOperation, names_ != nullptr);
      return;
  }
}

void MsLineScanner::Operand(std::string_view field) {
  std::string_view code;
  const MsOperandForm form = ReadOperandForm(field, names_, code);
  const bool local = IsLocalField(field);
  const bool number = field.starts_with("0x") || ReadDecimalForm(field, /*allowExponent=*/true).numeric;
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
  // A hexadecimal text too long to convert stops the translation; the
  // conversion counts characters, not bytes.
  const bool unknown = form == MsOperandForm::kUnknown ||
                       (form == MsOperandForm::kHex && CharCount(field) > kMaxConvertibleLength);
  refused_ = refused_ || (names_ && unknown);
  Add(field, piece, names_ && unknown);
}

std::size_t MsLineScanner::Offset(std::string_view field) const {
  return static_cast<std::size_t>(field.data() - reader_.code().data());
}

void MsLineScanner::Add(std::string_view field, MsPiece piece, bool unknown) {
  const std::size_t begin = Offset(field);
  const std::size_t from = reader_.LineOffset(begin);
  spans_.push_back({from, reader_.LineOffset(begin + field.size() - 1) + 1 - from, piece, unknown});
}

}  // namespace torvane
