#ifndef TORVANE_APP_CONSOLE_VIEW_H_
#define TORVANE_APP_CONSOLE_VIEW_H_

#include <QColor>
#include <QWidget>

#include "app/twips.h"
#include "support/console.h"

namespace torvane {

// The console surface ConsoleView: a black panel that draws the lines the Console
// model holds, each in its own colour, the first 100 twips from the left and
// top edges and one every 185 twips below it, cut at the right edge. It
// repaints from the model, so lines survive being covered. ShowLatest()
// paints at once, without going back to the event loop, so a long handler
// shows its progress line by line.
//
// The user selects whole lines with the mouse (a drag, Shift+click extends)
// and copies them with Ctrl+C or the context menu (复制, 全部复制), one text
// line per console line, so an error can go into a report. Selecting changes
// nothing the console shows but the highlight; a clear drops the selection.
class ConsoleView : public QWidget {
  Q_OBJECT

 public:
  // `pixelsPerTwip`: the screen's scale, logicalDpi / 1440.
  ConsoleView(const Console& console, double pixelsPerTwip, QWidget* parent = nullptr);

  // Paints what changed for `event` before returning.
  void ShowLatest(Console::Event event);

  // The console's 0x00BBGGRR colour as a QColor.
  static QColor ToQColor(Colour colour);

  // Top of line `index` (0-based) in pixels.
  int LineTop(int index) const;
  // The line under a height in pixels, clamped to the lines there are; -1
  // when there are none.
  int LineAt(int y) const;

  // The selected lines [first, last], or none.
  bool HasSelection() const;
  void SelectLines(int first, int last);
  void ClearSelection();
  // Lines as the clipboard gets them: each followed by "\n".
  QString SelectedText() const;
  QString AllText() const;
  void CopySelection() const;
  void CopyAll() const;
  // The whole text of the line at `pos` when the right edge cuts it (its
  // tooltip), else nothing: a long error or the list of shared names can be
  // read where it is shown.
  QString CutLineTextAt(QPoint pos) const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QString LinesText(int first, int last) const;

  const Console& console_;
  Twips twips_;
  int anchor_ = -1;  // where the selection began; -1: none
  int end_ = -1;     // where it reaches now
};

}  // namespace torvane

#endif  // TORVANE_APP_CONSOLE_VIEW_H_
