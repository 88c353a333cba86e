#ifndef TORVANE_APP_USES_PANEL_H_
#define TORVANE_APP_USES_PANEL_H_

#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "moddata/block_files.h"
#include "moddata/symbol_tables.h"
#include "app/module_index_for_qt.h"

class QLabel;
class QTreeWidget;
class QToolButton;

namespace torvane {

// 查找引用: what the name or number under the cursor stands for, every use
// of it in the loaded module, and the panel under the editors that lists
// them. A use opens its block as the block chooser does.

// What to look up: a tagged value (an object, a global, a quick string, a
// local's or a register's number), or a slot number under a slot operation.
struct UsesQuery {
  std::string shown;  // as the user wrote it, for the panel's title
  bool slot = false;
  SlotKind slotKind = TroopSlotNames;
  std::uint64_t key = 0;
};

// The field under the cursor of one line of MS code: a name the tables know
// (with or without its quotes), or a plain number at the slot place of a
// slot operation. Nothing off a field or for a name that is no value.
std::optional<UsesQuery> MsUsesQuery(std::string_view line, std::size_t cursorByte, const SymbolTables& tables);
// The TXT number around byte `offset` of `text`, when it is a tagged value.
std::optional<UsesQuery> TxtUsesQuery(std::string_view text, std::size_t offset);

std::vector<IndexedUse> UsesOf(const ModuleIndex& index, const UsesQuery& query);

struct UseRow {
  std::string block;       // the block's name, as the chooser lists it
  std::uint32_t operation = 0;  // 1-based
  bool writes = false;
  std::string msLine;      // the operation as MS code, or empty where the block does not translate
};
// One row per use, in the index's order; each block with a use is translated
// once, with `tables`.
std::vector<UseRow> DescribeUses(std::span<const IndexedUse> uses, const ModuleIndex& index,
                                 const ModuleBlocks& module, const SymbolTables& tables);

// The panel: a title, the list of uses (block, N, MS line) and a grip along
// its top edge that sets its height. Enter or a double-click on a row asks
// for its block. It docks under the editors or floats as a window of its
// own, beside the main window, by its button or a double-click on its title.
class UsesPanel : public QWidget {
  Q_OBJECT

 public:
  explicit UsesPanel(QWidget* parent = nullptr);

  void Show(const QString& title, const std::vector<UseRow>& rows);
  QTreeWidget* list() const { return list_; }
  // The height the user gave it by its grip; the window keeps it.
  int wantedHeight() const { return wantedHeight_; }
  void SetWantedHeight(int height) { wantedHeight_ = height; }
  bool floating() const { return floating_; }
  // Docked, the window places it; floating, it keeps `floatGeometry`, or
  // takes its docked place on the screen the first time.
  void SetFloating(bool floating);
  QRect floatGeometry() const { return floating_ ? geometry() : floatGeometry_; }
  void SetFloatGeometry(const QRect& geometry) { floatGeometry_ = geometry; }

 signals:
  void useChosen(const QString& block, int operation);
  void heightChanged();
  void floatingChanged();
  void closed();

 protected:
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetTexts();
  QLabel* title_ = nullptr;
  QToolButton* float_ = nullptr;
  QToolButton* close_ = nullptr;
  QTreeWidget* list_ = nullptr;
  int wantedHeight_ = 0;
  int dragFrom_ = -1;     // the global y where a drag of the grip began
  int heightFrom_ = 0;
  bool floating_ = false;
  QRect floatGeometry_;
};

// Where the panel stood: "shown height" on the first line of
// Uses_panel.ini in the settings folder, then "floating x y width height"
// once it has floated; nothing when absent or unreadable (a place without
// its floating fields is docked).
inline constexpr char kUsesPanelIniFile[] = "Uses_panel.ini";
struct UsesPanelPlace {
  bool shown = false;
  int height = 0;
  bool floating = false;
  QRect floatGeometry;  // empty until it has floated
};
std::optional<UsesPanelPlace> ReadUsesPanelPlace(const std::string& folder);
// Throws TorvaneError on failure.
void WriteUsesPanelPlace(const std::string& folder, const UsesPanelPlace& place);

}  // namespace torvane

#endif  // TORVANE_APP_USES_PANEL_H_
