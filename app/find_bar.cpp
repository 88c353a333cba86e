/*
 * Searches a code editor's document from a small bar, selects and marks a match, and shows its
 * number among all matches. Changes to the text to find, the case option or the document set
 * stale_, and FindMatches rebuilds the sorted list matches_ only when that flag is set. Select
 * goes through FindMatches first, then moves the editor's cursor; the current match is not stored
 * apart but read back from the editor's selection by ShowCount. The bar lays itself out in one or
 * two rows by its width, and emits roomChanged when it opens, closes or needs another height.
 */
#include "app/find_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QVBoxLayout>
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
#include <initializer_list>
#include <iterator>

#include "app/code_editor.h"
#include "app/interface_language.h"

namespace torvane {

namespace {

// The match count, with room kept for the longest count, so the field
// beside it does not jump as the count changes.
class CountLabel : public QLabel {
 public:
  using QLabel::QLabel;
  void Reserve(const QString& longest) {
    // Measured in the label's present font; updateGeometry makes the layout ask for the size hint
    // again.
    reserved_ = fontMetrics().horizontalAdvance(longest);
    updateGeometry();
  }
  QSize sizeHint() const override {
    const QSize text = QLabel::sizeHint();
    return {std::max(text.width(), reserved_), text.height()};
  }

 private:
  int reserved_ = 0;
};

// Enough of the text to find to read a name of the code.
constexpr int kFindTextMinChars = 10;

}  // namespace

FindBar::FindBar(CodeEditor* editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  setObjectName(editor->objectName() + QStringLiteral("_FindBar"));
  setAutoFillBackground(true);
  rows_ = new QVBoxLayout(this);
  rows_->setContentsMargins(4, 2, 4, 2);
  rows_->setSpacing(2);
  firstRow_ = new QHBoxLayout;
  secondRow_ = new QHBoxLayout;
  for (QBoxLayout* row : {firstRow_, secondRow_}) {
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    rows_->addLayout(row);
  }

  label_ = new QLabel(this);
  text_ = new QLineEdit(this);
  text_->setObjectName(QStringLiteral("FindText"));
  text_->setClearButtonEnabled(true);
  text_->setMinimumWidth(text_->fontMetrics().averageCharWidth() * kFindTextMinChars);
  label_->setBuddy(text_);
  previous_ = new QPushButton(this);
  previous_->setObjectName(QStringLiteral("FindPrevious"));
  next_ = new QPushButton(this);
  next_->setObjectName(QStringLiteral("FindNext"));
  // Without a focus policy of their own, the buttons leave the focus in the text field when
  // clicked, so the user can go on typing.
  for (QPushButton* b : {previous_, next_}) {
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
  }
  matchCase_ = new QCheckBox(this);
  matchCase_->setObjectName(QStringLiteral("FindMatchCase"));
  matchCase_->setFocusPolicy(Qt::NoFocus);
  // The local pointer keeps the CountLabel type, which the language callback below needs to call
  // Reserve.
  auto* count = new CountLabel(this);
  count_label_ = count;
  count_label_->setObjectName(QStringLiteral("FindCount"));

  close_ = new QToolButton(this);
  close_->setObjectName(QStringLiteral("FindClose"));
  close_->setText(QStringLiteral("×"));
  close_->setAutoRaise(true);
  close_->setFocusPolicy(Qt::NoFocus);
  // One row to start with; Arrange moves 区分大小写 and the count as the width asks.
  for (QWidget* w : std::initializer_list<QWidget*>{label_, text_, previous_, next_, matchCase_, count_label_, close_}) {
    // Only the text field stretches, so it takes the spare width of the row.
    firstRow_->addWidget(w, w == text_ ? 1 : 0);
  }

  FollowLanguage(this, [=, this] {
    label_->setText(tr("查找："));
    previous_->setText(tr("上一个"));
    previous_->setToolTip(tr("上一个（Shift+Enter）"));
    next_->setText(tr("下一个"));
    next_->setToolTip(tr("下一个（Enter）"));
    matchCase_->setText(tr("区分大小写"));
    close_->setToolTip(tr("关闭（Esc）"));
    // Reserved before Arrange, because OneRowWidth counts this label's size hint.
    count->Reserve(tr("第 %1 处，共 %2 处").arg(99999).arg(99999));
    ShowCount();
    // Texts of another length may want the other number of rows.
    Arrange(width() < OneRowWidth());
    if (!isHidden() && height() != HeightFor(width())) emit roomChanged();
  });
  hide();

  text_->installEventFilter(this);
  // Searching from the start of the selection, not its end, lets a match grow as the user types:
  // with "as" selected at 10, adding "s" stays at 10 if "ass" is there.
  auto again = [this] {
    stale_ = true;
    Select(editor_->textCursor().selectionStart(), false);
  };
  connect(text_, &QLineEdit::textChanged, this, again);
  connect(matchCase_, &QCheckBox::toggled, this, again);
  connect(previous_, &QPushButton::clicked, this, [this] { FindPrevious(); });
  connect(next_, &QPushButton::clicked, this, [this] { FindNext(); });
  connect(close_, &QToolButton::clicked, this, [this] { Close(); });
  // Each edit restarts the timer, so a run of typing in the editor costs one search, 150 ms after
  // the last change.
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
  // While stale_ is set the old positions may no longer fit the document, so the count waits for
  // the timer.
  connect(editor_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    if (!isHidden() && !stale_) ShowCount();
  });

