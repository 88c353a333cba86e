#ifndef TORVANE_APP_OPERATION_LINE_H_
#define TORVANE_APP_OPERATION_LINE_H_

#include <QLabel>
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "moddata/symbol_tables.h"
#include "translate/operand_kinds.h"

namespace torvane {

// Where the cursor stands in one line of MS code: the operation the line
// names and the field under the cursor, read through the one MS line reader
// so the fields are those a translation sees.
struct MsCursorPlace {
  bool onCode = false;     // false on an empty line, a comment, or past the comment's "#"
  std::string operation;   // field 1 as written, its flags ("neg|") left out
  int opcode = -1;         // its number without flags; -1 when the names know none
  std::vector<std::string> operands;
  std::size_t field = 0;   // 0: the operation; k: operand k
};

// `cursorByte` is a UTF-8 offset into `line`; `names` is dicNameToCode or
// null (then no operation has a number).
MsCursorPlace PlaceInMsLine(std::string_view line, std::size_t cursorByte, const TextMap* names);

// A kind of OperandKinds (plain, a tag, other) as the window names it.
QString OperandKindName(int kind);

// "troop_get_slot  1: a local variable (812 of 820)  [2: a troop (1,204 of
// 1,210)] …": every operand the operation takes in the module's code or in
// this line, each with the kind its position holds most, the one under the
// cursor marked; rich text. Empty off an operation.
// Where a module-system folder named the operands in its
// header_operations.py (`operandNames`, by opcode), each position also shows
// that name.
QString DescribeOperation(const MsCursorPlace& place, const OperandKinds& kinds,
                          const std::vector<std::vector<std::string>>* operandNames = nullptr);

// The line under the MS editor that names the operation under the cursor.
class OperationLine : public QLabel {
  Q_OBJECT

 public:
  explicit OperationLine(QWidget* parent = nullptr);
  // What the module's code says of each position; null: nothing to say
  // (no module loaded), and the line stays empty.
  void SetKinds(const OperandKinds* kinds, const TextMap* names,
                const std::vector<std::vector<std::string>>* operandNames = nullptr);
  // Follows the cursor: `line` is its line's text, `cursorByte` its place.
  void Follow(std::string_view line, std::size_t cursorByte);

 private:
  const OperandKinds* kinds_ = nullptr;
  const TextMap* names_ = nullptr;
  const std::vector<std::vector<std::string>>* operandNames_ = nullptr;
};

}  // namespace torvane

#endif  // TORVANE_APP_OPERATION_LINE_H_
