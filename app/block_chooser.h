#ifndef TORVANE_APP_BLOCK_CHOOSER_H_
#define TORVANE_APP_BLOCK_CHOOSER_H_

#include <QDialog>
#include <QString>
#include <vector>

#include "moddata/block_files.h"
#include "support/messages.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace torvane {

// The chooser of "代码块……": every operation block of the loaded module in
// a tree of its eleven block files, filtered as the user types (every word
// of the filter must occur in the block's name, in any case). Opening a
// block (double click, Enter or "打开") asks the main window to show it;
// "写回文件…" asks it to write the MS editor's code back in place of the
// block shown last. The window stays open beside the main window.
class BlockChooser : public QDialog {
  Q_OBJECT

 public:
  explicit BlockChooser(QWidget* parent);

  // The language of the read faults the file items show as tooltips.
  void SetLanguage(Language language);

  // Shows the blocks of `module`; `folder` is where they were read.
  void SetModule(ModuleBlocks module, const std::string& folder);
  const ModuleBlocks& module() const { return module_; }
  const std::string& folder() const { return folder_; }

  // The block last opened, which "写回文件…" writes back; empty before one.
  void SetShownBlock(const QString& name);
  const QString& shownBlock() const { return shown_; }

  void SetFilter(const QString& text);
  // The blocks the filter lets through.
  int VisibleBlockCount() const;

 signals:
  void blockChosen(const QString& name);
  void writeBackRequested();
  void reloadRequested();

 protected:
  // Up, Down, Page Up and Page Down in the filter move through the tree, so
  // the hands stay on the keys between typing and opening.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyFilter();
  void OpenSelected();

  ModuleBlocks module_;
  std::string folder_;
  QString shown_;
  QLineEdit* filter_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QLabel* shownLabel_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* writeBack_ = nullptr;
  // Each block's item with its name in lower case, for the filter.
  struct Entry {
    QTreeWidgetItem* item;
    QString lowerName;
  };
  std::vector<Entry> entries_;
  Language language_ = Language::kChinese;
};

}  // namespace torvane

#endif  // TORVANE_APP_BLOCK_CHOOSER_H_
