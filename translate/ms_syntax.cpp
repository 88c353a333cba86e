#include "translate/ms_syntax.h"

#include "support/decimal_text.h"
#include "support/text_util.h"
#include "translate/decimal_form.h"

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
  reader_.Read(line, /*positions=*/true);
  const std::vector<std::string_view>& fields = reader_.fields();
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (fields[k].empty()) {
      Missing(k, fields[k]);
    } else if (k == 0) {
      Operation(fields[k]);
    } else {
      Operand(fields[k]);
    }
  }
  const std::size_t hash = reader_.commentStart();
  if (hash != std::string_view::npos) spans_.push_back({hash, line.size() - hash, MsPiece::kComment, false});
  return spans_;
}

void MsLineScanner::Missing(std::size_t k, std::string_view field) {
  // An empty field shows as its comma: the one after it for the operation,
  // the one before it for an operand.
  std::string_view code;
  const bool unknown =
      names_ && (k == 0 ? ReadOperationForm(field, names_, code) == MsOperationForm::kUnknown
                        : ReadOperandForm(field, names_, code) == MsOperandForm::kUnknown);
  const std::size_t comma = Offset(field) - (k == 0 ? 0 : 1);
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
        Add(piece, IsFlag(piece) ? MsPiece::kFlag : MsPiece::kOperation,
            names_ && (!key || !IsAddable(Lookup(*names_, piece))));
      });
      return;
    case MsOperationForm::kNumber:
      Add(field, MsPiece::kNumber, false);
      return;
    case MsOperationForm::kUnknown:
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
