/*
 * Offers names to complete what is being typed in the MS editor. SetNames turns the symbol tables
 * into a list sorted by lower-case text, so that all names with one prefix lie together. Key
 * presses reach Complete through the editor's hooks; it finds the typed text and its place in the
 * line, has Candidates rank the matching names and shows them in the popup. Insert then puts the
 * chosen name over the typed text. Tables and kinds are held by pointer, so they have to stay
 * alive until SetNames is called again.
 */
#include "app/ms_completion.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <charconv>
#include <unordered_set>

#include "app/code_editor.h"
#include "app/operation_line.h"
#include "moddata/operand_tags.h"

namespace torvane {

namespace {

// Drops one opening quote and lowers ASCII letters only; a closing quote stays, so "Trp_A" in
// quotes becomes trp_a with the quote still at its end. Both sides of a comparison must go through
// here.
std::string MatchText(std::string_view name) {
  if (!name.empty() && name.front() == '"') name.remove_prefix(1);
  std::string match(name);
  for (char& c : match) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return match;
}

}  // namespace

void CompletionNames::SetNames(const SymbolTables* tables, const OperandKinds* kinds) {
  entries_.clear();
  kinds_ = kinds;
  // Null tables are allowed: the list is then empty and Complete does nothing.
  if (tables == nullptr || !tables->dicNameToCode) return;
  entries_.reserve(tables->dicNameToCode->size());
  for (const auto& [name, code] : *tables->dicNameToCode) {
    if (name.empty() || code.empty()) continue;
    Entry entry{MatchText(name), std::string(name), OperandKindOf(code), false};
    int number = -1;
    const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), number);
    // A numeric code alone does not make an operation, since constants may have one too. The whole
    // code must be a number that indexes OpNames, and the entry there must carry this very name.
    entry.operation = error == std::errc() && end == code.data() + code.size() && number >= 0 &&
                      static_cast<std::size_t>(number) < tables->OpNames.size() && tables->OpNames[number] == name;
    entries_.push_back(std::move(entry));
  }
  // Candidates searches this list by bisection on match, so the order must hold; name settles
  // ties.
  std::sort(entries_.begin(), entries_.end(),
            [](const Entry& a, const Entry& b) { return a.match != b.match ? a.match < b.match : a.name < b.name; });
}

std::vector<std::string> CompletionNames::Candidates(std::string_view typed, int opcode, std::size_t field,
                                                     const std::vector<std::string>& locals,
                                                     std::size_t limit) const {
  const std::string prefix = MatchText(typed);
  const PositionKinds* position =
      field > 0 && opcode >= 0 && kinds_ != nullptr ? KindsAt(*kinds_, opcode, field) : nullptr;
  // Points at strings in entries_, localMatches and locals, so none of these may change while
  // found is in use.
  struct Scored {
    std::uint32_t score;
    const std::string* match;
    const std::string* name;
  };
  std::vector<Scored> found;
  // At the operation, operations score 1 and the rest 0. At an operand it is the reverse, with
  // usage counted in: where a position held locals 812 times, a local scores 813, a kind not seen
  // there 1 and an operation 0.
  const auto scoreOf = [&](int kind, bool operation) -> std::uint32_t {
    if (field == 0) return operation ? 1 : 0;
    if (operation) return 0;
    // One more than the count, so a kind the position never held still
    // comes before the operations.
    return position != nullptr ? position->counts[static_cast<std::size_t>(kind)] + 1 : 1;
  };
  // Finds the first name not below the prefix; the matches follow it without a gap, so the loop
  // can stop at the first miss. An empty prefix matches everything.
  auto at = std::lower_bound(entries_.begin(), entries_.end(), prefix,
                             [](const Entry& e, const std::string& p) { return e.match < p; });
  // After an opening quote only a name in quotes completes what was typed.
  const bool quoted = !typed.empty() && typed.front() == '"';
  for (; at != entries_.end() && at->match.starts_with(prefix); ++at) {
    if (quoted && at->name.front() != '"') continue;
    found.push_back({scoreOf(at->kind, at->operation), &at->match, &at->name});
  }
  std::vector<std::string> localMatches;
  localMatches.reserve(locals.size());
  // Filled completely before the next loop takes addresses into it.
  for (const std::string& local : locals) localMatches.push_back(MatchText(local));
  for (std::size_t i = 0; i < locals.size(); ++i) {
    if (localMatches[i].starts_with(prefix)) found.push_back({scoreOf(kTagLocalVariable, false), &localMatches[i], &locals[i]});
  }
  const auto better = [](const Scored& a, const Scored& b) {
    if (a.score != b.score) return a.score > b.score;
    return *a.match != *b.match ? *a.match < *b.match : *a.name < *b.name;
  };
  const std::size_t kept = std::min(limit, found.size());
  // Only the best names up to the limit are put in order; the rest are dropped unsorted.
  std::partial_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(kept), found.end(), better);
  std::vector<std::string> names;
  names.reserve(kept);
  for (std::size_t i = 0; i < kept; ++i) {
    // The same name with the same score sorts next to itself, so looking at the last one kept is
    // enough. A skipped duplicate is not replaced, and the result can be shorter than the limit.
    if (i > 0 && *found[i].name == names.back()) continue;
    names.push_back(*found[i].name);
  }
  return names;
}

