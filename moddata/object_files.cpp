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
  {"troops.txt",             kAnsi, kCrLf, R::kBeginsWith,    "trp_",   0, "",        nullptr, nullptr,  nullptr, nullptr,   kTagTroop,         true,  TroopNames,          "成功加载兵种数据共"},
  {"item_kinds1.txt",        kAnsi, kCrLf, R::kBeginsWith,    " itm_",  1, "",        nullptr, nullptr,  nullptr, nullptr,   kTagItem,          true,  ItemNames,           "成功加载物品数据共"},
  {"parties.txt",            kAnsi, kCrLf, R::kParty,         "",       4, "",        nullptr, nullptr,  nullptr, nullptr,   kTagParty,         true,  PartyNames,          "成功加载队伍数据共"},
  {"party_templates.txt",    kAnsi, kCrLf, R::kBeginsWith,    "pt_",    0, "",        nullptr, nullptr,  nullptr, nullptr,   kTagPartyTpl,      true , PartyTemplateNames,  "成功加载队伍模板数据共"},
  {"meshes.txt",             kAnsi, kCrLf, R::kBeginsWith,    "mesh_",  0, "",        nullptr, nullptr,  nullptr, nullptr,   kTagMesh,          false, kNoNameArray,        "成功加载模型素材数据共"},
  {"factions.txt",           kAnsi, kLf,   R::kFactions,      "",       0, "",        nullptr, nullptr,  nullptr, nullptr,   kTagFaction,       true,  FactionNames,        "成功加载阵营数据共"},
  {"scripts.txt",            kAnsi, kCrLf, R::kScriptHeader,  "",       0, "script_", nullptr, nullptr,  nullptr, nullptr,   kTagScript,        true,  ScriptNames,         "成功加载脚本数据共"},
  {"music.txt",              kAnsi, kCrLf, R::kMusic,         "",       0, "track_",  nullptr, nullptr,  nullptr, nullptr,   kTagTrack,         false, kNoNameArray,        "成功加载音乐共"},
  {"strings.txt",            kAnsi, kLf,   R::kBeginsWith,    "str_",   0, "",        nullptr, nullptr,  nullptr, nullptr,   kTagString,        false, kNoNameArray,        "成功加载字符串共"},
  {"quick_strings.txt",      kAnsi, kLf,   R::kBeginsWith,    "qstr_",  0, "",        nullptr, nullptr,  nullptr, nullptr,   kTagQuickString,   false, kNoNameArray,        "成功加载快速字符串共"},
  {"variables.txt",          kAnsi, kCrLf, R::kWholeLine,     "",       0, "$",       nullptr, nullptr,  nullptr, nullptr,   kTagVariable,      false, kNoNameArray,        "成功加载全局变量共"},
  {"map_icons.txt",          kAnsi, kCrLf, R::kMapIcon,       "",       0, "icon_",   nullptr, nullptr,  nullptr, nullptr,   kTagMapIcon,       false, kNoNameArray,        "成功加载大地图图标数据共"},
  {"scenes.txt",             kAnsi, kCrLf, R::kBeginsWith,    "scn_",   0, "",        nullptr, nullptr,  nullptr, nullptr,   kTagScene,         true , SceneNames,          "成功加载场景数据共"},
  {"scene_props.txt",        kAnsi, kLf,   R::kBeginsWith,    "spr_",   0, "",        nullptr, nullptr,  nullptr, nullptr,   kTagSceneProp,     true , ScenePropNames,      "成功加载场景模型数据共"},
  {"tableau_materials.txt",  kAnsi, kCrLf, R::kBeginsWith,    "tableau_", 0, "",      nullptr, nullptr,  "tab_",  "tableau_", kTagTableau,       false, kNoNameArray,        "成功加载tableau信息共"},
  {"presentations.txt",      kAnsi, kCrLf, R::kBeginsWith,    "prsnt_", 0, "",        nullptr, nullptr,  nullptr, nullptr,   kTagPresentation,  true,  PresentationNames,   "成功加载界面数据共"},
  {"quests.txt",             kUtf8, kLf,   R::kBeginsWith,    "qst_",   0, "",        nullptr, nullptr,  nullptr, nullptr,   kTagQuest,         true , QuestNames,          "成功加载任务信息共"},
  {"sounds.txt",             kAnsi, kCrLf, R::kBeginsWith,    "snd_",   0, "",        nullptr, nullptr,  nullptr, nullptr,   kTagSound,         true,  kNoNameArray,        "成功加载声音数据共"},
  {"menus.txt",              kAnsi, kCrLf, R::kBeginsWith,    "menu_",  0, "",        "menu_", "mnu_",   nullptr, nullptr,   kTagMenu,          true,  kNoNameArray,        "成功加载菜单数据共"},
  {"mission_templates.txt",  kAnsi, kCrLf, R::kBeginsWith,    "mst_",   0, "",        "mst_",  "mt_",    nullptr, nullptr,   kTagMissionTpl,    true,  kNoNameArray,        "成功加载战场触发器数据共"},
  {"skills.txt",             kAnsi, kCrLf, R::kBeginsWith,    "skl_",   0, "",        nullptr, nullptr,  nullptr, nullptr,   kTagSkill,         true,  kNoNameArray,        "成功加载技能数据共"},
  {"actions.txt",            kAnsi, kCrLf, R::kAction,        "",       1, "anim_",   nullptr, nullptr,  nullptr, nullptr,   kTagAnimation,     true,  kNoNameArray,        "成功加载动作数据共"},
  {"particle_systems.txt",   kAnsi, kCrLf, R::kBeginsWith,    "psys_",  0, "",        nullptr, nullptr,  nullptr, nullptr,   kTagParticleSys,   true,  kNoNameArray,        "成功加载粒子数据共"},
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
        throw TorvaneError(kErrSubscriptOutOfRange,
                           std::string(row.fileName) + " 第" + std::to_string(lineNumber) + "行");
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

int LoadObjectFile(const ObjectFileRow& row, const std::string& modPath, SymbolTables& tables,
                   Console& console, std::vector<SharedName>* shared, ReadBuffers* buffers) {
  ReadBuffers own;
  ReadBuffers& memory = buffers != nullptr ? *buffers : own;
  std::string& text = ReadNamedFile(modPath, row.fileName, row.reader, memory);
  if (row.textFrom != nullptr) ReplaceAll(text, row.textFrom, row.textTo, memory.scratch);
  const int count = AddObjectRecords(row, text, tables, shared);
  console.PrintMsg(std::string(row.countText) + std::to_string(count) + "条。", kWhite);
  return count;
}

}  // namespace torvane
