#include "moddata/object_files.h"

#include <optional>
#include <unordered_map>

#include "moddata/symbol_tables.h"
#include "moddata/load_text.h"
#include "support/console.h"
#include "support/errors.h"
#include "support/text_files.h"

namespace torvane {

namespace {

using R = RecordRule;
constexpr TextReader kAnsi = TextReader::kAnsi;
constexpr TextReader kUtf8 = TextReader::kUtf8;

// clang-format off
const std::array<ObjectFileRow, kObjectFileCount> kRows = {{
  // file                    reader sep    rule               prefix    tok name prefix  name from/to       text from/to       tag                plain  array                count line
  {"troops.txt",             kAnsi, kCrLf, R::kBeginsWith,    "trp_",   0, "",        nullptr, nullptr,  nullptr, nullptr,   kTagTroop,         true,  TroopNames,          MessageId::kTroopsLoaded},
  {"item_kinds1.txt",        kAnsi, kCrLf, R::kBeginsWith,    " itm_",  1, "",        nullptr, nullptr,  nullptr, nullptr,   kTagItem,          true,  ItemNames,           MessageId::kItemsLoaded},
  {"parties.txt",            kAnsi, kCrLf, R::kParty,         "",       4, "",        nullptr, nullptr,  nullptr, nullptr,   kTagParty,         true,  PartyNames,          MessageId::kPartiesLoaded},
  {"party_templates.txt",    kAnsi, kCrLf, R::kBeginsWith,    "pt_",    0, "",        nullptr, nullptr,  nullptr, nullptr,   kTagPartyTpl,      true , PartyTemplateNames,  MessageId::kPartyTemplatesLoaded},
  {"meshes.txt",             kAnsi, kCrLf, R::kBeginsWith,    "mesh_",  0, "",        nullptr, nullptr,  nullptr, nullptr,   kTagMesh,          false, kNoNameArray,        MessageId::kMeshesLoaded},
  {"factions.txt",           kAnsi, kLf,   R::kFactions,      "",       0, "",        nullptr, nullptr,  nullptr, nullptr,   kTagFaction,       true,  FactionNames,        MessageId::kFactionsLoaded},
  {"scripts.txt",            kAnsi, kCrLf, R::kScriptHeader,  "",       0, "script_", nullptr, nullptr,  nullptr, nullptr,   kTagScript,        true,  ScriptNames,         MessageId::kScriptsLoaded},
  {"music.txt",              kAnsi, kCrLf, R::kMusic,         "",       0, "track_",  nullptr, nullptr,  nullptr, nullptr,   kTagTrack,         false, kNoNameArray,        MessageId::kMusicTracksLoaded},
  {"strings.txt",            kAnsi, kLf,   R::kBeginsWith,    "str_",   0, "",        nullptr, nullptr,  nullptr, nullptr,   kTagString,        false, kNoNameArray,        MessageId::kStringsLoaded},
  {"quick_strings.txt",      kAnsi, kLf,   R::kBeginsWith,    "qstr_",  0, "",        nullptr, nullptr,  nullptr, nullptr,   kTagQuickString,   false, kNoNameArray,        MessageId::kQuickStringsLoaded},
  {"variables.txt",          kAnsi, kCrLf, R::kWholeLine,     "",       0, "$",       nullptr, nullptr,  nullptr, nullptr,   kTagVariable,      false, kNoNameArray,        MessageId::kGlobalVariablesLoaded},
  {"map_icons.txt",          kAnsi, kCrLf, R::kMapIcon,       "",       0, "icon_",   nullptr, nullptr,  nullptr, nullptr,   kTagMapIcon,       false, kNoNameArray,        MessageId::kMapIconsLoaded},
  {"scenes.txt",             kAnsi, kCrLf, R::kBeginsWith,    "scn_",   0, "",        nullptr, nullptr,  nullptr, nullptr,   kTagScene,         true , SceneNames,          MessageId::kScenesLoaded},
  {"scene_props.txt",        kAnsi, kLf,   R::kBeginsWith,    "spr_",   0, "",        nullptr, nullptr,  nullptr, nullptr,   kTagSceneProp,     true , ScenePropNames,      MessageId::kScenePropsLoaded},
  {"tableau_materials.txt",  kAnsi, kCrLf, R::kBeginsWith,    "tableau_", 0, "",      nullptr, nullptr,  "tab_",  "tableau_", kTagTableau,       false, kNoNameArray,        MessageId::kTableausLoaded},
  {"presentations.txt",      kAnsi, kCrLf, R::kBeginsWith,    "prsnt_", 0, "",        nullptr, nullptr,  nullptr, nullptr,   kTagPresentation,  true,  PresentationNames,   MessageId::kPresentationsLoaded},
  {"quests.txt",             kUtf8, kLf,   R::kBeginsWith,    "qst_",   0, "",        nullptr, nullptr,  nullptr, nullptr,   kTagQuest,         true , QuestNames,          MessageId::kQuestsLoaded},
  {"sounds.txt",             kAnsi, kCrLf, R::kBeginsWith,    "snd_",   0, "",        nullptr, nullptr,  nullptr, nullptr,   kTagSound,         true,  kNoNameArray,        MessageId::kSoundsLoaded},
  {"menus.txt",              kAnsi, kCrLf, R::kBeginsWith,    "menu_",  0, "",        "menu_", "mnu_",   nullptr, nullptr,   kTagMenu,          true,  kNoNameArray,        MessageId::kMenusLoaded},
  {"mission_templates.txt",  kAnsi, kCrLf, R::kBeginsWith,    "mst_",   0, "",        "mst_",  "mt_",    nullptr, nullptr,   kTagMissionTpl,    true,  kNoNameArray,        MessageId::kMissionTemplatesLoaded},
  {"skills.txt",             kAnsi, kCrLf, R::kBeginsWith,    "skl_",   0, "",        nullptr, nullptr,  nullptr, nullptr,   kTagSkill,         true,  kNoNameArray,        MessageId::kSkillsLoaded},
  {"actions.txt",            kAnsi, kCrLf, R::kAction,        "",       1, "anim_",   nullptr, nullptr,  nullptr, nullptr,   kTagAnimation,     true,  kNoNameArray,        MessageId::kAnimationsLoaded},
  {"particle_systems.txt",   kAnsi, kCrLf, R::kBeginsWith,    "psys_",  0, "",        nullptr, nullptr,  nullptr, nullptr,   kTagParticleSys,   true,  kNoNameArray,        MessageId::kParticleSystemsLoaded},
}};
// clang-format on
//
// The four kinds whose object-name arrays TXT-to-MS writes as bare names
// (quests, party templates, scenes and scene props: slot operands and the
// scene of jump_to_scene) have plain entries too, so that MS-to-TXT takes
// the tool's own output back.

// Only the head of a script line is looked at: the operation lines between
// the headers run to many kilobytes and are never cut in full.
constexpr std::size_t kScriptHeadChars = 100;

// Whether `line` is a record of `row`; if so, `token` is the token its name
// comes from (or the whole line).
bool RecordToken(const ObjectFileRow& row, std::string_view line, std::string_view& token) {
  switch (row.rule) {
    case R::kBeginsWith: {
      if (!line.starts_with(row.prefix)) return false;
      const LeadingTokens t = CutLeadingTokens(line, row.nameToken + 1);
      // A prefix that begins with a space puts the name in token 1, which the
      // prefix guarantees is there; a missing token would be an empty name.
      token = t.AtLeast(row.nameToken + 1) ? t.token[static_cast<std::size_t>(row.nameToken)]
                                           : std::string_view{};
      return true;
    }
    case R::kFactions: {
      if (line.starts_with("fac_")) {
        token = CutLeadingTokens(line, 1).token[0];
        return true;
      }
      if (line.starts_with("0 fac_")) {
        token = CutLeadingTokens(line, 2).token[1];
        return true;
      }
      return false;
    }
    case R::kScriptHeader:
      return ReadScriptHeader(line, token);
    case R::kMusic: {
      const LeadingTokens t = CutLeadingTokens(line, 2);
      if (!t.AtLeast(2)) return false;
      token = t.token[0];
      return true;
    }
    case R::kWholeLine:
      if (line.empty()) return false;
      token = line;
      return true;
    case R::kMapIcon: {
      const LeadingTokens t = CutLeadingTokens(line, 6);
      if (!t.AtLeast(6) || t.token[0].empty() || t.token[1].empty()) return false;
      token = t.token[0];
      return true;
    }
    case R::kParty: {
      const LeadingTokens t = CutLeadingTokens(line, 5);
      if (!t.AtLeast(5)) return false;
      token = t.token[4];
      return true;
    }
    case R::kAction: {
      const LeadingTokens t = CutLeadingTokens(line, 2);
      if (!t.AtLeast(2) || t.token[1].empty()) return false;
      token = t.token[1];
      return true;
    }
  }
  return false;
}

// The id of a code string of `tag` as MakeCodeString builds it, if it is one.
std::optional<std::size_t> IdOfCode(int tag, std::string_view code) {
  const OperandTag& info = OperandTagInfo(tag);
  const std::string_view prefix = info.prefix;
  if (!code.starts_with(prefix)) return std::nullopt;
  std::size_t suffix = 0;
  const std::string_view digits = code.substr(prefix.size());
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    suffix = suffix * 10 + static_cast<std::size_t>(c - '0');
  }
  if (suffix < static_cast<std::size_t>(info.suffixBase)) return std::nullopt;
  const std::size_t id = suffix - static_cast<std::size_t>(info.suffixBase);
  if (MakeCodeString(tag, id) != code) return std::nullopt;
  return id;
}

}  // namespace

