#include "app/code_editor.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMenu>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>
#include <QUrl>
#include <algorithm>
#include <memory>

#include "support/text_files.h"

namespace torvane {

namespace {

const QColor kFaultLine(255, 214, 214);
const QColor kFaultToken(255, 176, 176);
const QColor kFindMatch(255, 226, 110);

bool IsBlankAt(const QString& text, int i) { return text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t'); }

// Marks the block that follows a soft break. A block format travels with
// its block through the undo history, so undo and redo bring soft breaks
// back as they were.
constexpr int kSoftBreakProperty = QTextFormat::UserProperty + 1;

QTextBlockFormat SoftBreakFormat() {
  QTextBlockFormat format;
  format.setProperty(kSoftBreakProperty, true);
  return format;
}

}  // namespace

bool CodeEditor::StartsAfterSoftBreak(const QTextBlock& block) {
  return block.isValid() && block.blockFormat().boolProperty(kSoftBreakProperty);
}

QString CodeEditor::Text() const {
  const QTextDocument* doc = document();
  return TextBetween(0, doc->characterCount() - 1);
}

QString CodeEditor::TextBetween(int from, int to) const {
  QString text;
  if (to <= from) return text;
  text.reserve(to - from);
  for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() < to;
       block = block.next()) {
    if (block.position() > from) {
      // The break between this block and the one before it.
      text += StartsAfterSoftBreak(block) ? QLatin1Char(' ') : QLatin1Char('\n');
    }
    const int start = std::max(from, block.position());
    const int end = std::min(to, block.position() + block.length() - 1);
    if (end > start) text += block.text().mid(start - block.position(), end - start);
  }
  return text;
}

void CodeEditor::InsertLines(QTextCursor& cursor, const QString& text) const {
  const QTextBlockFormat real = [&] {
    QTextBlockFormat f = cursor.blockFormat();
    f.clearProperty(kSoftBreakProperty);
    return f;
  }();
  qsizetype start = 0;
  while (start <= text.size()) {
    qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    if (end < 0) end = text.size();
    if (start > 0) cursor.insertBlock(real);
    qsizetype at = start;
    if (longLinesInPieces_ && end - start > kLongLine) {
      // Each piece ends at the last blank within kPiece characters (or the
      // first one after, in a run without blanks); that blank becomes the
      // soft break.
      while (end - at > kPiece) {
        qsizetype blank = text.lastIndexOf(QLatin1Char(' '), at + kPiece);
        if (blank < at) blank = text.indexOf(QLatin1Char(' '), at + kPiece);
        if (blank < 0 || blank >= end) break;
        cursor.insertText(text.mid(at, blank - at));
        cursor.insertBlock(SoftBreakFormat());
        at = blank + 1;
      }
    }
    cursor.insertText(text.mid(at, end - at));
    start = end + 1;
  }
}

void CodeEditor::ReplaceText(const QString& text) {
  QTextCursor all(document());
  all.beginEditBlock();
  all.select(QTextCursor::Document);
  all.removeSelectedText();
  InsertLines(all, text);
  all.endEditBlock();
  moveCursor(QTextCursor::Start);
}

QMimeData* CodeEditor::createMimeDataFromSelection() const {
  const QTextCursor cursor = textCursor();
  auto* mime = new QMimeData;
  mime->setText(TextBetween(cursor.selectionStart(), cursor.selectionEnd()));
  return mime;
}

void CodeEditor::insertFromMimeData(const QMimeData* source) {
  if (!source || !source->hasText() || source->hasUrls()) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  // Line by line, so a pasted line break is a real one wherever it lands
  // and a pasted long line comes in pieces.
  QString text = source->text();
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QTextCursor cursor = textCursor();
  const bool whole = cursor.selectionStart() == 0 && cursor.selectionEnd() >= document()->characterCount() - 1;
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  InsertLines(cursor, text);
  cursor.endEditBlock();
  setTextCursor(cursor);
  ensureCursorVisible();
  if (whole) emit wholeTextPasted();
}

bool CodeEditor::event(QEvent* event) {
  // Tab types a tab here, so Ctrl+Tab and Ctrl+Shift+Tab are the way out
  // to the next and the previous control.
  if (event->type() == QEvent::ShortcutOverride && keepsKey && keepsKey(static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    if (ctrl && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
      const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
      QWidget::focusNextPrevChild(!back);
      return true;
    }
  }
  return QPlainTextEdit::event(event);
}

void CodeEditor::keyPressEvent(QKeyEvent* event) {
  if (beforeKey && beforeKey(event)) return;
  KeyPress(event);
  if (afterKey) afterKey(event);
}

void CodeEditor::contextMenuEvent(QContextMenuEvent* event) {
  std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
  if (extendMenu) extendMenu(menu.get());
  menu->exec(event->globalPos());
}

void CodeEditor::KeyPress(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const QTextCursor cursor = textCursor();
  if (enter && !isReadOnly() && StartsAfterSoftBreak(cursor.block())) {
    // The new line would take the soft mark of the piece it splits.
    QTextCursor c = cursor;
    QTextBlockFormat real = c.blockFormat();
    real.clearProperty(kSoftBreakProperty);
    c.insertBlock(real);
    setTextCursor(c);
    ensureCursorVisible();
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void CodeEditor::paintEvent(QPaintEvent* event) {
  QPlainTextEdit::paintEvent(event);
  if (!longLinesInPieces_) return;
  // A grey hook at the end of each piece that a soft break continues.
  QPainter painter(viewport());
  painter.setPen(QPen(QColor(150, 150, 150), 1));
  const QPointF offset = contentOffset();
  for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
    const QRectF box = blockBoundingGeometry(block).translated(offset);
    if (box.top() > event->rect().bottom()) break;
    if (!StartsAfterSoftBreak(block.next()) || !block.layout() || block.layout()->lineCount() == 0) continue;
    const QTextLine line = block.layout()->lineAt(block.layout()->lineCount() - 1);
    const qreal x = box.left() + line.naturalTextWidth() + 3;
    const qreal mid = box.top() + line.y() + line.height() / 2;
    const qreal h = line.height() / 4;
    painter.drawLine(QPointF(x, mid - h), QPointF(x, mid + h));
    painter.drawLine(QPointF(x, mid + h), QPointF(x + 2 * h, mid + h));
  }
}

CodeEditor::CodeEditor(QWidget* parent) : QPlainTextEdit(parent) {
  // Any edit moves the text under a mark, so a mark lasts only while the
  // text it points at does. A change of formats alone (the colouring)
  // reports no characters removed or added and keeps the marks.
  connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
    if (removed == 0 && added == 0) return;
    if (!hasFault_ && !hasFind_) return;
    hasFault_ = hasFind_ = false;
    ShowMarks();
  });
}

void CodeEditor::MarkFault(int from, int to, bool wholeLine) {
  const int last = document()->characterCount() - 1;
  from = std::clamp(from, 0, last);
  to = std::clamp(to, from, last);
  QTextCursor cursor(document());
  cursor.setPosition(from);
  setTextCursor(cursor);
  if (!wholeLine) cursor.setPosition(to, QTextCursor::KeepAnchor);
  fault_ = {};
  fault_.cursor = cursor;
  fault_.format.setBackground(wholeLine ? kFaultLine : kFaultToken);
  if (wholeLine) fault_.format.setProperty(QTextFormat::FullWidthSelection, true);
  hasFault_ = true;
  ShowMarks();
  // Far away, the line comes to the middle; close by, the view stays put.
  if (!viewport()->rect().contains(cursorRect())) {
    centerCursor();
  }
  ensureCursorVisible();
}

void CodeEditor::ClearFaultMark() {
  if (!hasFault_) return;
  hasFault_ = false;
  ShowMarks();
}

void CodeEditor::SetFindMark(int from, int to) {
  QTextCursor cursor(document());
  cursor.setPosition(from);
  cursor.setPosition(to, QTextCursor::KeepAnchor);
  find_ = {};
  find_.cursor = cursor;
  find_.format.setBackground(kFindMatch);
  hasFind_ = true;
  ShowMarks();
}

void CodeEditor::ClearFindMark() {
  if (!hasFind_) return;
  hasFind_ = false;
  ShowMarks();
}

void CodeEditor::ShowMarks() {
  QList<QTextEdit::ExtraSelection> marks;
  if (hasFault_) marks << fault_;
  if (hasFind_) marks << find_;
  setExtraSelections(marks);
}

int CodeEditor::CharacterAt(const QPoint& point) const {
  const QTextCursor near = cursorForPosition(point);
  const QTextBlock block = near.block();
  const int first = block.position();
  const int end = first + block.length() - 1;  // the block's separator is no character
  for (int at : {near.position() - 1, near.position()}) {
    if (at < first || at >= end) continue;
    QTextCursor probe(document());
    probe.setPosition(at);
    const QRect left = cursorRect(probe);
    probe.setPosition(at + 1);
    const QRect right = cursorRect(probe);
    if (point.y() < left.top() || point.y() > left.bottom()) continue;
    if (point.x() >= left.left() && point.x() < right.left()) return at;
  }
  return -1;
}

bool CodeEditor::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip || !toolTipText) return QPlainTextEdit::viewportEvent(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const int at = CharacterAt(help->pos());
  const QString text = at < 0 ? QString() : toolTipText(at);
  if (text.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  // The tip stays while the mouse stays on the word's characters.
  const QTextBlock block = document()->findBlock(at);
  const QString line = block.text();
  int b = at - block.position(), e = b + 1;
  while (b > 0 && !IsBlankAt(line, b - 1)) --b;
  while (e < line.size() && !IsBlankAt(line, e)) ++e;
  QTextCursor probe(document());
  probe.setPosition(block.position() + b);
  const QRect start = cursorRect(probe);
  probe.setPosition(block.position() + e);
  const QRect stop = cursorRect(probe);
  const QRect word(QPoint(start.left(), start.top()), QPoint(stop.left(), start.bottom()));
  QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap), viewport(), word);
  return true;
}

QString CodeEditor::DroppedFile(const QMimeData* mime) const {
  if (!fileDropped || !mime || !mime->hasUrls()) return {};
  for (const QUrl& url : mime->urls()) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    return IsOrdinaryFile(path.toStdString()) ? path : QString();
  }
  return {};
}

void CodeEditor::dragEnterEvent(QDragEnterEvent* event) {
  if (DroppedFile(event->mimeData()).isEmpty()) {
    QPlainTextEdit::dragEnterEvent(event);
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void CodeEditor::dragMoveEvent(QDragMoveEvent* event) {
  if (DroppedFile(event->mimeData()).isEmpty()) {
    QPlainTextEdit::dragMoveEvent(event);
    return;
  }
  // The whole text is replaced, so there is no drop point to show.
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void CodeEditor::dropEvent(QDropEvent* event) {
  const QString path = DroppedFile(event->mimeData());
  if (path.isEmpty()) {
    QPlainTextEdit::dropEvent(event);
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  fileDropped(path);
}

void CodeEditor::focusInEvent(QFocusEvent* event) {
  QPlainTextEdit::focusInEvent(event);
  emit focusEntered();
}

}  // namespace torvane
