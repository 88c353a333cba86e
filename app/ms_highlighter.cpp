/*
 * Colours the MS editor's text line by line. The constructor prepares two formats for each kind of
 * piece, with and without the underline for unknown names. For each line, highlightBlock makes a
 * UTF-8 copy, lets the scanner cut it into spans and turns their byte offsets back into UTF-16
 * positions before setting formats.
 */
#include "app/ms_highlighter.h"

#include <QColor>
#include <QFont>

namespace torvane {

namespace {

QTextCharFormat Coloured(const QColor& colour, bool bold = false, bool italic = false) {
  QTextCharFormat format;
  format.setForeground(colour);
  if (bold) format.setFontWeight(QFont::Bold);
  if (italic) format.setFontItalic(true);
  return format;
}

}  // namespace

QTextCharFormat MsHighlighter::Format(MsPiece piece, bool unknown) {
  QTextCharFormat format;
  switch (piece) {
    case MsPiece::kOperation: format = Coloured(QColor(0, 0, 192), true); break;
    case MsPiece::kFlag: format = Coloured(QColor(150, 0, 110), true); break;
    case MsPiece::kObject: format = Coloured(QColor(163, 21, 21)); break;
    case MsPiece::kLocal: format = Coloured(QColor(0, 118, 118)); break;
    case MsPiece::kGlobal: format = Coloured(QColor(176, 88, 0)); break;
    case MsPiece::kRegister: format = Coloured(QColor(100, 60, 200)); break;
    case MsPiece::kConstant: format = Coloured(QColor(38, 102, 140)); break;
    case MsPiece::kNumber: format = Coloured(QColor(0, 128, 64)); break;
    case MsPiece::kComment: format = Coloured(QColor(128, 128, 128), false, true); break;
    case MsPiece::kMissing: break;  // a comma keeps the editor's own colour
  }
  // Laid over whatever the piece has, so an unknown kMissing piece gets the underline without a
  // colour.
  if (unknown) {
    format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    format.setUnderlineColor(QColor(230, 0, 0));
  }
  return format;
}

MsHighlighter::MsHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
  // The piece's enum value is the index here and in highlightBlock, so the values must run from 0
  // to kMsPieceCount - 1.
  for (int i = 0; i < kMsPieceCount; ++i) {
    known_[i] = Format(static_cast<MsPiece>(i), false);
    unknown_[i] = Format(static_cast<MsPiece>(i), true);
  }
}

// The scanner gets the new names first, as rehighlight runs it over every line.
void MsHighlighter::SetNames(const TextMap* names) {
  scanner_.SetNames(names);
  rehighlight();
}

void MsHighlighter::highlightBlock(const QString& text) {
  // The scanner counts UTF-8 bytes, the document UTF-16 units; lines of
  // plain ASCII, the usual case, need no table between the two.
  bool ascii = true;
  for (QChar c : text) ascii = ascii && c.unicode() < 0x80;
  at_.clear();
  if (ascii) {
    utf8_.assign(text.size(), '\0');
    for (int i = 0; i < text.size(); ++i) utf8_[static_cast<std::size_t>(i)] = static_cast<char>(text.at(i).unicode());
  } else {
    const QByteArray bytes = text.toUtf8();
    utf8_.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // One entry more than there are bytes, so a span reaching the line's end can look up its end
    // too.
    at_.reserve(utf8_.size() + 1);
    int unit = 0;
    for (std::size_t i = 0; i < utf8_.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(utf8_[i]);
      if ((c & 0xC0) != 0x80 && i > 0) {
        // A new character starts: the previous one took one unit, or two
        // for a character beyond U+FFFF (a four-byte sequence).
        std::size_t lead = i - 1;
        while (lead > 0 && (static_cast<unsigned char>(utf8_[lead]) & 0xC0) == 0x80) --lead;
        unit += static_cast<unsigned char>(utf8_[lead]) >= 0xF0 ? 2 : 1;
      }
      // Continuation bytes repeat their character's index: "éa" is three bytes and gives 0, 0, 1,
      // then 2 for the end. A four-byte character before the "a" gives 0 four times, then 2.
      at_.push_back(unit);
    }
    at_.push_back(static_cast<int>(text.size()));
  }
  auto unitOf = [&](std::size_t byte) { return ascii ? static_cast<int>(byte) : at_[byte]; };
  for (const MsSpan& span : scanner_.Scan(utf8_)) {
    const int from = unitOf(span.offset);
    const int to = unitOf(span.offset + span.length);
    const auto& formats = span.unknown ? unknown_ : known_;
    // The length is taken after conversion, since a span's byte length can exceed its units.
    setFormat(from, to - from, formats[static_cast<int>(span.piece)]);
  }
}

}  // namespace torvane
