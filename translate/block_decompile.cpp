#include "translate/block_decompile.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "moddata/vocabulary.h"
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

namespace {

FlagFamily VocabularyFamily(std::initializer_list<std::string_view> names, std::uint64_t numberMask = 0) {
  return MakeFlagFamily(EmbeddedVocabulary(), std::vector<std::string_view>(names), numberMask);
}

// The mission type by its name in header_mission_types.py, else the number
// (-1 for a template no party meeting chooses).
std::string MissionType(std::string_view token) {
  static const std::vector<std::pair<std::string, std::string>> types = [] {
    static constexpr std::string_view kNames[] = {
        "leave_wo_battle", "leave_during_battle", "cancel_attack", "speak", "intend_battle", "cancel_reinforce",
        "surrender", "stay_back", "charge", "stay_back_with_ally", "charge_with_ally"};
    std::vector<std::pair<std::string, std::string>> found;  // name, value as written
    const std::string_view vocabulary = EmbeddedVocabulary();
    for (std::size_t pos = 0; pos < vocabulary.size();) {
      std::size_t end = vocabulary.find('\n', pos);
      if (end == std::string_view::npos) end = vocabulary.size();
      std::string_view line = vocabulary.substr(pos, end - pos);
      pos = end + 1;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      const std::size_t eq = line.find('=');
      if (eq == std::string_view::npos) continue;
      const std::string_view name = line.substr(0, eq);
      if (std::find(std::begin(kNames), std::end(kNames), name) == std::end(kNames)) continue;
      if (std::none_of(found.begin(), found.end(), [&](const auto& f) { return f.first == name; })) {
        found.emplace_back(name, line.substr(eq + 1));
      }
    }
    return found;
  }();
  for (const auto& [name, value] : types) {
    if (value == token) return name;
  }
  return std::string(token);
}

// The template's flags: the header's mtf_ names, and the bits above them
// as the xsize()/ysize() the header offers for them; a number where
// neither gives the value.
std::string MissionTemplateFlags(std::string_view token) {
  static const FlagFamily family = VocabularyFamily({"mtf_arena_fight", "mtf_team_fight", "mtf_battle_mode",
                                                     "mtf_commit_casualties", "mtf_no_blood", "mtf_synch_inventory"});
  const auto value = ParseUnsigned(token);
  if (!value || *value == 0) return std::string(token);
  std::uint64_t named = 0;
  for (const auto& [name, bits] : family.names) {
    if ((*value & bits) == bits) named |= bits;
  }
  // mtf_synch_inventory lies among the size bits: a named flag wins.
  const std::uint64_t rest = *value & ~named;
  if ((rest & ~std::uint64_t{0xFFFFF000}) != 0) return std::string(token);
  std::string out = named != 0 ? WriteFlags(std::to_string(named), family) : std::string();
  const std::uint64_t sizes[2] = {(rest >> 12) & 1023, (rest >> 22) & 1023};
  const char* const helpers[2] = {"xsize(", "ysize("};
  for (int k = 0; k < 2; ++k) {
    if (sizes[k] == 0) continue;
    if (!out.empty()) out += '|';
    out += helpers[k] + std::to_string(sizes[k]) + ")";
  }
  return out;
}

// One spawn record, "%d %d %d %d %d %d  " and each item override "%d ",
// as its tuple; anything the compiler would not write so is refused.
void AppendSpawnRecord(const LineReader& r, std::string_view text, std::string& out) {
  static const FlagFamily spawnFlags = VocabularyFamily(
      {"mtef_enemy_party", "mtef_ally_party", "mtef_scene_source", "mtef_conversation_source", "mtef_visitor_source",
       "mtef_defenders", "mtef_attackers", "mtef_no_leader", "mtef_no_companions", "mtef_no_regulars", "mtef_team_0",
       "mtef_team_1", "mtef_team_2", "mtef_team_3", "mtef_team_4", "mtef_team_5", "mtef_team_member_2",
       "mtef_infantry_first", "mtef_archers_first", "mtef_cavalry_first", "mtef_no_auto_reset", "mtef_reverse_order",
       "mtef_use_exact_number", "mtef_leader_only", "mtef_regulars_only"});
  static const FlagFamily alterFlags = VocabularyFamily(
      {"af_override_everything", "af_override_all", "af_override_all_but_horse", "af_override_weapons",
       "af_override_weapon_0", "af_override_weapon_1", "af_override_weapon_2", "af_override_weapon_3",
       "af_override_head", "af_override_body", "af_override_foot", "af_override_gloves", "af_override_horse",
       "af_override_fullhelm", "af_require_civilian"});
  // The low four bits are the AI group's number.
  static const FlagFamily aiFlags = VocabularyFamily({"aif_start_alarmed"}, 0xF);
  std::string_view rest = text;
  std::string_view field[6];  // entry, spawn, alter and AI flags, troops, overrides
  std::string printed;
  for (std::string_view& f : field) {
    f = NextToken(rest);
    if (!IsIntegerToken(f)) r.Refuse();
    printed += f;
    printed += ' ';
  }
  printed += ' ';
  // More than eight overrides stop the compiler's build.
  const auto overrides = ParseUnsigned(field[5]);
  if (!overrides || *overrides > 8) r.Refuse();
  out += "(";
  out += field[0];
  out += ", " + WriteFlags(field[1], spawnFlags) + ", " + WriteFlags(field[2], alterFlags) + ", " +
         WriteFlags(field[3], aiFlags) + ", ";
  out += field[4];
  out += ", [";
  for (std::uint64_t k = 0; k < *overrides; ++k) {
    const std::string_view item = NextToken(rest);
    if (!IsIntegerToken(item)) r.Refuse();
    printed += item;
    printed += ' ';
    if (k != 0) out += ", ";
    out += item;
  }
  out += "])";
  if (printed != text) r.Refuse();
}

}  // namespace