bool IsNameCharacter(QChar c) {
  return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'@' || c == u':' || c == u'"';
}

std::vector<std::string> LocalsOf(std::string_view ms) {
  std::vector<std::string> locals;
  std::unordered_set<std::string_view> seen;
  // In ":x" the search starts two characters in, past the opening quote and colon, and finds the
  // closing quote. It then resumes after that quote, so a closing quote is not mistaken for the
  // start of another local.
  for (std::size_t at = ms.find("\":"); at != std::string_view::npos; at = ms.find("\":", at + 1)) {
    const std::size_t end = ms.find('"', at + 2);
    if (end == std::string_view::npos) break;
    const std::string_view local = ms.substr(at, end + 1 - at);
    // More than three characters means at least one between the colon and the closing quote.
    const bool name = local.size() > 3 && std::all_of(local.begin() + 2, local.end() - 1, [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
    if (name && seen.insert(local).second) locals.emplace_back(local);
    at = end;
  }
  return locals;
}

MsCompletion::MsCompletion(CodeEditor* editor)
    : QObject(editor), editor_(editor), completer_(new QCompleter(this)), model_(new QStringListModel(this)) {
  completer_->setObjectName(QStringLiteral("MsCompleter"));
  completer_->setModel(model_);
  completer_->setWidget(editor);
  // Candidates has already filtered and ranked the names, so the completer must show the model as
  // it is.
  completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  completer_->setMaxVisibleItems(12);
  completer_->popup()->setObjectName(QStringLiteral("MsCompletionPopup"));
  // A click on a name.
  connect(completer_->popup(), &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    completer_->popup()->hide();
    Insert(index.data().toString());
  });
  // The hooks hold a bare pointer to this object, which is a child of the editor and must not be
  // deleted before it.
  editor->beforeKey = [this](QKeyEvent* event) { return BeforeKey(event); };
  editor->afterKey = [this](QKeyEvent* event) { AfterKey(event); };
  // The find bar's Escape would otherwise take the key that closes the popup.
  editor->keepsKey = [this](const QKeyEvent* event) {
    return completer_->popup()->isVisible() && event->key() == Qt::Key_Escape;
  };
}

void MsCompletion::SetNames(const SymbolTables* tables, const OperandKinds* kinds) {
  // Closes a list built from the previous names before they are replaced.
  completer_->popup()->hide();
  names_.SetNames(tables, kinds);
  dicNameToCode_ = tables != nullptr && tables->dicNameToCode ? &*tables->dicNameToCode : nullptr;
}

// Returns a position in the document, not in the line: in a block starting at 100, with the cursor
// at 8 after three name characters, it is 105.
int MsCompletion::TypedStart() const {
  const QTextCursor cursor = editor_->textCursor();
  const QString line = cursor.block().text();
  int at = cursor.positionInBlock();
  while (at > 0 && IsNameCharacter(line[at - 1])) --at;
  return cursor.block().position() + at;
}

void MsCompletion::Complete(bool asked) {
  QAbstractItemView* popup = completer_->popup();
  if (names_.empty()) return;
  const QTextCursor cursor = editor_->textCursor();
  const QString line = cursor.block().text();
  const int start = TypedStart() - cursor.block().position();
  const QString typed = line.mid(start, cursor.positionInBlock() - start);
  // Quotes do not count towards the three characters: an opening quote and tr keep the popup
  // closed, one more letter opens it.
  if (!asked && QString(typed).remove(u'"').size() < 3) {
    popup->hide();
    return;
  }
  const std::string lineText = line.toStdString();
  // PlaceInMsLine counts UTF-8 bytes while the cursor counts UTF-16 units, so the text before the
  // cursor is converted and measured.
  const MsCursorPlace place =
      PlaceInMsLine(lineText, line.left(cursor.positionInBlock()).toUtf8().size(), dicNameToCode_);
  // Off the code, field 0 is passed and operations rank first.
  const std::vector<std::string> candidates = names_.Candidates(
      typed.toStdString(), place.opcode, place.onCode ? place.field : 0, LocalsOf(editor_->Text().toStdString()));
  if (candidates.empty()) {
    popup->hide();
    return;
  }
  QStringList list;
  list.reserve(static_cast<qsizetype>(candidates.size()));
  for (const std::string& name : candidates) list.push_back(QString::fromStdString(name));
  model_->setStringList(list);
  completer_->setCompletionPrefix(QString());
  // The best name is selected from the start, so Enter or Tab takes it without an arrow key.
  popup->setCurrentIndex(completer_->completionModel()->index(0, 0));
  QRect rect = editor_->cursorRect();
  rect.setWidth(popup->sizeHintForColumn(0) + popup->verticalScrollBar()->sizeHint().width() + 8);
  completer_->complete(rect);
}

void MsCompletion::Insert(const QString& name) {
  QTextCursor cursor = editor_->textCursor();
  const int end = cursor.position();
  // Anchors at the first typed character and selects up to the old cursor, so insertText replaces
  // the typed part.
  cursor.setPosition(TypedStart());
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  // A closing quote already typed after the cursor is the name's own.
  if (name.endsWith(u'"') && editor_->document()->characterAt(end) == u'"') {
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
  }
  cursor.insertText(name);
  editor_->setTextCursor(cursor);
}

// True means the key is used up; on false the editor handles it as usual.
bool MsCompletion::BeforeKey(QKeyEvent* event) {
  if (completer_->popup()->isVisible()) {
    // The popup forwards its keys here first; those that end it end it here,
    // so the choice goes in whatever the toolkit's completer would do.
    switch (event->key()) {
      case Qt::Key_Enter:
      case Qt::Key_Return:
      case Qt::Key_Tab: {
        // Read before the popup is hidden; with no row selected it is empty, and the key is used
        // up without inserting anything.
        const QString chosen = completer_->popup()->currentIndex().data().toString();
        completer_->popup()->hide();
        if (!chosen.isEmpty()) Insert(chosen);
        event->accept();
        return true;
      }
      case Qt::Key_Escape:
      case Qt::Key_Backtab:
        completer_->popup()->hide();
        event->accept();
        return true;
      default:
        break;
    }
  }
  if (event->key() == Qt::Key_Space && (event->modifiers() & Qt::ControlModifier)) {
    Complete(true);
    event->accept();
    return true;
  }
  return false;
}

// Runs once the editor has taken the key, so Complete sees the text with the new character in it.
void MsCompletion::AfterKey(QKeyEvent* event) {
  const QString text = event->text();
  const bool typing = !text.isEmpty() && IsNameCharacter(text.back());
  // Backspace yields no name character and is tested by key. Other text, such as a comma or space,
  // ends the name and closes the popup, as do the left and right arrows.
  if (completer_->popup()->isVisible()) {
    // Once open, it follows the typing at any length.
    if (typing || event->key() == Qt::Key_Backspace) {
      Complete(true);
    } else if (!text.isEmpty() || event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
      completer_->popup()->hide();
    }
    return;
  }
  if (typing && !(event->modifiers() & Qt::ControlModifier)) Complete(false);
}

}  // namespace torvane
