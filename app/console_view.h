#ifndef TORVANE_APP_CONSOLE_VIEW_H_
#define TORVANE_APP_CONSOLE_VIEW_H_

#include <QColor>
#include <QWidget>

#include "support/console.h"

namespace torvane {

// The console surface PicMsg: a black, disabled panel that draws the lines the
// Console model holds, each in its own colour, the first 100 twips from the
// left and top edges and one every 185 twips below it, cut at the right edge.
// It keeps nothing of its own and repaints from the model, so lines survive
// being covered. ShowLatest() paints at once, without going back to the event
// loop, so a long handler shows its progress line by line.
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

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Console& console_;
  double pixelsPerTwip_;
};

}  // namespace torvane

#endif  // TORVANE_APP_CONSOLE_VIEW_H_
