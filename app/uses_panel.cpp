/*
 * Finds what the MS or TXT code under a cursor refers to and lists its uses in a panel that docks
 * or floats. MsUsesQuery or TxtUsesQuery yields a key, UsesOf looks that key up in the module
 * index, DescribeUses turns the hits into rows with their MS lines, and UsesPanel::Show fills the
 * list; the caller links these steps. The panel does not resize itself while docked: it records a
 * wanted height, emits a signal and leaves the layout to its owner. Its place is kept between runs
 * as one line of numbers.
 */
#include "app/uses_panel.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QMouseEvent>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <sstream>

#include "app/operation_line.h"
#include "app/window_memory.h"
#include "support/console.h"
#include "support/text_util.h"
#include "translate/line_diff.h"
#include "translate/txt_to_ms.h"

namespace torvane {

namespace {

constexpr int kGrip = 5;  // pixels of the top edge that resize the panel

// Tries the name as given, then wrapped in quotes, unless it already starts with one. An empty
// code counts as not found.
std::optional<std::uint64_t> KeyOfName(const SymbolTables& tables, std::string_view name) {
  if (!tables.dicNameToCode || name.empty()) return std::nullopt;
  std::string_view code = Lookup(*tables.dicNameToCode, name);
  if (code.empty() && name.front() != '"') code = Lookup(*tables.dicNameToCode, "\"" + std::string(name) + "\"");
  return code.empty() ? std::nullopt : OperandKey(code);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<UsesQuery> MsUsesQuery(std::string_view line, std::size_t cursorByte, const SymbolTables& tables) {
  const MsCursorPlace place = PlaceInMsLine(line, cursorByte, tables.dicNameToCode ? &*tables.dicNameToCode : nullptr);
  // Operands count from 1, so field 0 has no operand to look up.
  if (!place.onCode || place.field == 0) return std::nullopt;
  const std::string& field = place.operands[place.field - 1];
  UsesQuery query;
  query.shown = field;
  const OperationRule rule = RuleOfOperation(place.operation);
  // The tables come first: the field is read as a literal number only when it is no known name.
  std::optional<std::uint64_t> key = KeyOfName(tables, field);
  if (!key) key = OperandKey(field);
  if (!key) return std::nullopt;
  // A slot's name is a plain number: its uses are those at the slot place
  // of the same kind's slot operations, not every 18 of the module.
  if (rule.slotOperation && rule.slotOperand == place.field && (*key >> 56) == 0) {
    // With key 18 the top byte is 0, so it passes only here, at the slot place; elsewhere the
    // branch below refuses it.
    query.slot = true;
    query.slotKind = rule.slotKind;
  } else if ((*key >> 56) == 0 || (*key >> 56) > 25) {
    // The top byte of a key is its tag, and only 1 to 25 can be looked up by value.
    return std::nullopt;
  }
  query.key = *key;
  return query;
}

std::optional<UsesQuery> TxtUsesQuery(std::string_view text, std::size_t offset) {
  if (offset > text.size()) return std::nullopt;
  // Grows from the offset both ways over digits, so a cursor just behind a number still finds it:
  // in "4 123 7", offsets 2 to 5 all give "123".
  std::size_t begin = offset;
  while (begin > 0 && IsDigit(text[begin - 1])) --begin;
  std::size_t end = offset;
  while (end < text.size() && IsDigit(text[end])) ++end;
  const std::optional<std::uint64_t> key = OperandKey(text.substr(begin, end - begin));
  if (!key || (*key >> 56) == 0 || (*key >> 56) > 25) return std::nullopt;
  // The slot kind is only a filler here, since UsesOf reads it for slot queries alone.
  return UsesQuery{std::string(text.substr(begin, end - begin)), false, TroopSlotNames, *key};
}

std::vector<IndexedUse> UsesOf(const ModuleIndex& index, const UsesQuery& query) {
  if (!query.slot) return UsesOfValue(index, query.key);
  const std::span<const IndexedUse> uses = UsesOfSlot(index, query.slotKind, query.key);
  // Copied out of the index, so the caller owns the result.
  return {uses.begin(), uses.end()};
}

std::vector<UseRow> DescribeUses(std::span<const IndexedUse> uses, const ModuleIndex& index,
                                 const ModuleBlocks& module, const SymbolTables& tables) {
  std::vector<UseRow> rows;
  rows.reserve(uses.size());
  // Marks that no block is translated yet. Only the latest translation is kept, so uses of one
  // block must be adjacent for it to be translated once.
  std::uint32_t translated = UINT32_MAX;
  std::string ms;
  // These are views, so they are replaced together with the text in ms.
  std::vector<std::string_view> lines;
  Console quiet;  // the translations' own report lines are no news here
  TranslateOptions options;
  options.IsCodeNum = true;  // the block's bytes begin with its count
  options.messageBox = [](const Message&, const Message&) {};
  for (const IndexedUse& use : uses) {
    // A use whose block is outside the index or the loaded files is dropped, so there can be fewer
    // rows than uses.
    if (use.block >= index.blocks.size()) continue;
    const IndexedBlock where = index.blocks[use.block];
    if (where.file >= module.files.size() || where.block >= module.files[where.file].blocks.size()) continue;
    const BlockFile& file = module.files[where.file];
    const OperationBlock& block = file.blocks[where.block];
    if (use.block != translated) {
      // Set before the attempt, so a block that fails is not tried again for its next use.
      translated = use.block;
      Translation result;
      try {
        result = TxtToMs(file.Text(block), tables, options, quiet);
      } catch (const std::exception&) {
        result = {};  // the rows of this block go without their MS lines
      }
      ms = result.text.value_or(std::string());
      lines = SplitLines(ms);
    }
    UseRow row{block.name, use.operation, use.writes, {}};
    // One operation a line: operation N is line N.
    if (use.operation >= 1 && use.operation <= lines.size()) {
      // Operation 3 takes lines[2], without its indentation.
      std::string_view line = lines[use.operation - 1];
      while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
      row.msLine = std::string(line);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

UsesPanel::UsesPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("UsesPanel"));
  setAutoFillBackground(true);
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("UsesTitle"));
  float_ = new QToolButton(this);
  float_->setObjectName(QStringLiteral("UsesFloat"));
  float_->setIcon(style()->standardIcon(QStyle::SP_TitleBarNormalButton));
  float_->setAutoRaise(true);
  close_ = new QToolButton(this);
  close_->setObjectName(QStringLiteral("UsesClose"));
  close_->setText(QStringLiteral("×"));
  close_->setAutoRaise(true);
  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("UsesList"));
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setColumnCount(3);
  // Needs float_ and list_ to exist already, since it sets texts on both.
  SetTexts();
  list_->header()->setStretchLastSection(true);

  auto* top = new QHBoxLayout;
  // The top margin leaves a bare strip of the panel itself, where no child takes the mouse.
  top->setContentsMargins(4, kGrip, 2, 0);
  top->addWidget(title_, 1);
  top->addWidget(float_);
  top->addWidget(close_);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addLayout(top);
  column->addWidget(list_, 1);
  setCursor(Qt::SizeVerCursor);  // its own surface is the grip; the children have their own cursors
  title_->setCursor(Qt::ArrowCursor);

  connect(list_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    // Reads the values Show stored beside the texts, because the shown number may carry a suffix
    // that would not parse.
    emit useChosen(item->data(0, Qt::UserRole).toString(), item->data(1, Qt::UserRole).toInt());
  });
  connect(float_, &QToolButton::clicked, this, [this] { SetFloating(!floating_); });
  connect(close_, &QToolButton::clicked, this, [this] {
    // Hiding does not go through closeEvent, so closed is emitted once.
    hide();
    emit closed();
  });
}

void UsesPanel::SetTexts() {
  list_->setHeaderLabels({tr("代码块"), tr("第几条"), tr("MS代码")});
  setWindowTitle(tr("查找引用"));
  float_->setToolTip(floating_ ? tr("停靠回主窗口（双击标题也可）") : tr("浮动为单独的窗口（双击标题也可）"));
}

void UsesPanel::SetFloating(bool floating) {
  if (floating == floating_) return;
  // Read before the window flags change, which hides the widget. isHidden is false for a panel
  // whose parent is not shown yet, so such a panel still counts as shown.
  const bool shown = !isHidden();
  if (floating) {
    // Taken while still docked: geometry() is relative to the parent then, but a window needs
    // screen coordinates.
    const QRect docked(mapToGlobal(QPoint(0, 0)), size());
    floating_ = true;
    // A tool window of the main window: it stays above it and goes with it.
    setWindowFlags(Qt::Tool);
    setGeometry(floatGeometry_.isValid() ? floatGeometry_ : docked);
    setCursor(Qt::ArrowCursor);
  } else {
    // Saved while the panel is still a window, so the next float returns to the same place.
    floatGeometry_ = geometry();
    floating_ = false;
    setWindowFlags(Qt::Widget);
    setCursor(Qt::SizeVerCursor);
  }
  // The button's tooltip depends on floating_, so this follows the change.
  SetTexts();
  // Changing the flags hides a widget.
  if (shown) {
    show();
    raise();
    if (floating_) activateWindow();
  }
  // Emitted last, so listeners see the final state and can lay out a docked panel.
  emit floatingChanged();
}

void UsesPanel::mouseDoubleClickEvent(QMouseEvent* event) {
  // Only the height is tested, so empty space beside the title counts too. QRect's bottom is the
  // last row inside, hence the + 1.
  if (event->button() == Qt::LeftButton && event->position().y() < title_->geometry().bottom() + 1) {
    SetFloating(!floating_);
    event->accept();
    return;
  }
  QWidget::mouseDoubleClickEvent(event);
}

void UsesPanel::closeEvent(QCloseEvent* event) {
  // The floating window's own close button: hidden, as the × hides it.
  QWidget::closeEvent(event);
  if (event->isAccepted()) emit closed();
}

void UsesPanel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) SetTexts();
}

