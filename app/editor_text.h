#ifndef TORVANE_APP_EDITOR_TEXT_H_
#define TORVANE_APP_EDITOR_TEXT_H_

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

namespace torvane {

// An editor's text and the text the core reads, and positions between the
// two: the editor counts UTF-16 units and has one character for a line
// break, the translators read UTF-8 with CR LF.

// Editor text as the translators read it: every line break ("\n", U+2029,
// U+2028) becomes CR LF; everything else, a no-break space too, stays. And
// back: CR LF (or a lone CR) becomes "\n" for the editor.
std::string EditorTextToCrLf(const QString& text);
QString CrLfToEditorText(std::string_view text);

// Byte `offset` of `source` (an EditorTextToCrLf text) as a position in the
// editor it came from.
int EditorPosition(std::string_view source, std::size_t offset);

// Editor position `position` of `text` as a byte offset into
// EditorTextToCrLf(text). Linear in the position.
std::size_t CrLfOffset(const QString& text, int position);

// Whether the bytes of a file are text in one of the encodings a dropped
// file is read in (see DecodeUnknownText): UTF-16 after its byte-order mark
// that decodes cleanly and holds no NUL, or, without that mark, no NUL byte
// at all and valid UTF-8 or valid GBK. An image, an archive or a compiled
// file fails; the empty file is text.
bool IsText(std::string_view bytes);

}  // namespace torvane

#endif  // TORVANE_APP_EDITOR_TEXT_H_
