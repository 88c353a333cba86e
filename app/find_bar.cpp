#include "app/find_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStringMatcher>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

#include "app/code_editor.h"

namespace torvane {

FindBar::FindBar(CodeEditor* editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  setObjectName(editor->objectName() + QStringLiteral("_FindBar"));
  setAutoFillBackground(true);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(6);

  auto* label = new QLabel(QStringLiteral("查找："), this);
  text_ = new QLineEdit(this);
  text_->setObjectName(QStringLiteral("FindText"));
  text_->setClearButtonEnabled(true);
  label->setBuddy(text_);
  auto* previous = new QPushButton(QStringLiteral("上一个"), this);
  previous->setObjectName(QStringLiteral("FindPrevious"));
  previous->setToolTip(QStringLiteral("上一个（Shift+Enter）"));
  auto* next = new QPushButton(QStringLiteral("下一个"), this);
  next->setObjectName(QStringLiteral("FindNext"));
  next->setToolTip(QStringLiteral("下一个（Enter）"));
  for (QPushButton* b : {previous, next}) {
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
  }
  matchCase_ = new QCheckBox(QStringLiteral("区分大小写"), this);
  matchCase_->setObjectName(QStringLiteral("FindMatchCase"));
  matchCase_->setFocusPolicy(Qt::NoFocus);
  count_label_ = new QLabel(this);
  count_label_->setObjectName(QStringLiteral("FindCount"));
  count_label_->setMinimumWidth(count_label_->fontMetrics().horizontalAdvance(QStringLiteral("第 00000 处，共 00000 处")));
  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("FindClose"));
  close->setText(QStringLiteral("×"));
  close->setToolTip(QStringLiteral("关闭（Esc）"));
  close->setAutoRaise(true);
  close->setFocusPolicy(Qt::NoFocus);

  row->addWidget(label);
  row->addWidget(text_, 1);
  row->addWidget(previous);
  row->addWidget(next);
  row->addWidget(matchCase_);
  row->addWidget(count_label_);
  row->addWidget(close);
  hide();

  text_->installEventFilter(this);
  connect(text_, &QLineEdit::textChanged, this, [this] { Select(editor_->textCursor().selectionStart(), false); });
  connect(matchCase_, &QCheckBox::toggled, this, [this] { Select(editor_->textCursor().selectionStart(), false); });
  connect(previous, &QPushButton::clicked, this, [this] { FindPrevious(); });
  connect(next, &QPushButton::clicked, this, [this] { FindNext(); });
  connect(close, &QToolButton::clicked, this, [this] { Close(); });
  connect(editor_->document(), &QTextDocument::contentsChanged, this, [this] {
    haystackStale_ = true;
    if (!isHidden()) Recount();
  });
  connect(editor_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    if (!isHidden()) Recount();
  });

  new QShortcut(QKeySequence(Qt::Key_Escape), this, this, [this] { Close(); }, Qt::WidgetWithChildrenShortcut);
  new QShortcut(QKeySequence(Qt::Key_Escape), editor_, this, [this] {
    if (!isHidden()) Close();
  }, Qt::WidgetShortcut);
}

void FindBar::Open() {
  const QString selected = editor_->textCursor().selectedText();
  const bool oneLine = !selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator) &&
                       !selected.contains(QChar::LineSeparator);
  const bool wasHidden = isHidden();
  show();
  if (wasHidden) emit shownOrHidden();
  if (oneLine && selected != text_->text()) {
    text_->setText(selected);  // selects the same text as the first match
  } else {
    Recount();
  }
  text_->selectAll();
  text_->setFocus(Qt::ShortcutFocusReason);
}

void FindBar::Close() {
  if (isHidden()) return;
  hide();
  editor_->ClearFindMark();
  emit shownOrHidden();
  editor_->setFocus(Qt::OtherFocusReason);
}

void FindBar::FindNext() { Select(editor_->textCursor().selectionEnd(), false); }

void FindBar::FindPrevious() { Select(editor_->textCursor().selectionStart() - 1, true); }

Qt::CaseSensitivity FindBar::Case() const {
  return matchCase_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

const QString& FindBar::Haystack() {
  if (haystackStale_) {
    // Same length as the document, so positions carry over one for one.
    haystack_ = editor_->document()->toPlainText();
    haystackStale_ = false;
  }
  return haystack_;
}

void FindBar::Select(int from, bool backwards) {
  const QString needle = text_->text();
  int at = -1;
  if (!needle.isEmpty()) {
    const QString& hay = Haystack();
    if (backwards) {
      if (from >= 0) at = hay.lastIndexOf(needle, from, Case());
      if (at < 0) at = hay.lastIndexOf(needle, -1, Case());
    } else {
      const QStringMatcher matcher(needle, Case());
      at = matcher.indexIn(hay, from);
      if (at < 0) at = matcher.indexIn(hay, 0);
    }
  }
  QTextCursor cursor = editor_->textCursor();
  if (at >= 0) {
    cursor.setPosition(at);
    cursor.setPosition(at + static_cast<int>(needle.size()), QTextCursor::KeepAnchor);
    editor_->setTextCursor(cursor);
    editor_->SetFindMark(at, at + static_cast<int>(needle.size()));
    editor_->ensureCursorVisible();
  } else {
    // No match: the cursor keeps its place, without a selection that could
    // pass for one.
    cursor.setPosition(cursor.selectionStart());
    editor_->setTextCursor(cursor);
    editor_->ClearFindMark();
  }
  Recount();
}

void FindBar::Recount() {
  const QString needle = text_->text();
  count_ = current_ = 0;
  if (!needle.isEmpty()) {
    const QString& hay = Haystack();
    const QTextCursor cursor = editor_->textCursor();
    const int start = cursor.selectionStart();
    const bool selected = cursor.selectionEnd() - start == needle.size();
    const QStringMatcher matcher(needle, Case());
    for (qsizetype at = matcher.indexIn(hay, 0); at >= 0; at = matcher.indexIn(hay, at + needle.size())) {
      ++count_;
      if (selected && at == start) current_ = count_;
    }
  }
  if (needle.isEmpty()) {
    count_label_->clear();
  } else if (count_ == 0) {
    count_label_->setText(QStringLiteral("无匹配"));
  } else if (current_ > 0) {
    count_label_->setText(QStringLiteral("第 %1 处，共 %2 处").arg(current_).arg(count_));
  } else {
    count_label_->setText(QStringLiteral("共 %1 处").arg(count_));
  }
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == text_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (key->modifiers() & Qt::ShiftModifier) {
        FindPrevious();
      } else {
        FindNext();
      }
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace torvane