  // Two shortcuts, as the focus may be in the bar or its children, or in the editor itself. The
  // editor's one does nothing while the bar is hidden.
  new QShortcut(QKeySequence(Qt::Key_Escape), this, this, [this] { Close(); }, Qt::WidgetWithChildrenShortcut);
  new QShortcut(QKeySequence(Qt::Key_Escape), editor_, this, [this] {
    if (!isHidden()) Close();
  }, Qt::WidgetShortcut);
}

void FindBar::Open() {
  const QString selected = editor_->textCursor().selectedText();
  // selectedText gives line breaks as these separators, not as "\n". Only a selection within one
  // line becomes the text to find.
  const bool oneLine = !selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator) &&
                       !selected.contains(QChar::LineSeparator);
  const bool wasHidden = isHidden();
  show();
  if (wasHidden) emit roomChanged();
  if (oneLine && selected != text_->text()) {
    text_->setText(selected);  // selects the same text as the first match
  } else {
    // setText with an unchanged text would emit no textChanged, so the matches are refreshed here;
    // this also catches edits made while the bar was hidden.
    FindMatches();
    ShowCount();
  }
  text_->selectAll();
  text_->setFocus(Qt::ShortcutFocusReason);
}

void FindBar::Close() {
  if (isHidden()) return;
  hide();
  // If a search was still pending, stale_ stays set and the next Open does it.
  refind_.stop();
  editor_->ClearFindMark();
  emit roomChanged();
  editor_->setFocus(Qt::OtherFocusReason);
}

// Starts at the end of the selection, so the match now selected is passed over.
void FindBar::FindNext() { Select(editor_->textCursor().selectionEnd(), false); }

// One before the selection leaves out the current match. At the document's start this is -1, which
// lies before every match and so wraps to the last.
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
  // An empty needle must not reach the loop below, which moves on by the needle's length and would
  // stand still.
  if (needle.isEmpty()) return;
  // Same length as the document, so positions carry over one for one.
  const QString hay = editor_->Text();
  const QStringMatcher matcher(needle, Case());
  // Matches do not overlap: "aa" in "aaaa" gives 0 and 2. They are added in ascending order, which
  // the binary searches in Select and ShowCount rely on.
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
      // The last match at or before `from`: with matches 3, 10 and 20, from 9 gives 3, and from 2
      // wraps round to 20.
      auto it = std::upper_bound(matches_.begin(), matches_.end(), from);
      at = it == matches_.begin() ? matches_.back() : *std::prev(it);
    } else {
      // The first match at or after `from`: with the same matches, from 11 gives 20, and from 21
      // wraps round to 3.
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
  // Needed even though the cursor signal also calls it, since that signal does not come when the
  // cursor stays where it was.
  ShowCount();
}

void FindBar::ShowCount() {
  const QString needle = text_->text();
  const QTextCursor cursor = editor_->textCursor();
  const int start = cursor.selectionStart();
  // current_ counts from 1, and 0 means the selection is no match. With matches 3, 10 and 20, a
  // selection of the needle's length at 10 gives 2, even one made by hand.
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

// Adds up the widgets' own hints instead of asking the layout, so the answer is the same in either
// arrangement and the bar does not flip between them. Each of the other widgets brings one gap
// with it.
int FindBar::OneRowWidth() const {
  const QMargins margins = rows_->contentsMargins();
  const std::initializer_list<const QWidget*> others = {label_, previous_, next_, matchCase_, count_label_, close_};
  int width = margins.left() + margins.right() + text_->minimumWidth();
  for (const QWidget* w : others) width += w->sizeHint().width() + firstRow_->spacing();
  return width;
}

// Works for a width the bar does not have yet. With hints 24 and 18 high, one row needs 2 + 24 + 2
// = 28, and two rows need 2 + 24 + 2 + 18 + 2 = 48.
int FindBar::HeightFor(int width) const {
  const auto tallest = [](std::initializer_list<const QWidget*> widgets) {
    int height = 0;
    for (const QWidget* w : widgets) height = std::max(height, w->sizeHint().height());
    return height;
  };
  const int first = tallest({label_, text_, previous_, next_, close_});
  const int second = tallest({matchCase_, count_label_});
  const QMargins margins = rows_->contentsMargins();
  const int rows = width >= OneRowWidth() ? std::max(first, second) : first + rows_->spacing() + second;
  return margins.top() + rows + margins.bottom();
}

void FindBar::Arrange(bool twoRows) {
  // Runs at each resize, so it leaves the layouts alone unless the number of rows changes.
  if (twoRows == twoRows_) return;
  twoRows_ = twoRows;
  // Removing a widget from a layout that does not hold it does nothing, so both rows can be asked
  // without knowing which one has it.
  for (QWidget* w : std::initializer_list<QWidget*>{matchCase_, count_label_}) {
    firstRow_->removeWidget(w);
    secondRow_->removeWidget(w);
  }
  if (twoRows) {
    secondRow_->addWidget(matchCase_);
    secondRow_->addWidget(count_label_, 1);
  } else {
    // Both go in just before the close button: found at index 4, it ends at 6, after the option at
    // 4 and the count at 5.
    const int close = firstRow_->indexOf(close_);
    firstRow_->insertWidget(close, matchCase_);
    firstRow_->insertWidget(close + 1, count_label_);
  }
}

void FindBar::resizeEvent(QResizeEvent* event) {
  Arrange(width() < OneRowWidth());
  QWidget::resizeEvent(event);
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
      // The key is consumed here, so neither the field nor a surrounding dialog acts on it.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace torvane
