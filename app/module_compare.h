#ifndef TORVANE_APP_MODULE_COMPARE_H_
#define TORVANE_APP_MODULE_COMPARE_H_

#include <QDialog>
#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "moddata/block_files.h"
#include "moddata/module_session.h"
#include "support/messages.h"
#include "translate/module_diff.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace torvane {

class CodeEditor;
class Console;

// 比较模组…: what a second module (a mod) changed against the loaded one (its
// base), as DiffModules finds it, shown as the changed blocks by file and a
// side-by-side MS view of the chosen block with its changed lines marked.

// Both modules as the comparison reads them. The base's tables are the
// loaded session's; the other module is loaded into a session of its own.
struct ModuleComparison {
  std::string baseFolder;
  std::string otherFolder;
  ModuleBlocks baseBlocks;
  ModuleBlocks otherBlocks;
  ModuleSession other;
  ModuleDiff diff;
};

// Loads the module in `otherFolder` and compares it with `base`'s loaded
// module; null, with the reason on `console`, when it does not load.
std::unique_ptr<ModuleComparison> CompareWithLoaded(const ModuleSession& base, const std::string& otherFolder,
                                                    Console& console);

// Two texts of MS code as rows side by side: kept lines on one row, a run of
// deleted lines beside the run of inserted lines that replaces it, a blank
// opposite a line the other side lacks.
struct SideBySide {
  std::vector<std::string> left;
  std::vector<std::string> right;
  std::vector<bool> changed;  // by row
};
SideBySide SideBySideOf(std::string_view baseMs, std::string_view otherMs);

class ModuleCompare : public QDialog {
  Q_OBJECT

 public:
  // `baseTables` are those of the loaded module; the window closes the
  // dialog before another load replaces them.
  ModuleCompare(std::unique_ptr<ModuleComparison> comparison, const SymbolTables& baseTables, Language language,
                QWidget* parent = nullptr);
  ~ModuleCompare() override;

  QTreeWidget* list() const { return list_; }
  CodeEditor* baseView() const { return baseView_; }
  CodeEditor* otherView() const { return otherView_; }
  const ModuleComparison& comparison() const { return *comparison_; }
  // Shows block diff `index` (into comparison().diff.blocks) side by side.
  void ShowDiff(std::size_t index);

 signals:
  // The base module's block of that name, to open in the editors.
  void blockChosen(const QString& name);

 private:
  void OpenChosen();
  const std::size_t* ChosenDiff() const;

  std::unique_ptr<ModuleComparison> comparison_;
  const SymbolTables& baseTables_;
  QTreeWidget* list_ = nullptr;
  QLabel* summary_ = nullptr;
  CodeEditor* baseView_ = nullptr;
  CodeEditor* otherView_ = nullptr;
  QPushButton* open_ = nullptr;
  std::vector<std::size_t> itemDiffs_;  // the diff of each block item, by its data
};

}  // namespace torvane

#endif  // TORVANE_APP_MODULE_COMPARE_H_
