#ifndef TORVANE_APP_FIND_BAR_H_
#define TORVANE_APP_FIND_BAR_H_

#include <QString>
#include <QTimer>
#include <QWidget>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QResizeEvent;
class QToolButton;

namespace torvane {

class CodeEditor;

// The find bar under one editor: a text to find, the previous and next
// match (wrapping round at either end), match case, and how many matches
// the editor holds. Matches do not overlap, counted from the top as find
// next meets them. Esc, in the bar or in its editor, closes it.
//
// The matches are found once per text to find and kept, so stepping
// through them costs nothing; while the user types in the editor they are
// found again once typing pauses, not on every key.
class FindBar : public QWidget {
  Q_OBJECT

 public:
  FindBar(CodeEditor* editor, QWidget* parent);

  CodeEditor* editor() const { return editor_; }

  // Shows the bar with the editor's selection as the text to find, when it
  // is a single line, and puts the focus in the find field.
  void Open();
  // Hides the bar, drops the match mark and gives the focus to the editor.
  void Close();

  void FindNext();
  void FindPrevious();

  int MatchCount() const { return static_cast<int>(matches_.size()); }

  // The bar's height at `width`: one row where everything fits, else two,
  // with 区分大小写 and the count under the field, so a narrow editor keeps
  // a field to type in and every button of the bar.
  int HeightFor(int width) const;
  // The 1-based number of the match the editor has selected; 0 for none.
  int CurrentMatch() const { return current_; }

 signals:
  // The bar was opened or closed, or its height at its width changed (its
  // texts changed language), so the window lays the editor out again.
  void roomChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  Qt::CaseSensitivity Case() const;
  // Finds the matches again if the text or what to find has changed.
  void FindMatches();
  // Selects the first match at or after `from` (the last one at or before
  // it going back), wrapping round; clears the selection when none.
  void Select(int from, bool backwards);
  // Which match the editor has selected, and the count, in the label.
  void ShowCount();
  // The narrowest width that holds the bar in one row.
  int OneRowWidth() const;
  void Arrange(bool twoRows);

  CodeEditor* editor_;
  QLabel* label_ = nullptr;
  QLineEdit* text_ = nullptr;
  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
  QToolButton* close_ = nullptr;
  QBoxLayout* rows_ = nullptr;
  QBoxLayout* firstRow_ = nullptr;
  QBoxLayout* secondRow_ = nullptr;
  bool twoRows_ = false;
  QCheckBox* matchCase_ = nullptr;
  QLabel* count_label_ = nullptr;
  std::vector<int> matches_;  // where each match starts, in order
  bool stale_ = true;
  QTimer refind_;  // after the editor's text changed
  int current_ = 0;
};

}  // namespace torvane

#endif  // TORVANE_APP_FIND_BAR_H_