std::string DecompileMissionTemplates(std::string_view file, std::string_view text, const DecompileContext& context,
                                      int& records) {
  LineReader r(file, text);
  if (context.tables == nullptr) throw TorvaneError(kErrTypeMismatch, Msg(MessageId::kExportNoModuleData));
  if (r.Line() != "missionsfile version 1") r.Refuse();
  std::string_view countLine = r.Line();
  const auto count = ParseUnsigned(NextToken(countLine));
  if (!count || *count >= 10'000'000 || !NextToken(countLine).empty()) r.Refuse();
  records = static_cast<int>(*count);
  std::string out;
  AppendImports({"from header_common import *", "from header_operations import *",
                 "from header_mission_templates import *", "from header_animations import *",
                 "from header_sounds import *", "from header_music import *", "from header_items import *",
                 "from module_constants import *"},
                out);
  out += "\nmission_templates = [\n";
  for (int i = 0; i < records; ++i) {
    // "mst_ID ID FLAGS  TYPE": the id twice, through the identifier step.
    const std::string_view head = r.Line();
    const std::size_t blank = head.find(' ');
    if (!head.starts_with("mst_") || blank == std::string_view::npos) r.Refuse();
    const std::string_view id = CheckedId(r, head.substr(4, blank - 4));
    std::string_view rest = head.substr(blank);
    NextToken(rest);
    const std::string_view flags = NextToken(rest);
    const std::string_view type = NextToken(rest);
    if (!IsIntegerToken(flags) || !IsIntegerToken(type)) r.Refuse();
    const std::string printed =
        "mst_" + std::string(id) + ' ' + std::string(id) + ' ' + std::string(flags) + "  " + std::string(type);
    if (printed != head) r.Refuse();
    out += "  (\"";
    out += id;
    out += "\", " + MissionTemplateFlags(flags) + ", " + MissionType(type) + ",\n   ";
    // The description with its blanks made "_", then one blank.
    std::string_view description = r.Line();
    if (!description.ends_with(' ')) r.Refuse();
    description.remove_suffix(1);
    if (description.find(' ') != std::string_view::npos) r.Refuse();
    AppendPyString(out, description, true);
    if (!r.Line().empty()) r.Refuse();
    // The spawn records' count, then the first record on its line; without
    // records the trigger count follows there.
    const std::string_view groupLine = r.Line();
    const std::size_t gap = groupLine.find(' ');
    if (gap == std::string_view::npos) r.Refuse();
    const std::string_view groupCount = groupLine.substr(0, gap);
    const auto groups = ParseUnsigned(groupCount);
    if (!IsIntegerToken(groupCount) || !groups || *groups >= 10'000'000) r.Refuse();
    out += ",\n   [";
    for (std::uint64_t g = 0; g < *groups; ++g) {
      out += "\n    ";
      AppendSpawnRecord(r, g == 0 ? groupLine.substr(gap + 1) : r.Line(), out);
      out += ',';
    }
    out += *groups == 0 ? "]" : "\n   ]";
    const std::string_view triggerCount = *groups == 0 ? groupLine.substr(gap + 1) : r.Line();
    const auto triggers = ParseUnsigned(triggerCount);
    if (!IsIntegerToken(triggerCount) || !triggers || *triggers >= 10'000'000) r.Refuse();
    out += ",\n   [";
    for (std::uint64_t t = 0; t < *triggers; ++t) {
      // Check interval, delay, re-arm interval: "%f" each; then the blocks.
      std::string_view trigger = r.Line();
      out += "\n    (" + FloatField(r, trigger);
      out += ", " + FloatField(r, trigger);
      out += ", " + FloatField(r, trigger) + ",\n     ";
      AppendBlock(r, TakeBlock(r, trigger), *context.tables, "      ", out);
      out += ",\n     ";
      AppendBlock(r, TakeBlock(r, trigger), *context.tables, "      ", out);
      if (!NextToken(trigger).empty()) r.Refuse();
      out += "),";
    }
    out += *triggers == 0 ? "]),\n" : "\n   ]),\n";
    // The trigger list and the template each end with an empty line.
    for (int k = 0; k < 2; ++k) {
      if (!r.Line().empty()) r.Refuse();
    }
  }
  out += "]\n";
  return out;
}

}  // namespace torvane
