#include "translate/block_decompile.h"

#include <cstdint>
#include <initializer_list>

#include "support/console.h"
#include "support/decimal_text.h"
#include "support/errors.h"
#include "translate/python_source.h"
#include "translate/txt_to_ms.h"

namespace torvane {

namespace {

// The lines of a compiled file, counted for a refusal.
class LineReader {
 public:
  LineReader(std::string_view file, std::string_view text) : file_(file), text_(text) {}

  bool AtEnd() const { return pos_ >= text_.size(); }
  int line() const { return line_; }
  [[noreturn]] void Refuse() const { RefuseAt(line_); }
  [[noreturn]] void RefuseAt(int line) const {
    throw TorvaneError(kErrTypeMismatch, Msg(MessageId::kFileLine, file_, line));
  }
  // The next line, CR dropped.
  std::string_view Line() {
    if (AtEnd()) RefuseAt(line_ + 1);  // the line that should follow
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    ++line_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }
  std::string_view file() const { return file_; }

 private:
  std::string_view file_;
  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 0;
};

bool IsIdChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

// An id the compiler's identifier step leaves as it is, so the source's
// string gives the compiled one back.
std::string_view CheckedId(const LineReader& r, std::string_view id) {
  if (id.empty()) r.Refuse();
  for (char c : id) {
    if (!IsIdChar(c)) r.Refuse();
  }
  return id;
}

// One block's statements in the module-system form, each line indented by
// `indent` blanks before the MS code's own indentation. An empty block
// (a lone count of 0) is the empty list.
void AppendBlock(const LineReader& r, std::string_view numbers, const SymbolTables& tables, std::string_view indent,
                 std::string& out) {
  std::size_t first = numbers.find_first_not_of(' ');
  std::size_t last = numbers.find_last_not_of(' ');
  if (first == std::string_view::npos) r.Refuse();
  const std::string_view trimmed = numbers.substr(first, last - first + 1);
  if (trimmed == "0") {
    out += "[]";
    return;
  }
  TranslateOptions options;
  options.IsCodeNum = true;
  options.sourceForm = true;
  Console console;
  const Translation t = TxtToMs(trimmed, tables, options, console);
  if (!t.text) r.Refuse();
  out += "[\n";
  std::string_view ms = *t.text;
  while (!ms.empty()) {
    std::size_t end = ms.find('\n');
    std::string_view line = ms.substr(0, end);
    ms.remove_prefix(end == std::string_view::npos ? ms.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    out += indent;
    out += line;
    out += '\n';
  }
  out += indent.substr(0, indent.size() > 0 ? indent.size() - 1 : 0);
  out += ']';
}

// The next blank-separated token of `rest`, or an empty view at its end.
std::string_view NextToken(std::string_view& rest) {
  const std::size_t start = rest.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  std::size_t end = rest.find(' ', start);
  if (end == std::string_view::npos) end = rest.size();
  const std::string_view token = rest.substr(start, end - start);
  rest.remove_prefix(end);
  return token;
}

// A number the compiler wrote with "%f", as the float that gives it back.
std::string FloatField(const LineReader& r, std::string_view& rest) {
  const std::string_view token = NextToken(rest);
  if (!IsDecimalToken(token)) r.Refuse();
  return PyFloat(token);
}

// The first whole block of `rest` (its count, then each operation's number,
// operand count and operands), which `rest` then leaves behind.
std::string_view TakeBlock(const LineReader& r, std::string_view& rest) {
  const std::size_t start = rest.find_first_not_of(' ');
  if (start == std::string_view::npos) r.Refuse();
  std::string_view scan = rest.substr(start);
  const char* const begin = scan.data();
  const auto count = ParseUnsigned(NextToken(scan));
  if (!count) r.Refuse();
  for (std::uint64_t i = 0; i < *count; ++i) {
    if (NextToken(scan).empty()) r.Refuse();
    const auto operands = ParseUnsigned(NextToken(scan));
    if (!operands) r.Refuse();
    for (std::uint64_t k = 0; k < *operands; ++k) {
      if (NextToken(scan).empty()) r.Refuse();
    }
  }
  const std::string_view block(begin, static_cast<std::size_t>(scan.data() - begin));
  rest = scan;
  return block;
}

void AppendImports(std::initializer_list<const char*> imports, std::string& out) {
  out = kSourceCodingLine;
  for (const char* i : imports) {
    out += i;
    out += '\n';
  }
}

// The opening lines of a file of blocks; `count` is its record count.
int ReadHead(LineReader& r, std::string_view versionLine) {
  if (r.Line() != versionLine) r.Refuse();
  const auto count = ParseUnsigned(r.Line());
  if (!count || *count >= 10'000'000) r.Refuse();
  return static_cast<int>(*count);
}

// A raw id: the compiler writes it without its identifier step, so it keeps
// its capitals, and it must still be a name in the ID_*.py file.
std::string_view RawId(const LineReader& r, std::string_view token, std::string_view prefix) {
  if (!token.starts_with(prefix) || token.size() == prefix.size()) r.Refuse();
  token.remove_prefix(prefix.size());
  for (char c : token) {
    if (!IsIdChar(c) && !(c >= 'A' && c <= 'Z')) r.Refuse();
  }
  return token;
}

}  // namespace

std::string DecompileSimpleTriggers(std::string_view file, std::string_view text, const DecompileContext& context,
                                    int& records) {
  LineReader r(file, text);
  if (context.tables == nullptr) throw TorvaneError(kErrTypeMismatch, Msg(MessageId::kExportNoModuleData));
  records = ReadHead(r, "simple_triggers_file version 1");
  std::string out;
  AppendImports({"from header_common import *", "from header_operations import *", "from header_parties import *",
                 "from header_items import *", "from header_skills import *", "from header_triggers import *",
                 "from header_troops import *", "from header_music import *", "", "from module_constants import *"},
                out);
  out += "\nsimple_triggers = [\n";
  for (int i = 0; i < records; ++i) {
    std::string_view rest = r.Line();
    out += "  (" + FloatField(r, rest) + ",\n   ";
    AppendBlock(r, TakeBlock(r, rest), *context.tables, "    ", out);
    if (!NextToken(rest).empty()) r.Refuse();
    out += "),\n";
  }
  out += "]\n";
  return out;
}

std::string DecompileTriggers(std::string_view file, std::string_view text, const DecompileContext& context,
                              int& records) {
  LineReader r(file, text);
  if (context.tables == nullptr) throw TorvaneError(kErrTypeMismatch, Msg(MessageId::kExportNoModuleData));
  records = ReadHead(r, "triggersfile version 1");
  std::string out;
  AppendImports({"from header_common import *", "from header_operations import *", "from header_parties import *",
                 "from header_items import *", "from header_skills import *", "from header_triggers import *",
                 "from header_troops import *", "", "from module_constants import *"},
                out);
  out += "\ntriggers = [\n";
  for (int i = 0; i < records; ++i) {
    std::string_view rest = r.Line();
    // Check interval, delay, re-arm interval: "%f" each.
    out += "  (" + FloatField(r, rest);
    out += ", " + FloatField(r, rest);
    out += ", " + FloatField(r, rest) + ",\n   ";
    AppendBlock(r, TakeBlock(r, rest), *context.tables, "    ", out);
    out += ",\n   ";
    AppendBlock(r, TakeBlock(r, rest), *context.tables, "    ", out);
    if (!NextToken(rest).empty()) r.Refuse();
    out += "),\n";
  }
  out += "]\n";
  return out;
}

std::string DecompileDialogs(std::string_view file, std::string_view text, const DecompileContext& context,
                             int& records) {
  LineReader r(file, text);
  if (context.tables == nullptr) throw TorvaneError(kErrTypeMismatch, Msg(MessageId::kExportNoModuleData));
  records = ReadHead(r, "dialogsfile version 2");
  std::string out;
  AppendImports({"from header_common import *", "from header_dialogs import *", "from header_operations import *",
                 "from header_parties import *", "from header_item_modifiers import *", "from header_skills import *",
                 "from header_triggers import *", "from ID_troops import *", "from ID_party_templates import *", "",
                 "from module_constants import *"},
                out);
  // The states by their numbers in dialog_states.txt; the compiler numbers
  // them again in the same order, from the sentences' output states.
  const auto state = [&](std::string_view token) -> const std::string& {
    const auto n = ParseUnsigned(token);
    if (!n || *n >= context.dialogStates.size()) r.Refuse();
    return context.dialogStates[static_cast<std::size_t>(*n)];
  };
  out += "\ndialogs = [\n";
  for (int i = 0; i < records; ++i) {
    std::string_view rest = r.Line();
    // The sentence's id comes from its states, and the compiler makes it again.
    if (!NextToken(rest).starts_with("dlga_")) r.Refuse();
    const std::string_view speaker = NextToken(rest);
    if (!IsIntegerToken(speaker)) r.Refuse();
    out += "  [";
    out += speaker;
    out += ", ";
    AppendPyString(out, state(NextToken(rest)));
    out += ",\n   ";
    AppendBlock(r, TakeBlock(r, rest), *context.tables, "    ", out);
    const std::string_view sentence = NextToken(rest);
    if (sentence.empty()) r.Refuse();
    out += ",\n   ";
    // An empty text is written as NO_TEXT.
    AppendPyString(out, sentence == "NO_TEXT" ? std::string_view{} : sentence, true);
    out += ", ";
    AppendPyString(out, state(NextToken(rest)));
    out += ",\n   ";
    AppendBlock(r, TakeBlock(r, rest), *context.tables, "    ", out);
    const std::string_view voice = NextToken(rest);
    if (voice.empty() || !NextToken(rest).empty()) r.Refuse();
    if (voice != "NO_VOICEOVER") {
      out += ", ";
      AppendPyString(out, voice);
    }
    out += "],\n";
  }
  out += "]\n";
  return out;
}

std::string DecompileMenus(std::string_view file, std::string_view text, const DecompileContext& context,
                           int& records) {
  LineReader r(file, text);
  if (context.tables == nullptr) throw TorvaneError(kErrTypeMismatch, Msg(MessageId::kExportNoModuleData));
  if (r.Line() != "menusfile version 1") r.Refuse();
  std::string_view countLine = r.Line();
  const auto count = ParseUnsigned(NextToken(countLine));
  if (!count || *count >= 10'000'000 || !NextToken(countLine).empty()) r.Refuse();
  records = static_cast<int>(*count);
  std::string out;
  AppendImports({"from header_game_menus import *", "from header_parties import *", "from header_items import *",
                 "from header_mission_templates import *", "from header_music import *",
                 "from header_terrain_types import *", "", "from module_constants import *"},
                out);
  out += "\ngame_menus = [\n";
  for (int i = 0; i < records; ++i) {
    std::string_view rest = r.Line();
    out += "  (\"";
    out += RawId(r, NextToken(rest), "menu_");
    out += "\", ";
    // The flags with the text's colour: one "%d" number.
    const std::string_view flags = NextToken(rest);
    if (!IsIntegerToken(flags)) r.Refuse();
    out += flags;
    out += ",\n   ";
    const std::string_view menuText = NextToken(rest);
    const std::string_view mesh = NextToken(rest);
    if (menuText.empty() || mesh.empty()) r.Refuse();
    AppendPyString(out, menuText, true);
    out += ",\n   ";
    AppendPyString(out, mesh);
    out += ",\n   ";
    AppendBlock(r, TakeBlock(r, rest), *context.tables, "    ", out);
    const auto items = ParseUnsigned(NextToken(rest));
    if (!items || !NextToken(rest).empty()) r.Refuse();
    out += ",\n   [";
    std::string_view itemLine = r.Line();
    for (std::uint64_t k = 0; k < *items; ++k) {
      out += "\n    (\"";
      out += RawId(r, NextToken(itemLine), "mno_");
      out += "\",\n     ";
      AppendBlock(r, TakeBlock(r, itemLine), *context.tables, "      ", out);
      const std::string_view itemText = NextToken(itemLine);
      if (itemText.empty()) r.Refuse();
      out += ",\n     ";
      AppendPyString(out, itemText, true);
      out += ",\n     ";
      AppendBlock(r, TakeBlock(r, itemLine), *context.tables, "      ", out);
      // "." when the item names no door.
      const std::string_view door = NextToken(itemLine);
      if (door.empty()) r.Refuse();
      if (door != ".") {
        out += ", ";
        AppendPyString(out, door, true);
      }
      out += "),";
    }
    if (!NextToken(itemLine).empty()) r.Refuse();
    out += *items == 0 ? "]),\n" : "\n   ]),\n";
  }
  out += "]\n";
  return out;
}

std::string DecompilePresentations(std::string_view file, std::string_view text, const DecompileContext& context,
                                   int& records) {
  LineReader r(file, text);
  if (context.tables == nullptr) throw TorvaneError(kErrTypeMismatch, Msg(MessageId::kExportNoModuleData));
  if (r.Line() != "presentationsfile version 1") r.Refuse();
  std::string_view countLine = r.Line();
  const auto count = ParseUnsigned(NextToken(countLine));
  if (!count || *count >= 10'000'000 || !NextToken(countLine).empty()) r.Refuse();
  records = static_cast<int>(*count);
  std::string out;
  AppendImports({"from header_common import *", "from header_presentations import *",
                 "from header_mission_templates import *", "from ID_meshes import *", "from header_operations import *",
                 "from header_triggers import *", "from module_constants import *", "import string"},
                out);
  out += "\npresentations = [\n";
  for (int i = 0; i < records; ++i) {
    std::string_view head = r.Line();
    out += "  (\"";
    out += RawId(r, NextToken(head), "prsnt_");
    out += "\"";
    // The flags and the mesh: "%d" each.
    for (int k = 0; k < 2; ++k) {
      const std::string_view field = NextToken(head);
      if (!IsIntegerToken(field)) r.Refuse();
      out += ", ";
      out += field;
    }
    const auto triggers = ParseUnsigned(NextToken(head));
    if (!triggers || *triggers >= 10'000'000 || !NextToken(head).empty()) r.Refuse();
    out += ",\n   [";
    for (std::uint64_t k = 0; k < *triggers; ++k) {
      std::string_view rest = r.Line();
      out += "\n    (" + FloatField(r, rest) + ",\n     ";
      AppendBlock(r, TakeBlock(r, rest), *context.tables, "      ", out);
      if (!NextToken(rest).empty()) r.Refuse();
      out += "),";
    }
    out += *triggers == 0 ? "]),\n" : "\n   ]),\n";
    // The triggers' list and the record each end with an empty line.
    for (int k = 0; k < 2; ++k) {
      if (!r.Line().empty()) r.Refuse();
    }
  }
  out += "]\n";
  return out;
}

std::string DecompileScripts(std::string_view file, std::string_view text, const DecompileContext& context,
                             int& records) {
  LineReader r(file, text);
  if (context.tables == nullptr) throw TorvaneError(kErrTypeMismatch, Msg(MessageId::kExportNoModuleData));
  if (r.Line() != "scriptsfile version 1") r.Refuse();
  const std::string_view countLine = r.Line();
  const auto count = ParseUnsigned(countLine);
  if (!count || *count >= 10'000'000) r.Refuse();
  records = static_cast<int>(*count);
  std::string out(kSourceCodingLine);
  for (const char* i : {"from header_common import *", "from header_operations import *",
                        "from module_constants import *", "from header_parties import *",
                        "from header_skills import *", "from header_mission_templates import *",
                        "from header_items import *", "from header_triggers import *",
                        "from header_terrain_types import *", "from header_music import *",
                        "from header_map_icons import *", "from header_presentations import *",
                        "from ID_animations import *"}) {
    out += i;
    out += '\n';
  }
  out += "\nscripts = [\n";
  for (int i = 0; i < records; ++i) {
    const std::string_view head = r.Line();
    const int headLine = r.line();
    const std::size_t blank = head.find(' ');
    if (blank == std::string_view::npos) r.Refuse();
    out += "  (\"";
    out += CheckedId(r, head.substr(0, blank));
    out += "\",";
    // "-1" for a plain script; anything else is the number the compiler
    // wrote with "%f", which a float in the source gives back.
    const std::string_view flag = head.substr(blank + 1);
    if (flag != "-1") {
      if (!IsDecimalToken(flag)) r.RefuseAt(headLine);
      out += ' ';
      out += PyFloat(flag);
      out += ',';
    }
    out += "\n   ";
    AppendBlock(r, r.Line(), *context.tables, "    ", out);
    out += "),\n";
  }
  out += "]\n";
  return out;
}

}  // namespace torvane
