/*
 * Converts text between the editor's form and the translators', and carries positions across.
 * Neither position function keeps a table: EditorPosition and CrLfOffset recount from the start of
 * the text they are given, so a result holds only for that text. IsText works on raw file bytes
 * instead and shares no state with the rest.
 */
#include "app/editor_text.h"

#include <QStringDecoder>
#include <algorithm>

#include "support/text_files.h"

namespace torvane {

std::string EditorTextToCrLf(const QString& text) {
  // The document ends its blocks with U+2029 (U+2028 within a block); both
  // are line breaks to the translators.
  QString lines = text;
  lines.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  lines.replace(QChar::LineSeparator, QLatin1Char('\n'));
  const std::string utf8 = lines.toStdString();
  std::string out;
  out.reserve(utf8.size() + utf8.size() / 16);
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // A "\n" that already follows "\r" gets no second one: "a\nb" grows to "a\r\nb", while
    // "a\r\nb" stays.
    if (utf8[i] == '\n' && (i == 0 || utf8[i - 1] != '\r')) out += '\r';
    out += utf8[i];
  }
  return out;
}

QString CrLfToEditorText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      // Skipping the "\n" of a pair keeps it one break; "\r\r\n" gives two.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return QString::fromStdString(out);
}

int EditorPosition(std::string_view source, std::size_t offset) {
  offset = std::min(offset, source.size());
  const std::string_view prefix = source.substr(0, offset);
  int breaks = 0;
  // Each pair is two units here but one in the editor: offset 3 of "a\r\nb" gives 3 - 1 = 2.
  for (std::size_t at = prefix.find("\r\n"); at != std::string_view::npos; at = prefix.find("\r\n", at + 2)) {
    ++breaks;
  }
  return static_cast<int>(QString::fromUtf8(prefix.data(), static_cast<qsizetype>(prefix.size())).size()) -
         breaks;
}

std::size_t CrLfOffset(const QString& text, int position) {
  std::size_t offset = 0;
  const int end = std::min(position, static_cast<int>(text.size()));
  const QChar* units = text.constData();
  for (int i = 0; i < end; ++i) {
    const char16_t c = units[i].unicode();
    if (c < 0x80) {
      offset += c == u'\n' ? 2 : 1;
    } else if (c < 0x800) {
      offset += 2;
    } else if (QChar::isHighSurrogate(c)) {
      offset += 4;  // with the low surrogate that follows, one four-byte character
    } else if (!QChar::isLowSurrogate(c)) {
      offset += 3;
    }
  }
  return offset;
}

bool IsText(std::string_view bytes) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  const bool utf16 = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
  // Tested before the NUL check, since UTF-16 holds zero bytes for plain ASCII letters.
  if (utf16) {
    const std::string text = DecodeUnknownText(std::string(bytes));
    return text.find('\0') == std::string::npos && text.find(kReplacement) == std::string::npos;
  }
  if (bytes.find('\0') != std::string_view::npos) return false;
  if (IsAscii(bytes)) return true;
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString decoded = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  if (!utf8.hasError()) return true;
  return DecodeAnsi(std::string(bytes)).find(kReplacement) == std::string::npos;
}

}  // namespace torvane
