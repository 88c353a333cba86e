/*
 * Tells which operation and operand the cursor is in and describes them in one line of rich text.
 * Follow hands the line to PlaceInMsLine, which splits it and finds the field and operation
 * number, and then to DescribeOperation, which adds what the module's usage counts say of each
 * operand. SetKinds stores bare pointers, so the data behind them must outlive their use here.
 */
#include "app/operation_line.h"

#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <charconv>

#include "translate/ms_line.h"

namespace torvane {

namespace {

// Groups digits the English way whatever the system's locale: 1204 becomes 1,204.
QString Count(std::uint32_t n) { return QLocale(QLocale::English).toString(n); }

}  // namespace

MsCursorPlace PlaceInMsLine(std::string_view line, std::size_t cursorByte, const TextMap* names) {
  MsCursorPlace place;
  MsLineReader reader;
  reader.Read(line, true);
  const auto& fields = reader.fields();
  if (fields.empty()) return place;
  // A cursor just before the comment sign still counts as on the code.
  if (reader.commentStart() != std::string_view::npos && cursorByte > reader.commentStart()) return place;
  place.onCode = true;
  const std::string_view code = reader.code();
  // A field begins just past the comma before it, wherever the deletions
  // left that comma in the line.
  for (std::size_t i = 1; i < fields.size(); ++i) {
    // Fields are views into code, so the pointer difference gives the field's index and one less
    // is its comma. With nothing deleted, "add,x" has the comma at 3, so field 1 starts at byte 4.
    // Later fields overwrite place.field, leaving the last one that starts at or before the
    // cursor.
    const std::size_t comma = static_cast<std::size_t>(fields[i].data() - code.data()) - 1;
    if (reader.LineOffset(comma) + 1 <= cursorByte) place.field = i;
    place.operands.emplace_back(fields[i]);
  }
  std::string_view operation = fields[0];
  // Cutting at the last bar removes several flags at once.
  if (const std::size_t bar = operation.rfind('|'); bar != std::string_view::npos) operation.remove_prefix(bar + 1);
  place.operation = std::string(operation);
  std::string_view number = operation;
  if (names != nullptr) {
    std::string_view code;
    // If the name is no key, number stays the operation's own text, so an operation written as a
    // plain number still gets its opcode.
    if (ReadOperationForm(operation, names, code) == MsOperationForm::kKey) number = code;
  }
  int opcode = -1;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), opcode);
  // The whole text must be a number in range; "12x" stops early and leaves the opcode at -1.
  if (error == std::errc() && end == number.data() + number.size() && opcode >= 0 && opcode <= kMaxOpcode) {
    place.opcode = opcode;
  }
  return place;
}

// The case numbers must stay in step with the kinds of OperandKinds; a number without a case gives
// an empty name.
QString OperandKindName(int kind) {
  switch (kind) {
    case 0: return OperationLine::tr("普通数字");
    case 1: return OperationLine::tr("寄存器");
    case 2: return OperationLine::tr("全局变量");
    case 3: return OperationLine::tr("字符串");
    case 4: return OperationLine::tr("物品");
    case 5: return OperationLine::tr("兵种");
    case 6: return OperationLine::tr("阵营");
    case 7: return OperationLine::tr("任务");
    case 8: return OperationLine::tr("部队模板");
    case 9: return OperationLine::tr("部队");
    case 10: return OperationLine::tr("场景");
    case 11: return OperationLine::tr("战斗模板");
    case 12: return OperationLine::tr("菜单");
    case 13: return OperationLine::tr("脚本");
    case 14: return OperationLine::tr("粒子系统");
    case 15: return OperationLine::tr("场景道具");
    case 16: return OperationLine::tr("声音");
    case 17: return OperationLine::tr("局部变量");
    case 18: return OperationLine::tr("地图图标");
    case 19: return OperationLine::tr("技能");
    case 20: return OperationLine::tr("网格");
    case 21: return OperationLine::tr("界面");
    case 22: return OperationLine::tr("快速字符串");
    case 23: return OperationLine::tr("音乐");
    case 24: return OperationLine::tr("画布材质");
    case 25: return OperationLine::tr("动作");
    case 26: return OperationLine::tr("其他");
    default: return {};
  }
}

QString DescribeOperation(const MsCursorPlace& place, const OperandKinds& kinds,
                          const std::vector<std::vector<std::string>>* operandNames) {
  // Stays null when the opcode is -1 or past the table's end, and the operands then go without
  // names.
  const std::vector<std::string>* named =
      operandNames != nullptr && place.opcode >= 0 && static_cast<std::size_t>(place.opcode) < operandNames->size()
          ? &(*operandNames)[static_cast<std::size_t>(place.opcode)]
          : nullptr;
  if (!place.onCode || place.operation.empty()) return {};
  const std::span<const PositionKinds> positions =
      place.opcode >= 0 ? KindsOf(kinds, place.opcode) : std::span<const PositionKinds>();
  // Covers operands the module never used as well: with two known positions and three operands in
  // the line, three are shown.
  const std::size_t shown = std::max(positions.size(), place.operands.size());
  QString text = QStringLiteral("<b>%1</b>").arg(QString::fromStdString(place.operation).toHtmlEscaped());
  if (place.field == 0) text = QStringLiteral("▶") + text;
  for (std::size_t k = 1; k <= shown; ++k) {
    QString part;
    const PositionKinds* at = k <= positions.size() ? &positions[k - 1] : nullptr;
    if (at != nullptr && at->uses > 0) {
      // Taken only where the position has uses, so that there is a top kind to show.
      const KindShare top = RankedKinds(*at).front();
      // The three texts go in with one call, so a percent sign in one of them is not read as a
      // placeholder.
      part = OperationLine::tr("操作数%1：%2，%3/%4次")
                 .arg(k)
                 .arg(OperandKindName(top.kind), Count(top.count), Count(at->uses));
    } else {
      part = OperationLine::tr("操作数%1：模组中未见").arg(k);
    }
    if (named != nullptr && k <= named->size() && !(*named)[k - 1].empty()) {
      part = QString::fromStdString((*named)[k - 1]) + QLatin1Char(' ') + part;
    }
    // Escaped before the tags are added, or the bold marks would show up as text.
    part = part.toHtmlEscaped();
    if (k == place.field) part = QStringLiteral("<b>▶%1</b>").arg(part);
    text += QStringLiteral("&nbsp;&nbsp; ") + part;
  }
  return text;
}

OperationLine::OperationLine(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("OperationLine"));
  setTextFormat(Qt::RichText);
  setTextInteractionFlags(Qt::NoTextInteraction);
  // A long operation is cut at the window's edge rather than widening it.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void OperationLine::SetKinds(const OperandKinds* kinds, const TextMap* names,
                             const std::vector<std::vector<std::string>>* operandNames) {
  kinds_ = kinds;
  names_ = names;
  operandNames_ = operandNames;
  // Removes the text drawn from the former data; the line stays empty until the next Follow.
  clear();
}

void OperationLine::Follow(std::string_view line, std::size_t cursorByte) {
  if (kinds_ == nullptr) return;
  const QString text = DescribeOperation(PlaceInMsLine(line, cursorByte, names_), *kinds_, operandNames_);
  // Skips the update while the cursor moves within one field and the text stays the same.
  if (text != this->text()) setText(text);
}

}  // namespace torvane
