#ifndef TORVANE_APP_CODE_EDITOR_H_
#define TORVANE_APP_CODE_EDITOR_H_

#include <QPlainTextEdit>
#include <QString>
#include <functional>

namespace torvane {

// One of the window's two code editors: a plain-text editor that can mark
// where a translation failed, show the find bar's current match, explain the
// word under the mouse in a tooltip and take a text file dropped onto it.
// What the text means is not its business: the window passes the tooltip
// text and the handling of a dropped file in.
class CodeEditor : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit CodeEditor(QWidget* parent = nullptr);

  // Marks [from, to) with a background, or the whole line of `from` when
  // `wholeLine`, puts the cursor at `from` and scrolls there. The mark stays
  // until the text changes or the next mark replaces it.
  void MarkFault(int from, int to, bool wholeLine);
  void ClearFaultMark();
  bool HasFaultMark() const { return hasFault_; }
  // The marked range, for the window's tests: a whole line has from == to.
  const QTextEdit::ExtraSelection& faultMark() const { return fault_; }

  // The find bar's current match, drawn apart from the selection so that it
  // shows while the focus is in the bar. Cleared when the text changes.
  void SetFindMark(int from, int to);
  void ClearFindMark();

  // The tooltip for the character at `position` of the document; an empty
  // text shows none. Unset: no tooltips.
  std::function<QString(int position)> toolTipText;
  // Called with the path of a local file dropped onto the editor; other
  // drops (text, several files' first) behave as in any editor. Unset: files
  // drop as their names.
  std::function<void(const QString& path)> fileDropped;

  // The character under a point of the viewport, or -1 where the point is
  // beside the text (past the end of a line, between lines).
  int CharacterAt(const QPoint& viewportPoint) const;

 signals:
  void focusEntered();

 protected:
  bool viewportEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  QString DroppedFile(const QMimeData* mime) const;
  void ShowMarks();

  QTextEdit::ExtraSelection fault_;
  QTextEdit::ExtraSelection find_;
  bool hasFault_ = false;
  bool hasFind_ = false;
};

}  // namespace torvane

#endif  // TORVANE_APP_CODE_EDITOR_H_
