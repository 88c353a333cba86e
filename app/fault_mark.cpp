#include "app/fault_mark.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

#include "app/code_editor.h"
#include "app/editor_text.h"

namespace torvane {

void MarkFault(CodeEditor* editor, std::string_view source, const Translation& result) {
  if (result.faultToken > 0) {
    int from = EditorPosition(source, result.faultOffset);
    int to = EditorPosition(source, result.faultOffset + result.faultLength);
    // The empty token of two adjacent blanks has no characters; the two
    // blanks show where it stands.
    if (result.faultLength == 0) {
      from = std::max(from - 1, 0);
      to = from + 2;
    }
    editor->MarkFault(from, to, false);
  } else if (result.faultLine > 0) {
    const QTextBlock block = editor->document()->findBlockByNumber(result.faultLine - 1);
    if (!block.isValid()) return;
    editor->MarkFault(block.position(), block.position(), true);
  } else {
    return;
  }
  editor->setFocus(Qt::OtherFocusReason);
}

}  // namespace torvane