bool ReadScriptHeader(std::string_view line, std::string_view& name) {
  const LeadingTokens t = CutLeadingTokens(FirstChars(line, kScriptHeadChars), 2);
  if (!t.AtLeast(2) || t.token[0].empty() || t.token[1] != "-1") return false;
  name = t.token[0];
  return true;
}

const std::array<ObjectFileRow, kObjectFileCount>& ObjectFileRows() { return kRows; }

int AddObjectRecords(const ObjectFileRow& row, std::string_view text, SymbolTables& tables,
                     std::vector<SharedName>* shared) {
  if (!tables.HasMaps()) throw TorvaneError(kErrObjectNotSet, row.fileName);
  TextMap& nameToCode = *tables.dicNameToCode;
  TextMap& codeToName = *tables.dicCodeToName;
  std::vector<std::string>* names =
      row.nameArray == kNoNameArray ? nullptr : &tables.objectNames[static_cast<std::size_t>(row.nameArray)];

  std::string name;
  std::string quoted;
  std::string code;
  std::size_t index = 0;
  // Where in `shared` each name of this file that is shared stands.
  std::unordered_map<std::string, std::size_t> sharedAt;
  std::size_t lineNumber = 0;
  Cutter lines(text, row.separator);
  std::string_view line;
  while (lines.Next(line)) {
    ++lineNumber;
    std::string_view token;
    if (!RecordToken(row, line, token)) continue;
    name.assign(row.namePrefix);
    if (row.rule == R::kMusic) {
      // The name is the music file's name up to its first "."; an empty
      // token has no such part, and the record cannot be named.
      if (token.empty()) {
        throw TorvaneError(kErrSubscriptOutOfRange, Msg(MessageId::kFileLine, row.fileName, lineNumber));
      }
      token = token.substr(0, token.find('.'));
    }
    name.append(token);
    if (row.nameFrom != nullptr) ReplaceAll(name, row.nameFrom, row.nameTo);

    // An empty name never becomes a plain key, so an empty operand never
    // resolves to a record.
    if (row.plainEntry && !name.empty()) AddIfAbsent(nameToCode, name, std::to_string(index));
    quoted.assign(1, '"');
    quoted.append(name);
    quoted.push_back('"');
    code.clear();
    AppendCodeString(row.tag, index, code);
    if (!AddIfAbsent(nameToCode, quoted, code) && shared != nullptr) {
      // A record of this file came first under this name: MS code can name
      // only that one.
      if (const auto first = IdOfCode(row.tag, Lookup(nameToCode, quoted))) {
        auto [at, isNew] = sharedAt.try_emplace(name, shared->size());
        if (isNew) shared->push_back({name, {*first}});
        (*shared)[at->second].ids.push_back(index);
      }
    }
    AddIfAbsent(codeToName, code, quoted);
    if (row.tag == kTagQuickString) {
      const std::size_t blank = line.find(' ');
      std::string_view sentence = blank == std::string_view::npos ? std::string_view{} : line.substr(blank + 1);
      while (!sentence.empty() && (sentence.back() == '\r' || sentence.back() == ' ')) sentence.remove_suffix(1);
      AddIfAbsent(tables.quickStringTexts, name, sentence);
    }
    if (names != nullptr) {
      // Emptied at the start of the load, so element `index` is the next one.
      names->resize(index);
      names->push_back(name);
    }
    ++index;
  }
  if (row.tag == kTagQuickString) tables.quickStringCount = index;
  if (row.tag == kTagVariable) tables.variableCount = index;
  return static_cast<int>(index);
}

