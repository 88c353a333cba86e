#include "app/console_view.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cmath>

namespace torvane {

namespace {

// The font the console writes with: a CJK face where one is installed (the
// messages are Chinese), sized so a line fits its 185-twip step.
QFont ConsoleFont(int lineStepPixels) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  for (const char* family : {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Sans SC", "SimSun"}) {
    if (QFontDatabase::hasFamily(QString::fromLatin1(family))) {
      font.setFamily(QString::fromLatin1(family));
      break;
    }
  }
  int size = std::max(6, lineStepPixels - 1);
  for (; size > 6; --size) {
    font.setPixelSize(size);
    if (QFontMetrics(font).height() <= lineStepPixels + 1) break;
  }
  font.setPixelSize(size);
  return font;
}

}  // namespace

ConsoleView::ConsoleView(const Console& console, double pixelsPerTwip, QWidget* parent)
    : QWidget(parent), console_(console), pixelsPerTwip_(pixelsPerTwip) {
  setEnabled(false);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);
  setFont(ConsoleFont(static_cast<int>(std::lround(kConsoleLineTwips * pixelsPerTwip_))));
}

QColor ConsoleView::ToQColor(Colour colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

int ConsoleView::LineTop(int index) const {
  return static_cast<int>(
      std::lround((kConsoleMarginTwips + static_cast<double>(index) * kConsoleLineTwips) * pixelsPerTwip_));
}

void ConsoleView::ShowLatest(Console::Event event) {
  if (!isVisible()) return;
  const int count = static_cast<int>(console_.lines().size());
  if (event == Console::Event::kLinePrinted && count > 0) {
    // Only the new line's band needs painting; a clear that came first has
    // already blanked the rest.
    const int top = LineTop(count - 1);
    repaint(0, top, width(), LineTop(count) - top + 1);
  } else {
    repaint();
  }
}

void ConsoleView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), Qt::black);
  painter.setFont(font());
  const QFontMetrics metrics(font());
  const int left = static_cast<int>(std::lround(kConsoleMarginTwips * pixelsPerTwip_));
  const auto& lines = console_.lines();
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const int top = LineTop(i);
    const int bottom = LineTop(i + 1);
    if (bottom < event->rect().top()) continue;
    if (top > event->rect().bottom()) break;
    painter.setPen(ToQColor(lines[i].colour));
    // Lines are never wrapped; the painter's clip at the widget edge cuts them.
    painter.drawText(left, top + metrics.ascent(), QString::fromStdString(lines[i].text));
  }
}

}  // namespace torvane
