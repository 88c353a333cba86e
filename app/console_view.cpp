/*
 * Draws a Console's lines and lets the user select and copy them. The view keeps a reference to
 * the Console and no copy of its lines, so the Console must outlive it. Its own state is the
 * selection: two line indices, anchor_ and end_, held in the order the user made them and sorted
 * where they are read. Mouse and keyboard set them through SelectLines(), and copied text is built
 * in LinesText(). LineTop() and LineAt() turn indices into pixels and back. ShowLatest() has to be
 * called for changes in the Console, or the view neither repaints nor drops a stale selection.
 */
#include "app/console_view.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QString>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "app/form_layout.h"
#include "app/window_fonts.h"

namespace torvane {

namespace {

// The font the console writes with: a CJK face where one is installed (the
// messages are Chinese), sized so a line fits its 185-twip step.
QFont ConsoleFont(int lineStepPixels) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  if (const QString cjk = InstalledCjkFamily(); !cjk.isEmpty()) font.setFamily(cjk);
  // Takes the largest pixel size whose full height is at most one pixel over the step. A step of
  // 12 starts at 11 and accepts a height up to 13.
  int size = std::max(6, lineStepPixels - 1);
  for (; size > 6; --size) {
    font.setPixelSize(size);
    if (QFontMetrics(font).height() <= lineStepPixels + 1) break;
  }
  // The loop does not apply size 6 itself, so this sets it when nothing larger fitted.
  font.setPixelSize(size);
  return font;
}

const QColor kSelectedBand(38, 79, 120);

}  // namespace

ConsoleView::ConsoleView(const Console& console, double pixelsPerTwip, QWidget* parent)
    : QWidget(parent), console_(console), twips_(pixelsPerTwip) {
  // A click takes the focus so Ctrl+C reaches the console; Tab passes it by.
  setFocusPolicy(Qt::ClickFocus);
  setCursor(Qt::IBeamCursor);
  // Qt no longer erases the background before a paint, so paintEvent() must fill the whole exposed
  // area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);
  setFont(ConsoleFont(twips_.ToPixels(kConsoleLineTwips)));
}

QColor ConsoleView::ToQColor(Colour colour) {
  // Red is in the low byte: 0x00123456 gives red 0x56, green 0x34, blue 0x12.
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

int ConsoleView::LineTop(int index) const {
  // Rounds once from the total in twips, so rounding errors do not add up down the console. At
  // 1/15 pixel per twip the tops are 7, 19, 31, 44, which makes bands 12 or 13 pixels high.
  return twips_.ToPixels(kConsoleMarginTwips + static_cast<double>(index) * kConsoleLineTwips);
}

int ConsoleView::LineAt(int y) const {
  const int count = static_cast<int>(console_.lines().size());
  if (count == 0) return -1;
  const double twips = twips_.FromPixels(y) - kConsoleMarginTwips;
  const int line = static_cast<int>(std::floor(twips / kConsoleLineTwips));
  return std::clamp(line, 0, count - 1);
}

// The second test covers a Console emptied without ShowLatest() being told, where anchor_ would
// point at nothing.
bool ConsoleView::HasSelection() const { return anchor_ >= 0 && !console_.lines().empty(); }

void ConsoleView::SelectLines(int first, int last) {
  const int count = static_cast<int>(console_.lines().size());
  if (count == 0) {
    ClearSelection();
    return;
  }
  // first may be greater than last: a drag upwards keeps its starting line in anchor_, so that a
  // later move or Shift+click still extends from there.
  anchor_ = std::clamp(first, 0, count - 1);
  end_ = std::clamp(last, 0, count - 1);
  update();
}

void ConsoleView::ClearSelection() {
  if (anchor_ < 0) return;
  anchor_ = end_ = -1;
  update();
}

QString ConsoleView::LinesText(int first, int last) const {
  const auto& lines = console_.lines();
  // An empty console makes last -1, so the loop does not run and the text is empty.
  last = std::min(last, static_cast<int>(lines.size()) - 1);
  std::string text;
  for (int i = std::max(first, 0); i <= last; ++i) {
    text += lines[static_cast<std::size_t>(i)].text;
    text += '\n';
  }
  return QString::fromStdString(text);
}

QString ConsoleView::SelectedText() const {
  if (!HasSelection()) return {};
  return LinesText(std::min(anchor_, end_), std::max(anchor_, end_));
}

QString ConsoleView::AllText() const { return LinesText(0, static_cast<int>(console_.lines().size()) - 1); }

void ConsoleView::CopySelection() const {
  // Without a selection the clipboard keeps what it holds instead of being emptied.
  if (HasSelection()) QGuiApplication::clipboard()->setText(SelectedText());
}

void ConsoleView::CopyAll() const {
  if (!console_.lines().empty()) QGuiApplication::clipboard()->setText(AllText());
}

void ConsoleView::mousePressEvent(QMouseEvent* event) {
  const int line = LineAt(static_cast<int>(event->position().y()));
  // Other buttons leave the selection alone, so a right click can open the menu on it.
  if (event->button() == Qt::LeftButton) {
    if (line < 0) {
      ClearSelection();
    } else if ((event->modifiers() & Qt::ShiftModifier) && HasSelection()) {
      SelectLines(anchor_, line);
    } else {
      SelectLines(line, line);
    }
  }
  QWidget::mousePressEvent(event);
}

void ConsoleView::mouseMoveEvent(QMouseEvent* event) {
  // If a clear drops the selection in the middle of a drag, further moves do nothing until the
  // next press sets a new anchor.
  if ((event->buttons() & Qt::LeftButton) && HasSelection()) {
    SelectLines(anchor_, LineAt(static_cast<int>(event->position().y())));
  }
  QWidget::mouseMoveEvent(event);
}

void ConsoleView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    CopySelection();
  } else if (event->matches(QKeySequence::SelectAll)) {
    // On an empty console last is -1, and SelectLines() clears the selection instead.
    SelectLines(0, static_cast<int>(console_.lines().size()) - 1);
  } else {
    QWidget::keyPressEvent(event);
  }
}

