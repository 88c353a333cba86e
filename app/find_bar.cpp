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
#include <algorithm>
#include <iterator>

#include "app/code_editor.h"
#include "app/interface_language.h"

namespace torvane {

FindBar::FindBar(CodeEditor* editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  setObjectName(editor->objectName() + QStringLiteral("_FindBar"));
  setAutoFillBackground(true);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(6);

  auto* label = new QLabel(this);
  text_ = new QLineEdit(this);
  text_->setObjectName(QStringLiteral("FindText"));
  text_->setClearButtonEnabled(true);
  label->setBuddy(text_);
  auto* previous = new QPushButton(this);
  previous->setObjectName(QStringLiteral("FindPrevious"));
  auto* next = new QPushButton(this);
  next->setObjectName(QStringLiteral("FindNext"));
  for (QPushButton* b : {previous, next}) {
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
  }
  matchCase_ = new QCheckBox(this);
  matchCase_->setObjectName(QStringLiteral("FindMatchCase"));
  matchCase_->setFocusPolicy(Qt::NoFocus);
  count_label_ = new QLabel(this);
  count_label_->setObjectName(QStringLiteral("FindCount"));

  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("FindClose"));
  close->setText(QStringLiteral("×"));
  FollowLanguage(this, [=, this] {
    label->setText(tr("查找："));
    previous->setText(tr("上一个"));
    previous->setToolTip(tr("上一个（Shift+Enter）"));
    next->setText(tr("下一个"));
    next->setToolTip(tr("下一个（Enter）"));
    matchCase_->setText(tr("区分大小写"));
    close->setToolTip(tr("关闭（Esc）"));
    count_label_->setMinimumWidth(count_label_->fontMetrics().horizontalAdvance(tr("第 %1 处，共 %2 处").arg(99999).arg(99999)));
    ShowCount();
  });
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
  auto again = [this] {
    stale_ = true;
    Select(editor_->textCursor().selectionStart(), false);
  };
  connect(text_, &QLineEdit::textChanged, this, again);
  connect(matchCase_, &QCheckBox::toggled, this, again);
  connect(previous, &QPushButton::clicked, this, [this] { FindPrevious(); });
  connect(next, &QPushButton::clicked, this, [this] { FindNext(); });
  connect(close, &QToolButton::clicked, this, [this] { Close(); });
  refind_.setSingleShot(true);
  refind_.setInterval(150);
  connect(&refind_, &QTimer::timeout, this, [this] {
    FindMatches();
    ShowCount();
  });
  connect(editor_->document(), &QTextDocument::contentsChanged, this, [this] {
    stale_ = true;
    if (!isHidden()) refind_.start();
  });
  connect(editor_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    if (!isHidden() && !stale_) ShowCount();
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
    FindMatches();
    ShowCount();
  }
  text_->selectAll();
  text_->setFocus(Qt::ShortcutFocusReason);
}

void FindBar::Close() {
  if (isHidden()) return;
  hide();
  refind_.stop();
  editor_->ClearFindMark();
  emit shownOrHidden();
  editor_->setFocus(Qt::OtherFocusReason);
}

void FindBar::FindNext() { Select(editor_->textCursor().selectionEnd(), false); }

void FindBar::FindPrevious() { Select(editor_->textCursor().selectionStart() - 1, true); }

Qt::CaseSensitivity FindBar::Case() const {
  return matchCase_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

void FindBar::FindMatches() {
  if (!stale_) return;
  stale_ = false;
  refind_.stop();
  matches_.clear();
  const QString needle = text_->text();
  if (needle.isEmpty()) return;
  // Same length as the document, so positions carry over one for one.
  const QString hay = editor_->Text();
  const QStringMatcher matcher(needle, Case());
  for (qsizetype at = matcher.indexIn(hay, 0); at >= 0; at = matcher.indexIn(hay, at + needle.size())) {
    matches_.push_back(static_cast<int>(at));
  }
}

void FindBar::Select(int from, bool backwards) {
  FindMatches();
  const int length = static_cast<int>(text_->text().size());
  int at = -1;
  if (!matches_.empty()) {
    if (backwards) {
      auto it = std::upper_bound(matches_.begin(), matches_.end(), from);
      at = it == matches_.begin() ? matches_.back() : *std::prev(it);
    } else {
      auto it = std::lower_bound(matches_.begin(), matches_.end(), from);
      at = it == matches_.end() ? matches_.front() : *it;
    }
  }
  QTextCursor cursor = editor_->textCursor();
  if (at >= 0) {
    cursor.setPosition(at);
    cursor.setPosition(at + length, QTextCursor::KeepAnchor);
    editor_->setTextCursor(cursor);
    editor_->SetFindMark(at, at + length);
    editor_->ensureCursorVisible();
  } else {
    // No match: the cursor keeps its place, without a selection that could
    // pass for one.
    cursor.setPosition(cursor.selectionStart());
    editor_->setTextCursor(cursor);
    editor_->ClearFindMark();
  }
  ShowCount();
}

void FindBar::ShowCount() {
  const QString needle = text_->text();
  const QTextCursor cursor = editor_->textCursor();
  const int start = cursor.selectionStart();
  current_ = 0;
  if (cursor.selectionEnd() - start == needle.size()) {
    const auto it = std::lower_bound(matches_.begin(), matches_.end(), start);
    if (it != matches_.end() && *it == start) current_ = static_cast<int>(it - matches_.begin()) + 1;
  }
  const int count = MatchCount();
  if (needle.isEmpty()) {
    count_label_->clear();
  } else if (count == 0) {
    count_label_->setText(tr("无匹配"));
  } else if (current_ > 0) {
    count_label_->setText(tr("第 %1 处，共 %2 处").arg(current_).arg(count));
  } else {
    count_label_->setText(tr("共 %1 处").arg(count));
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