std::vector<ObjectRecord> CutObjectRecords(const ObjectFileRow& row, std::string_view bytes) {
  std::vector<ObjectRecord> records;
  std::string head;
  Cutter lines(bytes, row.separator);
  std::string_view line;
  while (lines.Next(line)) {
    const std::size_t begin = static_cast<std::size_t>(line.data() - bytes.data());
    std::string_view token;
    std::string_view tested = line;
    if (row.textFrom != nullptr) {
      // The load replaces over the whole text; a record's name and the
      // tokens its rule looks at stand in the line's head.
      head.assign(FirstChars(line, kScriptHeadChars));
      ReplaceAll(head, row.textFrom, row.textTo);
      tested = head;
    }
    if (!RecordToken(row, tested, token)) continue;
    if (!records.empty()) records.back().end = begin;
    ObjectRecord record;
    record.name.assign(row.namePrefix);
    if (row.rule == R::kMusic) token = token.substr(0, token.find('.'));
    record.name.append(token);
    if (row.nameFrom != nullptr) ReplaceAll(record.name, row.nameFrom, row.nameTo);
    record.begin = begin;
    records.push_back(std::move(record));
  }
  if (!records.empty()) records.back().end = bytes.size();
  return records;
}

int LoadObjectFile(const ObjectFileRow& row, const std::string& modPath, SymbolTables& tables,
                   Console& console, std::vector<SharedName>* shared, ReadBuffers* buffers) {
  ReadBuffers own;
  ReadBuffers& memory = buffers != nullptr ? *buffers : own;
  std::string& text = ReadNamedFile(modPath, row.fileName, row.reader, memory);
  if (row.textFrom != nullptr) ReplaceAll(text, row.textFrom, row.textTo, memory.scratch);
  const int count = AddObjectRecords(row, text, tables, shared);
  console.Print(Msg(row.countText, count), kWhite);
  return count;
}

}  // namespace torvane