void UsesPanel::Show(const QString& title, const std::vector<UseRow>& rows) {
  title_->setText(title);
  list_->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(rows.size()));
  for (const UseRow& row : rows) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, QString::fromStdString(row.block));
    item->setText(1, QString::number(row.operation) + (row.writes ? tr("（写）") : QString()));
    item->setText(2, QString::fromStdString(row.msLine));
    // The plain block name and operation number, which itemActivated passes on.
    item->setData(0, Qt::UserRole, QString::fromStdString(row.block));
    item->setData(1, Qt::UserRole, static_cast<int>(row.operation));
    items.push_back(item);
  }
  list_->addTopLevelItems(items);
  list_->resizeColumnToContents(1);
  list_->resizeColumnToContents(0);
  // The block column gets 12 pixels of air but at most 35% of the panel: at width 800, a wanted
  // 312 becomes 280.
  list_->setColumnWidth(0, std::min(list_->columnWidth(0) + 12, width() * 35 / 100));
  // Gives Enter a row to act on without a selection first.
  if (!items.isEmpty()) list_->setCurrentItem(items.front());
  show();
  raise();
  if (floating_) activateWindow();
}

void UsesPanel::mousePressEvent(QMouseEvent* event) {
  // Only a docked panel is resized this way; a press with y below 9 starts the drag.
  if (!floating_ && event->button() == Qt::LeftButton && event->position().y() < kGrip + 4) {
    dragFrom_ = static_cast<int>(event->globalPosition().y());
    heightFrom_ = height();
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void UsesPanel::mouseMoveEvent(QMouseEvent* event) {
  if (dragFrom_ < 0) return QWidget::mouseMoveEvent(event);
  // Dragging up makes the panel taller: from height 200 at y 700, moving to y 650 wants 250, and
  // never less than 40. Screen coordinates are used because the panel's own top edge moves during
  // the drag.
  wantedHeight_ = std::max(kGrip * 8, heightFrom_ + dragFrom_ - static_cast<int>(event->globalPosition().y()));
  emit heightChanged();
}

void UsesPanel::mouseReleaseEvent(QMouseEvent* event) {
  // -1 means no drag, so later moves go to the base class.
  dragFrom_ = -1;
  QWidget::mouseReleaseEvent(event);
}

std::optional<UsesPanelPlace> ReadUsesPanelPlace(const std::string& folder) {
  const std::optional<std::string> text = ReadKeptText(folder, kUsesPanelIniFile);
  if (!text) return std::nullopt;
  std::istringstream line(text->substr(0, text->find_first_of("\r\n")));
  int shown = 0, height = 0;
  // Both numbers are required and the height must be positive, or nothing is returned.
  if (!(line >> shown >> height) || height <= 0) return std::nullopt;
  UsesPanelPlace place{shown != 0, height, false, {}};
  int floating = 0, x = 0, y = 0, width = 0, tall = 0;
  // The floating fields count only as a full set: "1 240" is docked, while "1 240 0 100 80 600
  // 300" is docked but remembers its rectangle.
  if (line >> floating >> x >> y >> width >> tall && width > 0 && tall > 0) {
    place.floating = floating != 0;
    place.floatGeometry = QRect(x, y, width, tall);
  }
  return place;
}

void WriteUsesPanelPlace(const std::string& folder, const UsesPanelPlace& place) {
  std::string line = std::to_string(place.shown ? 1 : 0) + " " + std::to_string(place.height);
  // Without a valid rectangle the floating flag is left out too, so a line has either two or seven
  // numbers.
  if (place.floatGeometry.isValid()) {
    const QRect& g = place.floatGeometry;
    for (const int v : {place.floating ? 1 : 0, g.x(), g.y(), g.width(), g.height()}) line += " " + std::to_string(v);
  }
  KeepText(folder, kUsesPanelIniFile, line + "\r\n");
}

}  // namespace torvane
