#ifndef TORVANE_APP_MS_HIGHLIGHTER_H_
#define TORVANE_APP_MS_HIGHLIGHTER_H_

#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <array>
#include <string>
#include <vector>

#include "moddata/symbol_tables.h"
#include "translate/ms_syntax.h"

namespace torvane {

// Colours the MS editor: operations and flags, quoted object names, locals,
// globals, registers and constants, numbers and comments; and, once a
// module is loaded, underlines in red what the MS-to-TXT translator would not
// find. Every line stands alone, so an edit recolours the changed lines only.
class MsHighlighter : public QSyntaxHighlighter {
  Q_OBJECT

 public:
  explicit MsHighlighter(QTextDocument* document);

  // The loaded dicNameToCode, or null where nothing is loaded; recolours the
  // whole text. The map must stay alive until the next call.
  void SetNames(const TextMap* names);
  // Drops the names without recolouring, while a load rebuilds the map.
  void ForgetNames() { scanner_.SetNames(nullptr); }

  // The format of a piece, for the tests and the look of the window.
  static QTextCharFormat Format(MsPiece piece, bool unknown);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  MsLineScanner scanner_;
  std::string utf8_;
  std::vector<int> at_;  // the UTF-16 index of each UTF-8 byte of the line
  std::array<QTextCharFormat, kMsPieceCount> known_;
  std::array<QTextCharFormat, kMsPieceCount> unknown_;
};

}  // namespace torvane

#endif  // TORVANE_APP_MS_HIGHLIGHTER_H_
