#include "translate/block_decompile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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

// A trigger as triggers.txt and the mission templates write it on one
// line: check interval, delay and re-arm interval ("%f" each), then the
// conditions and the consequences. Written as the tuple's fields after its
// "(", each block after a line break and `lead`.
void AppendTriggerFields(const LineReader& r, std::string_view line, const SymbolTables& tables,
                         std::string_view lead, std::string& out) {
  out += FloatField(r, line);
  out += ", " + FloatField(r, line);
  out += ", " + FloatField(r, line);
  const std::string indent = std::string(lead) + " ";
  for (int k = 0; k < 2; ++k) {
    out += ",\n";
    out += lead;
    AppendBlock(r, TakeBlock(r, line), tables, indent, out);
  }
  if (!NextToken(line).empty()) r.Refuse();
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

// A "%f" field as the float that gives it back.
std::string FloatOf(const LineReader& r, std::string_view token) {
  if (!IsDecimalToken(token)) r.Refuse();
  return PyFloat(token);
}

struct EventName {
  std::string_view compiled;  // the event code as "%f" writes it
  std::string_view name;      // header_triggers.py's constant
};

// A trigger list: the count, the triggers, each its event (by the name of
// `events` that gives its code, else the float) and block, then the list's
// and the record's empty lines. Written as the list of a record's last field.
void AppendTriggerList(LineReader& r, std::string_view countToken, std::initializer_list<EventName> events,
                       const SymbolTables& tables, std::string& out) {
  const auto triggers = ParseUnsigned(countToken);
  if (!triggers || *triggers >= 10'000'000) r.Refuse();
  out += "\n   [";
  for (std::uint64_t k = 0; k < *triggers; ++k) {
    std::string_view rest = r.Line();
    const std::string_view code = NextToken(rest);
    std::string event;
    for (const EventName& e : events) {
      if (e.compiled == code) event = e.name;
    }
    if (event.empty()) event = FloatOf(r, code);
    out += "\n    (" + event + ",\n     ";
    AppendBlock(r, TakeBlock(r, rest), tables, "      ", out);
    if (!NextToken(rest).empty()) r.Refuse();
    out += "),";
  }
  out += *triggers == 0 ? "]" : "\n   ]";
  for (int k = 0; k < 2; ++k) {
    if (!r.Line().empty()) r.Refuse();
  }
}

// A count on a line of its own, blanks around it allowed.
int CountLine(LineReader& r) {
  std::string_view line = r.Line();
  const auto count = ParseUnsigned(NextToken(line));
  if (!count || *count >= 10'000'000 || !NextToken(line).empty()) r.Refuse();
  return static_cast<int>(*count);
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
    out += "  (";
    AppendTriggerFields(r, r.Line(), *context.tables, "   ", out);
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
  records = CountLine(r);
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
  records = CountLine(r);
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
    const std::string_view triggers = NextToken(head);
    if (!NextToken(head).empty()) r.Refuse();
    out += ",";
    AppendTriggerList(r, triggers,
                      {{"-60.000000", "ti_on_presentation_load"}, {"-61.000000", "ti_on_presentation_run"},
                       {"-62.000000", "ti_on_presentation_event_state_change"},
                       {"-63.000000", "ti_on_presentation_mouse_enter_leave"},
                       {"-64.000000", "ti_on_presentation_mouse_press"}},
                      *context.tables, out);
    out += "),\n";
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
  static const ValueNames names =
      MakeValueNames(EmbeddedVocabulary(),
                     {"leave_wo_battle", "leave_during_battle", "cancel_attack", "speak", "intend_battle",
                      "cancel_reinforce", "surrender", "stay_back", "charge", "stay_back_with_ally", "charge_with_ally"});
  return names.NameOf(token);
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
  records = CountLine(r);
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
      out += "\n    (";
      AppendTriggerFields(r, r.Line(), *context.tables, "     ", out);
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


namespace {

// The fields of a record's head, cut at each single blank: a raw name that
// holds a blank, or two blanks in a row, shows as more fields or an empty one.
std::vector<std::string_view> SplitAtBlanks(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t blank = line.find(' ');
    fields.push_back(line.substr(0, blank));
    if (blank == std::string_view::npos) return fields;
    line.remove_prefix(blank + 1);
  }
}

// A "%d" field as it stands.
std::string_view IntField(const LineReader& r, std::string_view token) {
  if (!IsIntegerToken(token)) r.Refuse();
  return token;
}

// Bits 20-27 hold the hit points (get_spr_hit_points), bits 28-35 the use
// time (spr_use_time); four sokf_ flags live among the hit points' bits.
constexpr int kHitPointsShift = 20;
constexpr int kUseTimeShift = 28;

// A scene prop's flags as header_scene_props.py spells them: the type in
// the low byte by its name, the single flags, the hit points as sokf_ flags
// where the prop is not destructible and they name every bit (Native's
// props use no hit points otherwise), else as spr_hit_points(x), the use
// time as spr_use_time(x), and bits no header names as a number.
std::string ScenePropFlags(std::uint64_t value) {
  static const FlagFamily types =
      MakeFlagFamily(EmbeddedVocabulary(), {"sokf_type_container", "sokf_type_ai_limiter", "sokf_type_barrier",
                                            "sokf_type_barrier_leave", "sokf_type_ladder", "sokf_type_barrier3d",
                                            "sokf_type_player_limiter", "sokf_type_ai_limiter3d"});
  static const FlagFamily singles = MakeFlagFamily(
      EmbeddedVocabulary(),
      {"sokf_add_fire", "sokf_add_smoke", "sokf_add_light", "sokf_show_hit_point_bar", "sokf_place_at_origin",
       "sokf_dynamic", "sokf_invisible", "sokf_destructible", "sokf_moveable", "sokf_face_player",
       "sokf_dynamic_physics", "sokf_missiles_not_attached"});
  static const FlagFamily hitPointFlags =
      MakeFlagFamily(EmbeddedVocabulary(), {"sokf_enforce_shadows", "sokf_dont_move_agent_over",
                                            "sokf_handle_as_flora", "sokf_static_movement"});
  if (value == 0) return "0";
  std::string out;
  const auto add = [&](const std::string& part) {
    if (!out.empty()) out += '|';
    out += part;
  };
  if (const std::uint64_t type = value & 0xFF; type != 0) {
    std::string name = std::to_string(type);
    for (const auto& [n, v] : types.names) {
      if (v == type) name = n;
    }
    add(name);
  }
  const std::uint64_t single = value & 0xFFF00;
  if (single != 0) add(WriteFlags(std::to_string(single), singles));
  if (const std::uint64_t hitPoints = (value >> kHitPointsShift) & 0xFF; hitPoints != 0) {
    const std::string named = WriteFlags(std::to_string(hitPoints << kHitPointsShift), hitPointFlags);
    const bool destructible = (value & 0x8000) != 0;
    if (!destructible && !IsIntegerToken(named)) {
      add(named);
    } else {
      add("spr_hit_points(" + std::to_string(hitPoints) + ")");
    }
  }
  if (const std::uint64_t useTime = (value >> kUseTimeShift) & 0xFF; useTime != 0) {
    add("spr_use_time(" + std::to_string(useTime) + ")");
  }
  if (const std::uint64_t high = value >> (kUseTimeShift + 8); high != 0) {
    add(std::to_string(high << (kUseTimeShift + 8)));
  }
  return out;
}

}  // namespace

std::string DecompileSceneProps(std::string_view file, std::string_view text, const DecompileContext& context,
                                int& records) {
  LineReader r(file, text);
  if (context.tables == nullptr) throw TorvaneError(kErrTypeMismatch, Msg(MessageId::kExportNoModuleData));
  if (r.Line() != "scene_propsfile version 1") r.Refuse();
  records = CountLine(r);
  std::string out;
  AppendImports({"from header_common import *", "from header_scene_props import *", "from header_operations import *",
                 "from header_triggers import *", "from header_sounds import *", "from module_constants import *",
                 "import string"},
                out);
  out += "\nscene_props = [\n";
  for (int i = 0; i < records; ++i) {
    // spr_ID FLAGS HP MESH PHYSICS T: the mesh and the physics object are
    // raw, so a blank in either would leave the line with two readings.
    const std::vector<std::string_view> f = SplitAtBlanks(r.Line());
    if (f.size() != 6) r.Refuse();
    out += "  (\"";
    out += RawId(r, f[0], "spr_");
    out += "\", ";
    const std::string_view flags = IntField(r, f[1]);
    // The compiler writes the hit points from the flags, as Python's
    // shift of the flags' value (a negative one shifting in ones).
    std::int64_t hitPoints = 0;
    if (const auto value = ParseUnsigned(flags)) {
      hitPoints = static_cast<std::int64_t>((*value >> kHitPointsShift) & 0xFF);
      out += ScenePropFlags(*value);
    } else {
      std::int64_t negative = 0;
      if (std::from_chars(flags.data(), flags.data() + flags.size(), negative).ec != std::errc()) r.Refuse();
      hitPoints = (negative >> kHitPointsShift) & 0xFF;
      out += flags;
    }
    if (f[2] != std::to_string(hitPoints)) r.Refuse();
    out += ", ";
    AppendPyString(out, f[3]);
    out += ", ";
    AppendPyString(out, f[4]);
    out += ",";
    const std::size_t opened = out.size();
    AppendTriggerList(r, f[5], {{"-40.000000", "ti_on_scene_prop_init"}, {"-42.000000", "ti_on_scene_prop_hit"},
                                {"-43.000000", "ti_on_scene_prop_destroy"}, {"-44.000000", "ti_on_scene_prop_use"},
                                {"-45.000000", "ti_on_scene_prop_is_animating"},
                                {"-46.000000", "ti_on_scene_prop_animation_finished"},
                                {"-47.000000", "ti_on_scene_prop_start_use"},
                                {"-48.000000", "ti_on_scene_prop_cancel_use"}},
                      *context.tables, out);
    // A prop without triggers keeps to its line.
    if (out.compare(opened, std::string_view::npos, "\n   []") == 0) out.replace(opened, std::string::npos, " []");
    out += "),\n";
  }
  out += "]\n";
  return out;
}

std::string DecompileMapIcons(std::string_view file, std::string_view text, const DecompileContext& context,
                              int& records) {
  LineReader r(file, text);
  if (context.tables == nullptr) throw TorvaneError(kErrTypeMismatch, Msg(MessageId::kExportNoModuleData));
  if (r.Line() != "map_icons_file version 1") r.Refuse();
  records = CountLine(r);
  static const FlagFamily flagNames = MakeFlagFamily(EmbeddedVocabulary(), {"mcn_no_shadow"});
  std::string out;
  AppendImports({"from header_map_icons import *", "from module_constants import *", "from header_operations import *",
                 "from header_triggers import *", "from ID_sounds import *"},
                out);
  out += "\nmap_icons = [\n";
  for (int i = 0; i < records; ++i) {
    // ID FLAGS MESH SCALE SOUND X Y Z T: the mesh is the one raw field, so
    // whatever stands between the flags and the scale is the mesh, blanks
    // and all.
    const std::vector<std::string_view> f = SplitAtBlanks(r.Line());
    if (f.size() < 9) r.Refuse();
    const std::size_t n = f.size();
    out += "  (\"";
    out += RawId(r, f[0], "");
    out += "\", " + WriteFlags(IntField(r, f[1]), flagNames) + ", ";
    const char* const meshBegin = f[2].data();
    const char* const meshEnd = f[n - 7].data() + f[n - 7].size();
    AppendPyString(out, std::string_view(meshBegin, static_cast<std::size_t>(meshEnd - meshBegin)));
    out += ", " + FloatOf(r, f[n - 6]);
    out += ", ";
    out += IntField(r, f[n - 5]);
    // The literal "0 0 0" is the tuple that ends at the sound (or gives the
    // triggers next); "%f" offsets are the one that carries them.
    const bool shortForm = f[n - 4] == "0" && f[n - 3] == "0" && f[n - 2] == "0";
    if (!shortForm) {
      for (std::size_t k = n - 4; k < n - 1; ++k) {
        // A "0" beside "%f" offsets would be read back as neither form.
        if (f[k].find('.') == std::string_view::npos) r.Refuse();
        out += ", " + FloatOf(r, f[k]);
      }
    }
    if (f[n - 1] == "0") {
      for (int k = 0; k < 2; ++k) {
        if (!r.Line().empty()) r.Refuse();
      }
    } else {
      out += ",";
      AppendTriggerList(r, f[n - 1], {{"-70.000000", "ti_on_init_map_icon"}}, *context.tables, out);
    }
    out += "),\n";
  }
  out += "]\n";
  return out;
}

std::string DecompileTableauMaterials(std::string_view file, std::string_view text, const DecompileContext& context,
                                      int& records) {
  LineReader r(file, text);
  if (context.tables == nullptr) throw TorvaneError(kErrTypeMismatch, Msg(MessageId::kExportNoModuleData));
  records = CountLine(r);
  std::string out;
  AppendImports({"from header_common import *", "from ID_animations import *", "from header_mission_templates import *",
                 "from header_tableau_materials import *", "from header_items import *",
                 "from module_constants import *"},
                out);
  out += "\ntableaus = [\n";
  for (int i = 0; i < records; ++i) {
    // tab_ID FLAGS MATERIAL and six "%d" fields, each after one blank; the
    // block's own leading blank follows.
    std::string_view rest = r.Line();
    std::string_view head[9];
    for (std::string_view& field : head) {
      const std::size_t blank = rest.find(' ');
      if (blank == std::string_view::npos) r.Refuse();
      field = rest.substr(0, blank);
      rest.remove_prefix(blank + 1);
    }
    out += "  (\"";
    out += RawId(r, head[0], "tab_");
    out += "\", ";
    out += IntField(r, head[1]);
    out += ", ";
    AppendPyString(out, head[2]);
    for (int k = 3; k < 9; ++k) {
      out += ", ";
      out += IntField(r, head[k]);
    }
    // The blank cut off after the last field was the block's own: one more
    // would be written by no tuple.
    if (rest.empty() || rest.front() == ' ') r.Refuse();
    out += ",\n   ";
    AppendBlock(r, TakeBlock(r, rest), *context.tables, "    ", out);
    if (!NextToken(rest).empty()) r.Refuse();
    out += "),\n";
  }
  out += "]\n";
  return out;
}


// ---------------------------------------------------------------------------
// item_kinds1.txt

namespace {

// The header constants of one packed word of an item: fields whose whole
// value one name stands for (the item's type, a carry position), then the
// names of the other bits, widest first. Bits no name gives follow as a
// number, so the word the compiler builds is always the one it wrote.
struct ItemWord {
  std::vector<std::pair<std::uint64_t, FlagFamily>> fields;  // mask, the names of its values
  FlagFamily flags;
  bool fieldsLast = false;  // a carry position after the attacks, as the source writes it
};

void AppendOr(std::string& out, std::string_view part) {
  if (!out.empty()) out += '|';
  out += part;
}

// `value` with the word's names, empty for 0.
std::string NamedWord(std::uint64_t value, const ItemWord& word) {
  std::string fields, flags;
  std::uint64_t rest = value;
  for (const auto& [mask, names] : word.fields) {
    const std::uint64_t v = value & mask;
    if (v == 0) continue;
    for (const auto& [name, bits] : names.names) {
      if (bits != v) continue;
      AppendOr(fields, name);
      rest &= ~mask;
      break;
    }
  }
  std::uint64_t covered = 0;
  for (const auto& [name, bits] : word.flags.names) {
    if ((rest & bits) != bits || (bits & ~covered) == 0) continue;
    covered |= bits;
    AppendOr(flags, name);
  }
  std::string out = word.fieldsLast ? flags : fields;
  if (const std::string& more = word.fieldsLast ? fields : flags; !more.empty()) AppendOr(out, more);
  if (const std::uint64_t number = rest & ~covered; number != 0) AppendOr(out, std::to_string(number));
  return out;
}

// A "%d" token as Python reads it back: no leading zeros, no "-0".
bool IsPlainInteger(std::string_view token) {
  if (!IsIntegerToken(token)) return false;
  const std::string_view digits = token.starts_with('-') ? token.substr(1) : token;
  return digits == "0" ? token == "0" : !digits.starts_with('0');
}

// An integer field: with the word's names when it is an unsigned 64-bit
// number, else as the compiler wrote it.
std::string WordField(const LineReader& r, std::string_view token, const ItemWord& word) {
  if (!IsPlainInteger(token)) r.Refuse();
  const auto value = ParseUnsigned(token);
  if (!value) return std::string(token);
  const std::string named = NamedWord(*value, word);
  return named.empty() ? "0" : named;
}

enum class ItemKind { kHeadArmor, kWeapon, kOther };

ItemKind KindOfType(std::uint64_t type) {
  if (type == 12) return ItemKind::kHeadArmor;
  const bool weapon = (type >= 2 && type <= 10 && type != 7) || (type >= 16 && type <= 18);
  return weapon ? ItemKind::kWeapon : ItemKind::kOther;
}

// The item flags. Four bits carry two or three names in the header, one
// for armour and one for weapons; the item's type chooses, as the source
// would.
const ItemWord& ItemFlags(ItemKind kind) {
  static const auto make = [](std::string_view bit24, std::string_view bit29, std::string_view bit30,
                              std::string_view bit31) {
    ItemWord w;
    w.fields.emplace_back(0xFF, VocabularyFamily({"itp_type_horse", "itp_type_one_handed_wpn",
                                                  "itp_type_two_handed_wpn", "itp_type_polearm", "itp_type_arrows",
                                                  "itp_type_bolts", "itp_type_shield", "itp_type_bow",
                                                  "itp_type_crossbow", "itp_type_thrown", "itp_type_goods",
                                                  "itp_type_head_armor", "itp_type_body_armor",
                                                  "itp_type_foot_armor", "itp_type_hand_armor", "itp_type_pistol",
                                                  "itp_type_musket", "itp_type_bullets", "itp_type_animal",
                                                  "itp_type_book"}));
    w.fields.emplace_back(0xF00, VocabularyFamily({"itp_force_attach_left_hand", "itp_force_attach_right_hand",
                                                   "itp_force_attach_left_forearm", "itp_attach_armature"}));
    w.flags = MakeFlagFamily(
        EmbeddedVocabulary(),
        {"itp_unique", "itp_always_loot", "itp_no_parry", "itp_default_ammo", "itp_merchandise", "itp_wooden_attack",
         "itp_wooden_parry", "itp_food", "itp_cant_reload_on_horseback", "itp_two_handed", "itp_primary",
         "itp_secondary", bit24, "itp_consumable", "itp_bonus_against_shield", "itp_penalty_with_shield",
         "itp_cant_use_on_horseback", bit29, bit30, bit31, "itp_crush_through", "itp_remove_item_on_use",
         "itp_unbalanced", "itp_covers_beard", "itp_no_pick_up_from_ground", "itp_can_knock_down",
         "itp_covers_hair", "itp_force_show_body", "itp_force_show_left_hand", "itp_force_show_right_hand",
         "itp_covers_hair_partially", "itp_extra_penetration", "itp_has_bayonet", "itp_cant_reload_while_moving",
         "itp_ignore_gravity", "itp_ignore_friction", "itp_is_pike", "itp_offset_musket", "itp_no_blur",
         "itp_cant_reload_while_moving_mounted", "itp_has_upper_stab", "itp_disable_agent_sounds"});
    return w;
  };
  static const ItemWord head =
      make("itp_doesnt_cover_hair", "itp_civilian", "itp_fit_to_head", "itp_covers_head");
  static const ItemWord weapon =
      make("itp_can_penetrate_shield", "itp_next_item_as_melee", "itp_offset_lance", "itp_couchable");
  static const ItemWord other = make("itp_covers_legs", "itp_civilian", "itp_offset_lance", "itp_couchable");
  return kind == ItemKind::kHeadArmor ? head : kind == ItemKind::kWeapon ? weapon : other;
}

const ItemWord& ItemCapabilities() {
  static const ItemWord word = [] {
    ItemWord w;
    w.fields.emplace_back(0xFF000, VocabularyFamily({"itcf_shoot_bow", "itcf_shoot_javelin", "itcf_shoot_crossbow",
                                                     "itcf_throw_stone", "itcf_throw_knife", "itcf_throw_axe",
                                                     "itcf_throw_javelin", "itcf_shoot_pistol",
                                                     "itcf_shoot_musket"}));
    w.fields.emplace_back(
        0x7F0000000, VocabularyFamily({"itcf_carry_sword_left_hip", "itcf_carry_axe_left_hip",
                                       "itcf_carry_dagger_front_left", "itcf_carry_dagger_front_right",
                                       "itcf_carry_quiver_front_right", "itcf_carry_quiver_back_right",
                                       "itcf_carry_quiver_right_vertical", "itcf_carry_quiver_back",
                                       "itcf_carry_revolver_right", "itcf_carry_pistol_front_left",
                                       "itcf_carry_bowcase_left", "itcf_carry_mace_left_hip", "itcf_carry_axe_back",
                                       "itcf_carry_sword_back", "itcf_carry_kite_shield", "itcf_carry_round_shield",
                                       "itcf_carry_buckler_left", "itcf_carry_crossbow_back", "itcf_carry_bow_back",
                                       "itcf_carry_spear", "itcf_carry_board_shield", "itcf_carry_katana",
                                       "itcf_carry_wakizashi"}));
    w.fields.emplace_back(0xF000000000, VocabularyFamily({"itcf_reload_pistol", "itcf_reload_musket"}));
    // The combined capabilities first (widest), then single ones; a shot
    // field no one name gives is made of these too.
    w.flags = VocabularyFamily(
        {"itc_cleaver", "itc_dagger", "itc_parry_onehanded", "itc_longsword", "itc_scimitar", "itc_parry_two_handed",
         "itc_cut_two_handed", "itc_greatsword", "itc_nodachi", "itc_bastardsword", "itc_morningstar",
         "itc_parry_polearm", "itc_poleaxe", "itc_staff", "itc_spear", "itc_cutting_spear", "itc_pike", "itc_guandao",
         "itc_greatlance", "itc_musket_melee", "itcf_thrust_onehanded", "itcf_overswing_onehanded",
         "itcf_slashright_onehanded", "itcf_slashleft_onehanded", "itcf_thrust_twohanded", "itcf_overswing_twohanded",
         "itcf_slashright_twohanded", "itcf_slashleft_twohanded", "itcf_thrust_polearm", "itcf_overswing_polearm",
         "itcf_slashright_polearm", "itcf_slashleft_polearm", "itcf_shoot_bow", "itcf_shoot_javelin",
         "itcf_shoot_crossbow", "itcf_throw_stone", "itcf_throw_knife", "itcf_throw_axe", "itcf_throw_javelin",
         "itcf_shoot_pistol", "itcf_shoot_musket", "itcf_horseback_thrust_onehanded",
         "itcf_horseback_overswing_right_onehanded", "itcf_horseback_overswing_left_onehanded",
         "itcf_horseback_slashright_onehanded", "itcf_horseback_slashleft_onehanded", "itcf_thrust_onehanded_lance",
         "itcf_thrust_onehanded_lance_horseback", "itcf_show_holster_when_drawn", "itcf_parry_forward_onehanded",
         "itcf_parry_up_onehanded", "itcf_parry_right_onehanded", "itcf_parry_left_onehanded",
         "itcf_parry_forward_twohanded", "itcf_parry_up_twohanded", "itcf_parry_right_twohanded",
         "itcf_parry_left_twohanded", "itcf_parry_forward_polearm", "itcf_parry_up_polearm",
         "itcf_parry_right_polearm", "itcf_parry_left_polearm", "itcf_horseback_slash_polearm",
         "itcf_overswing_spear", "itcf_overswing_musket", "itcf_thrust_musket", "itcf_force_64_bits"});
    w.fieldsLast = true;
    return w;
  }();
  return word;
}

FlagFamily ModifierBits() {
  return VocabularyFamily(
      {"imodbit_plain", "imodbit_cracked", "imodbit_rusty", "imodbit_bent", "imodbit_chipped", "imodbit_battered",
       "imodbit_poor", "imodbit_crude", "imodbit_old", "imodbit_cheap", "imodbit_fine", "imodbit_well_made",
       "imodbit_sharp", "imodbit_balanced", "imodbit_tempered", "imodbit_deadly", "imodbit_exquisite",
       "imodbit_masterwork", "imodbit_heavy", "imodbit_strong", "imodbit_powerful", "imodbit_tattered",
       "imodbit_ragged", "imodbit_rough", "imodbit_sturdy", "imodbit_thick", "imodbit_hardened", "imodbit_reinforced",
       "imodbit_superb", "imodbit_lordly", "imodbit_lame", "imodbit_swaybacked", "imodbit_stubborn", "imodbit_timid",
       "imodbit_meek", "imodbit_spirited", "imodbit_champion", "imodbit_fresh", "imodbit_day_old",
       "imodbit_two_day_old", "imodbit_smelling", "imodbit_rotten", "imodbit_large_bag"});
}

const ItemWord& ItemModifiers() {
  static const ItemWord word{{}, ModifierBits()};
  return word;
}

// A mesh's bits: the kind of mesh in the top bits, then the modifiers it is for.
const ItemWord& MeshBits() {
  static const ItemWord word{
      {{0xF000000000000000, VocabularyFamily({"ixmesh_inventory", "ixmesh_flying_ammo", "ixmesh_carry"})}},
      ModifierBits()};
  return word;
}

// The event of an item trigger by its header name where the vocabulary
// carries one of that value, else the number.
std::string ItemEvent(std::string_view number) {
  static const ValueNames names =
      MakeValueNames(EmbeddedVocabulary(),
                     {"ti_on_init_item", "ti_on_weapon_attack", "ti_on_missile_hit", "ti_on_item_picked_up",
                      "ti_on_item_dropped", "ti_on_agent_mount", "ti_on_agent_dismount", "ti_on_item_wielded",
                      "ti_on_item_unwielded"});
  return names.NameOf(number);
}

// The thirteen stats the compiler unpacked from the source's one word,
// packed again with the header's helpers. Abundance 100 is what the
// compiler writes for none, so it is left out; swing damage and hit points
// share six bits, and hit points are written only where the swing does not
// already give them.
std::string ItemStats(const LineReader& r, const std::vector<std::string_view>& column, std::uint64_t type) {
  const auto field = [&](std::size_t k, std::uint64_t limit) {
    const auto v = ParseUnsigned(column[k]);
    if (!v || *v >= limit || !IsPlainInteger(column[k])) r.Refuse();
    return *v;
  };
  // Weight: "%f" of a quarter of an 8-bit number.
  double weight = -1;
  const std::string_view w = column[0];
  std::from_chars(w.data(), w.data() + w.size(), weight);
  const long long quarters = std::llround(weight * 4);
  char buffer[32];
  if (quarters < 0 || quarters > 255) r.Refuse();
  const auto fixed = std::to_chars(buffer, buffer + sizeof buffer, quarters * 0.25, std::chars_format::fixed, 6);
  if (std::string_view(buffer, static_cast<std::size_t>(fixed.ptr - buffer)) != w) r.Refuse();
  const std::uint64_t abundance = field(1, 256), head = field(2, 256), body = field(3, 256), leg = field(4, 256),
                      difficulty = field(5, 256), hp = field(6, 65536), speed = field(7, 256),
                      missile = field(8, 1024), length = field(9, 1024), ammo = field(10, 256),
                      thrust = field(11, 1024), swing = field(12, 1024);
  if (abundance == 0 || (hp >> 10) != (swing & 63)) r.Refuse();
  const bool horse = type == 1, shield = type == 7, goods = type == 11;
  const bool ranged = type == 8 || type == 9 || type == 10 || type == 16 || type == 17;
  std::string out;
  const auto add = [&](std::string_view helper, std::uint64_t v) {
    if (v != 0) AppendOr(out, std::string(helper) + "(" + std::to_string(v) + ")");
  };
  const auto damage = [&](std::string_view helper, std::uint64_t v) {
    if (v == 0) return;
    static constexpr std::string_view kTypes[] = {"cut", "pierce", "blunt", "3"};
    AppendOr(out, std::string(helper) + "(" + std::to_string(v & 0xFF) + ", " + std::string(kTypes[v >> 8]) + ")");
  };
  if (quarters != 0) {
    const auto shortest = std::to_chars(buffer, buffer + sizeof buffer, quarters * 0.25);
    AppendOr(out, "weight(" + std::string(buffer, shortest.ptr) + ")");
  }
  if (abundance != 100) add("abundance", abundance);
  add(goods ? "food_quality" : "head_armor", head);
  add("body_armor", body);
  add(ranged ? "accuracy" : "leg_armor", leg);
  add("difficulty", difficulty);
  if ((hp & 0x3FF) != 0) add("hit_points", hp);
  add(horse ? "horse_maneuver" : "spd_rtng", speed);
  add(horse ? "horse_speed" : shield ? "shield_height" : "shoot_speed", missile);
  add(horse ? "horse_scale" : shield ? "shield_width" : "weapon_length", length);
  add("max_ammo", ammo);
  // Hit points of their own already hold the swing's low bits.
  if ((hp & 0x3FF) == 0 || swing != (hp >> 10)) damage("swing_damage", swing);
  if (horse && thrust < 256) {
    add("horse_charge", thrust);
  } else {
    damage("thrust_damage", thrust);
  }
  return out.empty() ? "0" : out;
}

}  // namespace

std::string DecompileItems(std::string_view file, std::string_view text, const DecompileContext& context,
                           int& records) {
  LineReader r(file, text);
  if (context.tables == nullptr) throw TorvaneError(kErrTypeMismatch, Msg(MessageId::kExportNoModuleData));
  records = ReadHead(r, "itemsfile version 3");
  std::string out;
  AppendImports({"from header_common import *", "from header_items import *", "from header_operations import *",
                 "from header_triggers import *", "", "from module_constants import *"},
                out);
  out += "\nitems = [\n";
  for (int i = 0; i < records; ++i) {
    const std::string_view head = r.Line();
    std::string_view rest = head;
    const std::string_view idToken = NextToken(rest);
    if (!idToken.starts_with("itm_")) r.Refuse();
    const std::string_view id = CheckedId(r, idToken.substr(4));
    // The name is written twice from one field.
    const std::string_view name = NextToken(rest);
    if (name.empty() || NextToken(rest) != name) r.Refuse();
    const std::string_view meshCount = NextToken(rest);
    const auto meshes = ParseUnsigned(meshCount);
    if (!meshes || *meshes >= 1'000'000 || !IsPlainInteger(meshCount)) r.Refuse();
    // Each mesh: two blanks, its name as the source wrote it (blanks kept),
    // a blank, its bits, a blank.
    std::vector<std::pair<std::string_view, std::string_view>> mesh;
    for (std::uint64_t k = 0; k < *meshes; ++k) {
      if (!rest.starts_with("  ")) r.Refuse();
      rest.remove_prefix(2);
      std::size_t blank = rest.find(' '), next = std::string_view::npos;
      for (; blank != std::string_view::npos; blank = rest.find(' ', blank + 1)) {
        next = rest.find(' ', blank + 1);
        if (next == std::string_view::npos) r.Refuse();
        if (IsPlainInteger(rest.substr(blank + 1, next - blank - 1))) break;
      }
      if (blank == std::string_view::npos) r.Refuse();
      mesh.emplace_back(rest.substr(0, blank), rest.substr(blank + 1, next - blank - 1));
      rest.remove_prefix(next);
    }
    // Flags, capabilities, value, modifiers, then the thirteen stats.
    std::vector<std::string_view> numbers;
    for (int k = 0; k < 17; ++k) numbers.push_back(NextToken(rest));
    if (!NextToken(rest).empty()) r.Refuse();
    // The line as the compiler writes it, so every blank above was read right.
    std::string again = " itm_" + std::string(id) + " " + std::string(name) + " " + std::string(name) + " " +
                        std::string(meshCount) + " ";
    for (const auto& [meshName, bits] : mesh) again += " " + std::string(meshName) + " " + std::string(bits) + " ";
    for (const std::string_view n : numbers) again += " " + std::string(n);
    if (again != head) r.Refuse();
    for (int k = 0; k < 4; ++k) {
      if (!IsPlainInteger(numbers[k])) r.Refuse();
    }
    const std::uint64_t type = ParseUnsigned(numbers[0]).value_or(0) & 0xFF;
    out += " [\"";
    out += id;
    out += "\", ";
    AppendPyString(out, name, true);
    out += ", [";
    for (std::size_t k = 0; k < mesh.size(); ++k) {
      if (k != 0) out += ", ";
      out += '(';
      AppendPyString(out, mesh[k].first);
      out += ", " + WordField(r, mesh[k].second, MeshBits()) + ")";
    }
    out += "], " + WordField(r, numbers[0], ItemFlags(KindOfType(type))) + ", " +
           WordField(r, numbers[1], ItemCapabilities()) + ", " + std::string(numbers[2]) + ",\n  " +
           ItemStats(r, {numbers.begin() + 4, numbers.end()}, type) + ", " +
           WordField(r, numbers[3], ItemModifiers());

    // The factions: " K", then " F" each on a line of their own, which is
    // empty for a list without factions; no line at all when the source had
    // no factions field.
    std::string_view countLine = r.Line();
    if (!countLine.starts_with(' ')) r.Refuse();
    countLine.remove_prefix(1);
    const auto factions = ParseUnsigned(countLine);
    if (!factions || *factions >= 1'000'000 || !IsPlainInteger(countLine)) r.Refuse();
    std::string_view line = r.Line();
    std::string factionList;
    const bool factionField = *factions > 0 || line.empty();
    if (factionField) {
      std::string_view list = line;
      std::string again;
      factionList = "[";
      for (std::uint64_t k = 0; k < *factions; ++k) {
        const std::string_view f = NextToken(list);
        if (!IsPlainInteger(f)) r.Refuse();
        again += " " + std::string(f);
        if (k != 0) factionList += ", ";
        factionList += f;
      }
      if (again != line) r.Refuse();
      factionList += "]";
      line = r.Line();
    }
    const auto triggers = ParseUnsigned(line);
    if (!triggers || *triggers >= 1'000'000 || !IsPlainInteger(line)) r.Refuse();
    if (*triggers > 0 || factionField) {
      out += ",\n  [";
      for (std::uint64_t k = 0; k < *triggers; ++k) {
        std::string_view trigger = r.Line();
        const std::string_view event = NextToken(trigger);
        if (!IsDecimalToken(event)) r.Refuse();
        out += "\n   (" + ItemEvent(PyFloat(event)) + ",\n    ";
        AppendBlock(r, TakeBlock(r, trigger), *context.tables, "     ", out);
        if (!NextToken(trigger).empty()) r.Refuse();
        out += "),";
      }
      out += *triggers == 0 ? "]" : "\n  ]";
      if (factionField) out += ", " + factionList;
    }
    // The triggers' list ends with an empty line.
    if (!r.Line().empty()) r.Refuse();
    out += "],\n";
  }
  out += "]\n";
  return out;
}

}  // namespace torvane
