/*
 * Fills the two tables that tie operation names to numbers: an array from opcode to name, and a
 * map from name to the text of its value. Lines are cut at CR LF and split at "="; a bad line
 * throws with its source named. The two tables treat repeats differently: the last line wins in
 * the array, the first in the map. Custom constants resolve against what the map already holds, so
 * the vocabulary has to be in it before AddCustomOps runs.
 */
#include "moddata/vocabulary.h"

#include <algorithm>

#include "moddata/load_text.h"
#include "support/console.h"
#include "support/decimal_text.h"
#include "support/errors.h"
#include "support/text_files.h"

namespace torvane {

// Generated at build time from resources/vocabulary.txt (embed_text.cmake).
extern const unsigned char kEmbeddedVocabulary[];
extern const std::size_t kEmbeddedVocabularySize;

namespace {

[[noreturn]] void FailAt(int number, std::string_view file, std::string_view line) {
  throw TorvaneError(number, Msg(MessageId::kColonJoined, file, line));
}

// The sum of the pieces of `value` between the `joiner`s, each piece that is
// a key replaced by its value first.
std::string SumPieces(std::string_view value, char joiner, const TextMap& nameToCode) {
  // Starting from "0" lets an empty piece pass: "3|" is 0 + 3. "|" adds and does not merge bits,
  // so neg|eq is 2147483648 + 31 = 2147483679, while 1|1 would give 2.
  std::string sum = "0";
  Cutter pieces(value, std::string_view(&joiner, 1));
  std::string_view piece;
  while (pieces.Next(piece)) {
    const auto it = nameToCode.find(piece);
    // A key is replaced once; the value it gives is not looked up again. The sum stays decimal
    // text because vocabulary values can run to 51 digits.
    sum = StrAdd(sum, it == nameToCode.end() ? piece : std::string_view(it->second));
  }
  return sum;
}

}  // namespace

std::string_view EmbeddedVocabulary() {
  return {reinterpret_cast<const char*>(kEmbeddedVocabulary), kEmbeddedVocabularySize};
}

void FillOpNames(std::string_view text, NumberNames& opNames) {
  Cutter lines(text, kCrLf);
  std::string_view line;
  while (lines.Next(line)) {
    if (line.empty()) continue;
    std::string_view name, number;
    if (!CutAtEquals(line, name, number)) FailAt(kErrSubscriptOutOfRange, kHeaderOperationsFile, line);
    int opcode = 0;
    switch (ReadNumberField(number, 0, kMaxOpcode, opcode)) {
      case NumberField::kOk:
        // The index is within 0..kMaxOpcode here, but nothing grows the table: the caller must
        // pass one that already has kMaxOpcode + 1 elements.
        opNames[static_cast<std::size_t>(opcode)] = std::string(name);
        break;
      // No break is needed after this or the next case, since FailAt does not return.
      case NumberField::kNotANumber:
        FailAt(kErrTypeMismatch, kHeaderOperationsFile, line);
      case NumberField::kOutOfRange:
        FailAt(kErrSubscriptOutOfRange, kHeaderOperationsFile, line);
    }
  }
}

void LoadOpNames(const std::string& programFolder, NumberNames& opNames) {
  // Resetting first means that a failed read leaves plain index texts, not names from an earlier
  // load.
  ResetToIndexText(opNames, kMaxOpcode);
  FillOpNames(ReadNamedFile(programFolder, kHeaderOperationsFile, TextReader::kAnsi), opNames);
}

int ReadVocabulary(std::string_view text, TextMap& nameToCode) {
  int count = 0;
  Cutter lines(text, kCrLf);
  std::string_view line;
  while (lines.Next(line)) {
    if (line.empty()) continue;
    // A name already there keeps its first value, and its later lines are
    // not looked at further; AddIfAbsent finds it in the same walk that
    // adds a new one.
    std::string_view name, value;
    if (CutAtEquals(line, name, value)) {
      AddIfAbsent(nameToCode, name, value);
    } else if (!nameToCode.contains(line)) {
      FailAt(kErrSubscriptOutOfRange, kEmbeddedVocabularyName, line);
    }
    ++count;
  }
  return count;
}

int AddCustomOps(std::string_view source, TextMap& nameToCode) {
  std::string text(source);
  // Deletion comes before any cutting, so it also reaches inside quotes: "trp x" is looked up as
  // "trpx".
  text.erase(std::remove_if(text.begin(), text.end(),
                            [](char c) {
                              return c == ' ' || c == ',' || c == '(' || c == ')' || c == '\t';
                            }),
             text.end());
  int count = 0;
  int lineNumber = 0;
  Cutter lines(text, kCrLf);
  std::string_view line;
  while (lines.Next(line)) {
    // Counted before any line is skipped, so comment lines count towards the number an error
    // shows.
    ++lineNumber;
    line = line.substr(0, line.find('#'));
    std::string_view name, written;
    if (line.empty() || !CutAtEquals(line, name, written)) continue;
    if (name.empty()) continue;
    try {
      std::string value(written);
      // "0x" reads the whole value as one hexadecimal number.
      if (value.starts_with("0x")) value = Str16to10(value);
      bool combined = false;
      if (value.find('|') != std::string::npos) {
        value = SumPieces(value, '|', nameToCode);
        combined = true;
      }
      if (value.find('+') != std::string::npos) {
        value = SumPieces(value, '+', nameToCode);
        combined = true;
      }
      // A sum is final: its digits are not looked up as a name.
      if (!combined) {
        const auto it = nameToCode.find(value);
        if (it != nameToCode.end()) value = it->second;
      }
      // The value is worked out before the name is checked, so a bad sum stops the load even when
      // the name already has a value. Names added here are visible to the lines below.
      AddIfAbsent(nameToCode, name, value);
    } catch (const TorvaneError& e) {
      // Keeps the error number but replaces the message, showing the line as stripped of blanks
      // and comment. Names from earlier lines stay in the map.
      throw TorvaneError(e.number(), Msg(MessageId::kFileLineDetail, kModuleConstantsFile, lineNumber, line));
    }
    ++count;
  }
  return count;
}

int LoadCustomOps(const std::string& programFolder, TextMap& nameToCode, Console& console) {
  console.Print(Msg(MessageId::kLoadingCustomOperations), kYellow);
  const int count =
      AddCustomOps(ReadNamedFile(programFolder, kModuleConstantsFile, TextReader::kUtf8), nameToCode);
  console.Print(Msg(MessageId::kCustomOperationNumbersLoaded, count), kYellow);
  return count;
}

}  // namespace torvane
