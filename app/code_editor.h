#ifndef TORVANE_APP_CODE_EDITOR_H_
#define TORVANE_APP_CODE_EDITOR_H_

#include <QPlainTextEdit>
#include <QString>
#include <QTextBlock>
#include <functional>

class QMenu;

namespace torvane {

// One of the window's two code editors: a plain-text editor that can mark
// where a translation failed, show the find bar's current match, explain the
// word under the mouse in a tooltip and take a text file dropped onto it.
// What the text means is not its business: the window passes the tooltip
// text and the handling of a dropped file in.
//
// Where long lines are shown in pieces (the TXT editor), a line of more
// than kLongLine characters that comes in through ReplaceText or a paste
// is shown as pieces of at most about kPiece characters, each piece but
// the last standing for the text up to one of its blanks: that blank is the
// break between the pieces (a "soft break"), drawn with a grey mark at the
// end of the piece. A line of megabytes is thus laid out a piece at a time
// and typing in it stays quick; the text itself is unchanged: Text(), copy
// and drag give the blank where the break stands, one character for one, so
// positions in Text() are positions in the document. Deleting a soft break
// deletes that blank; Enter makes a real line break.
class CodeEditor : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit CodeEditor(QWidget* parent = nullptr);

  static constexpr int kLongLine = 16384;
  static constexpr int kPiece = 1024;
  void SetLongLinesInPieces(bool on) { longLinesInPieces_ = on; }

  // The editor's text: "\n" between lines, a blank for each soft break.
  QString Text() const;
  // Puts `text` in place of everything the editor holds as one edit, so one
  // Ctrl+Z brings back exactly what was there and Ctrl+Shift+Z redoes it.
  // The cursor goes to the start.
  void ReplaceText(const QString& text);
  // Whether the line break before `block` is a soft one.
  static bool StartsAfterSoftBreak(const QTextBlock& block);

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

  // Called with each key press before the editor acts on it; true: the key
  // is dealt with (accepted, or ignored for a popup's own). Then, after the
  // editor has acted, `afterKey`. Unset: the editor's own behaviour.
  std::function<bool(QKeyEvent* event)> beforeKey;
  std::function<void(QKeyEvent* event)> afterKey;
  // Whether a key is the editor's before any shortcut of the window takes
  // it (Escape while a popup of the editor is open).
  std::function<bool(const QKeyEvent* event)> keepsKey;
  // Adds the window's entries to the editor's context menu.
  std::function<void(QMenu* menu)> extendMenu;

  // The character under a point of the viewport, or -1 where the point is
  // beside the text (past the end of a line, between lines).
  int CharacterAt(const QPoint& viewportPoint) const;

 signals:
  void focusEntered();
  // A paste or a dropped text took the place of everything the editor held:
  // what it holds now came from elsewhere, not from the user's editing.
  void wholeTextPasted();

 protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  QMimeData* createMimeDataFromSelection() const override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  // The editor's own handling of a key.
  void KeyPress(QKeyEvent* event);
  // Inserts `text` at `cursor` as real lines, long ones in pieces.
  void InsertLines(QTextCursor& cursor, const QString& text) const;
  // The text of [from, to) of the document, soft breaks as blanks.
  QString TextBetween(int from, int to) const;

  QString DroppedFile(const QMimeData* mime) const;
  void ShowMarks();

  QTextEdit::ExtraSelection fault_;
  QTextEdit::ExtraSelection find_;
  bool hasFault_ = false;
  bool hasFind_ = false;
  bool longLinesInPieces_ = false;
};

}  // namespace torvane

#endif  // TORVANE_APP_CODE_EDITOR_H_
