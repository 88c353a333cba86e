#ifndef TORVANE_MODDATA_LOAD_TEXT_H_
#define TORVANE_MODDATA_LOAD_TEXT_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "support/text_util.h"  // FirstChars, which the record rules count by

namespace torvane {

// How the load reads and cuts its texts: each file whole, with one read; the
// text into lines at a separator, lines into tokens at single spaces, number
// fields into small integers. Every piece is a view into the text it came
// from, so a file is cut once and never copied line by line.

enum class TextReader { kAnsi, kUtf8 };

// The whole text of `folder`/`name` by ReadTextAnsi or ReadTextUtf8. A failed
// read throws its TorvaneError with the bare file name as the detail, so the
// console line names the file however long the folder's path is.
std::string ReadNamedFile(const std::string& folder, std::string_view name, TextReader reader);

// The memory a load reads its object files into, used again for each file,
// so that the load touches fresh memory for its largest file only.
struct ReadBuffers {
  std::string text;     // the text of the file read last
  std::string scratch;  // what a decoding or a replacement builds, swapped in
};

// ReadNamedFile into `buffers.text`, which it returns.
std::string& ReadNamedFile(const std::string& folder, std::string_view name, TextReader reader,
                           ReadBuffers& buffers);

// Cuts `text` at every occurrence of `separator`, left to right, the pieces
// not overlapping. A separator that ends the text yields a final empty piece;
// a text without the separator is one piece; the empty text has none.
// Cutting at "\n" leaves a CR before it on the piece; cutting at "\r\n" never
// cuts at a lone CR or a lone LF.
class Cutter {
 public:
  Cutter(std::string_view text, std::string_view separator)
      : rest_(text), separator_(separator), done_(text.empty()) {}

  // Sets `piece` to the next piece; false after the last one.
  bool Next(std::string_view& piece);

 private:
  std::string_view rest_;
  std::string_view separator_;
  bool done_;
};

inline constexpr std::string_view kCrLf = "\r\n";
inline constexpr std::string_view kLf = "\n";

// The leading tokens of a line cut at every single space: two spaces in a row
// give an empty token between them, a line that begins with a space has an
// empty token 0, an empty line has no tokens. Only as much of the line is
// scanned as the first `kMaxTokens` tokens need, so long lines cost nothing
// past them.
struct LeadingTokens {
  static constexpr int kMaxTokens = 6;
  std::array<std::string_view, kMaxTokens> token;
  int count = 0;  // the number of tokens, but at most `wanted`

  // Whether the line has at least n tokens (n <= the `wanted` it was cut with).
  bool AtLeast(int n) const { return count >= n; }
};
LeadingTokens CutLeadingTokens(std::string_view line, int wanted);

// Every occurrence of `from` (not empty) in `text` replaced by `to`, left to
// right, the result not scanned again.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);
// The same, the result built in `scratch` and swapped in, so that both keep
// their memory.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to, std::string& scratch);

// A number field of a companion file read as a whole number: blanks and tabs
// around it are allowed, then an optional sign and digits.
enum class NumberField { kOk, kNotANumber, kOutOfRange };
// Reads `text` into `value` when it is a number from `lowest` to `highest`.
NumberField ReadNumberField(std::string_view text, int lowest, int highest, int& value);

// The text between the first and the second "=" of a line (or its end), and
// the text before the first "=". False when the line holds no "=".
bool CutAtEquals(std::string_view line, std::string_view& name, std::string_view& value);

}  // namespace torvane

#endif  // TORVANE_MODDATA_LOAD_TEXT_H_
