#ifndef TORVANE_APP_MS_COMPLETION_H_
#define TORVANE_APP_MS_COMPLETION_H_

#include <QObject>
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "moddata/symbol_tables.h"
#include "translate/operand_kinds.h"

class QCompleter;
class QKeyEvent;
class QStringListModel;

namespace torvane {

class CodeEditor;

// The names a loaded module offers for MS code, ranked for one place of one
// line: every key of dicNameToCode (operation names, object ids in their
// quotes, "$globals", slot and header constants) and the block's own locals.
// A name matches when it begins with what was typed, quotes left out and
// letters of either case alike. At an operand, names of the kinds the
// module's own code puts at that position of that operation come first, the
// most used kind first; at the operation, operations come first.
class CompletionNames {
 public:
  void SetNames(const SymbolTables* tables, const OperandKinds* kinds);
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }

  // At most `limit` names for `typed` at field `field` (0: the operation)
  // of operation `opcode` (-1: unknown), best first; `locals` are the
  // block's locals as written (":x" in quotes).
  std::vector<std::string> Candidates(std::string_view typed, int opcode, std::size_t field,
                                      const std::vector<std::string>& locals, std::size_t limit = 400) const;

 private:
  struct Entry {
    std::string match;  // lower case, no leading quote: what `typed` is compared with
    std::string name;   // as it goes into the code
    int kind = kPlainOperand;
    bool operation = false;
  };
  std::vector<Entry> entries_;  // by match
  const OperandKinds* kinds_ = nullptr;
};

// Whether `c` may stand in a name being typed.
bool IsNameCharacter(QChar c);
// The locals that MS code names (":x" in quotes), each once, in order of first use.
std::vector<std::string> LocalsOf(std::string_view ms);

// The completion popup of the MS editor: Ctrl+Space, and by itself once three
// characters of a name are typed. Enter or Tab puts the chosen name in place
// of what was typed; Escape closes it.
class MsCompletion : public QObject {
  Q_OBJECT

 public:
  explicit MsCompletion(CodeEditor* editor);
  void SetNames(const SymbolTables* tables, const OperandKinds* kinds);
  QCompleter* completer() const { return completer_; }
  const CompletionNames& names() const { return names_; }
  // Opens the popup for the name before the cursor; `asked` (Ctrl+Space)
  // opens it for any length, even none.
  void Complete(bool asked);

 private:
  bool BeforeKey(QKeyEvent* event);
  void AfterKey(QKeyEvent* event);
  void Insert(const QString& name);
  // The name being typed: from its first character to the cursor.
  int TypedStart() const;

  CodeEditor* editor_;
  QCompleter* completer_;
  QStringListModel* model_;
  CompletionNames names_;
  const TextMap* dicNameToCode_ = nullptr;
};

}  // namespace torvane

#endif  // TORVANE_APP_MS_COMPLETION_H_