void ConsoleView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* copy = menu.addAction(tr("复制"), this, [this] { CopySelection(); });
  copy->setShortcut(QKeySequence::Copy);
  copy->setEnabled(HasSelection());
  QAction* all = menu.addAction(tr("全部复制"), this, [this] { CopyAll(); });
  all->setEnabled(!console_.lines().empty());
  menu.exec(event->globalPos());
}

void ConsoleView::ShowLatest(Console::Event event) {
  // The lines a selection pointed at are gone with a clear.
  if (event == Console::Event::kCleared) anchor_ = end_ = -1;
  if (!isVisible()) return;
  const int count = static_cast<int>(console_.lines().size());
  if (event == Console::Event::kLinePrinted && count > 0) {
    // Only the new line's band needs painting; a clear that came first has
    // already blanked the rest.
    const int top = LineTop(count - 1);
    // repaint() paints before it returns, where update() would wait for the event loop.
    repaint(0, top, width(), LineTop(count) - top + 1);
  } else {
    repaint();
  }
}

QString ConsoleView::CutLineTextAt(QPoint pos) const {
  const auto& lines = console_.lines();
  // LineAt() clamps to the nearest line, so points above the first or below the last must be
  // turned away here.
  if (lines.empty() || pos.y() < LineTop(0) || pos.y() >= LineTop(static_cast<int>(lines.size()))) return {};
  const QString text = QString::fromStdString(lines[static_cast<std::size_t>(LineAt(pos.y()))].text);
  const int right = twips_.ToPixels(kConsoleMarginTwips) + QFontMetrics(font()).horizontalAdvance(text);
  return right > width() ? text : QString();
}

bool ConsoleView::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const QString text = CutLineTextAt(help->pos());
  if (text.isEmpty()) {
    QToolTip::hideText();
    // The event still counts as handled, so the base class does not see it.
    event->ignore();
  } else {
    // As rich text the tip wraps instead of running off the screen.
    QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal), this);
  }
  return true;
}

void ConsoleView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), Qt::black);
  painter.setFont(font());
  const QFontMetrics metrics(font());
  const int left = twips_.ToPixels(kConsoleMarginTwips);
  const auto& lines = console_.lines();
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const int top = LineTop(i);
    const int bottom = LineTop(i + 1);
    if (bottom < event->rect().top()) continue;
    // Tops grow with the index, so no later line can reach the exposed area.
    if (top > event->rect().bottom()) break;
    if (HasSelection() && i >= std::min(anchor_, end_) && i <= std::max(anchor_, end_)) {
      painter.fillRect(0, top, width(), bottom - top, kSelectedBand);
    }
    painter.setPen(ToQColor(lines[i].colour));
    // Lines are never wrapped; the painter's clip at the widget edge cuts them.
    painter.drawText(left, top + metrics.ascent(), QString::fromStdString(lines[i].text));
  }
}

}  // namespace torvane
