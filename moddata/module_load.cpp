#include "moddata/module_load.h"

#include <algorithm>
#include <climits>
#include <new>
#include <optional>

#include "moddata/load_text.h"
#include "moddata/module_path_ini.h"
#include "moddata/module_system_folder.h"
#include "moddata/object_files.h"
#include "moddata/operand_tags.h"
#include "moddata/slot_names.h"
#include "moddata/symbol_tables.h"
#include "moddata/vocabulary.h"
#include "support/console.h"
#include "support/errors.h"
#include "support/text_files.h"

namespace torvane {

namespace {

// The object files' sizes, from the file system, so no file is read twice.
struct ObjectFileSizes {
  std::size_t total = 0;
  std::size_t largest = 0;
};

ObjectFileSizes SizesOfObjectFiles(const std::string& modPath) {
  ObjectFileSizes sizes;
  for (const ObjectFileRow& row : ObjectFileRows()) {
    const auto bytes = static_cast<std::size_t>(RegularFileSize(JoinPath(modPath, row.fileName)));
    sizes.total += bytes;
    sizes.largest = std::max(sizes.largest, bytes);
  }
  return sizes;
}

// Room for the vocabulary, the generated entries and the records of files of
// this many bytes. A real module has about one record per 300 bytes of its
// object files and up to two entries per record in each map, so one entry per
// 160 bytes rarely needs a rehash, and a module of short records rehashes a
// few times, amortised.
std::size_t ExpectedEntries(std::size_t objectFileBytes) {
  constexpr std::size_t kVocabularyLines = 3113;
  return kVocabularyLines + kGeneratedLocals + kGeneratedRegisters + objectFileBytes / 160;
}

// Module_path.ini only saves the user picking the module again next time: a
// settings folder that cannot be written (a read-only install and a
// read-only configuration folder, a full disk) costs that convenience, never
// the module data just loaded.
void RememberModule(const LoadRequest& request, Console& console) {
  try {
    WriteModulePathIni(request.modulePathIniFolder, request.modRootPath, request.moduleListText);
  } catch (const std::exception& e) {
    console.Print(Msg(MessageId::kChoiceNotRemembered, AsTorvaneError(e).message()), kYellow);
  }
}

// The constants of the module-system folder put in front of everything the
// load has read: the map is made again with them first, since its first
// writer wins. The names the folder's files use without defining them (the
// object ids of ID_*.py) resolve to the tables as loaded.
void LoadModuleSystemFolder(const std::string& folder, SymbolTables& tables, Console& console) {
  TextMap& old = *tables.dicNameToCode;
  const ModuleSystemConstants constants = ReadModuleSystemConstants(
      folder, [&old](std::string_view name) { return DecimalConstant(Lookup(old, name)); });
  tables.operandNames.assign(kMaxOpcode + 1, {});
  for (const auto& [name, operands] : constants.operandNames) {
    const auto op = constants.operations.find(name);
    if (op == constants.operations.end() || op->second < 0 || op->second > kMaxOpcode) continue;
    tables.operandNames[static_cast<std::size_t>(op->second)] = operands;
  }
  std::size_t differ = 0;
  TextMap names(old.size() + constants.values.size() + constants.texts.size());
  for (const auto& [name, value] : constants.values) {
    const std::string text = ConstantText(value);
    const std::string_view held = Lookup(old, name);
    if (!held.empty() && held != text) ++differ;
    AddIfAbsent(names, name, text);
  }
  // A name that holds a quoted object id stands for that object, as the
  // compiler reads the string where the name stands.
  for (const auto& [name, text] : constants.texts) {
    std::string quoted = '"' + text + '"';
    std::string_view code = Lookup(old, quoted);
    if (code.empty()) {
      for (char& c : quoted) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      code = Lookup(old, quoted);
    }
    if (!code.empty()) AddIfAbsent(names, name, code);
  }
  // The names the build gave the tracks (ID_music.py, from module_music.py)
  // are those the compiler reads; this module names them after their music
  // files, which are often others ("track_captured" plays capture.ogg).
  const std::string idMusic = JoinPath(folder, "ID_music.py");
  if (const std::string text = ReadTextUtf8(idMusic); !text.empty()) {
    ModuleSystemConstants music;
    ReadPythonConstants(text, 0, /*operations=*/false, {}, music);
    for (const auto& [name, value] : music.values) {
      if (!name.starts_with("track_") || value < 0) continue;
      AddIfAbsent(names, '"' + name + '"', MakeCodeString(kTagTrack, static_cast<std::size_t>(value)));
    }
  }
  for (const auto& [name, code] : old) AddIfAbsent(names, name, code);
  *tables.dicNameToCode = std::move(names);
  // An operation number the vocabulary leaves unnamed gets the folder's name.
  for (const auto& [name, value] : constants.operations) {
    if (value < 0 || value > kMaxOpcode) continue;
    std::string& opName = tables.OpNames[static_cast<std::size_t>(value)];
    if (opName == std::to_string(static_cast<int>(value))) opName = name;
  }
  console.Print(Msg(MessageId::kModuleSystemConstantsRead, constants.read, constants.skipped, differ), kWhite);
}

void RunLoad(const LoadRequest& request, SymbolTables& tables, Console& console) {
  // Names of a module loaded earlier must never show in this one's output,
  // also where this module's file yields no records.
  tables.ClearObjectNames();
  tables.operandNames.clear();

  // The vocabulary is read where the program carries it. Nothing is written
  // beside the program, so a read-only install loads and two loads from one
  // folder never meet.
  LoadSlotNames(CompanionFolder(request, kSlotCodeFile), tables);
  LoadOpNames(CompanionFolder(request, kHeaderOperationsFile), tables.OpNames);
  console.Print(Msg(MessageId::kLoadStarted), kGreen);

  const ObjectFileSizes sizes = SizesOfObjectFiles(request.modPath);
  tables.ResetMaps(ExpectedEntries(sizes.total));
  const int vocabularyLines = ReadVocabulary(EmbeddedVocabulary(), *tables.dicNameToCode);
  console.Print(Msg(MessageId::kOperationNumbersLoaded, vocabularyLines), kWhite);
  AddGeneratedEntries(tables);

  // Every object file is read into the same memory, with room for the
  // largest and the byte past it that a read needs to see the end.
  ReadBuffers buffers;
  buffers.text.reserve(sizes.largest + 1);
  std::vector<SharedName> shared;
  for (const ObjectFileRow& row : ObjectFileRows()) {
    LoadObjectFile(row, request.modPath, tables, console, &shared, &buffers);
  }

  LoadCustomOps(CompanionFolder(request, kModuleConstantsFile), *tables.dicNameToCode, console);
  if (!request.moduleSystemFolder.empty()) LoadModuleSystemFolder(request.moduleSystemFolder, tables, console);
  console.Print(Msg(MessageId::kLoadFinished), kGreen);
  if (!shared.empty()) console.Print(SharedNamesLine(shared), kYellow);
  if (!request.modulePathIniFolder.empty()) RememberModule(request, console);
  console.Print(std::string(70, '-'), kRed);
  // Only whether it is zero is ever read; it stays non-zero from here on.
  if (tables.IsDataLoaded < INT_MAX) ++tables.IsDataLoaded;
}

}  // namespace

Message SharedNamesLine(const std::vector<SharedName>& shared) {
  std::vector<Message> names;
  names.reserve(shared.size());
  for (const SharedName& s : shared) {
    // "1 和 2", "3、4 和 5": the last id after "和", the others joined by "、".
    if (s.ids.empty()) {
      names.emplace_back(s.name);
      continue;
    }
    std::vector<Message> first(s.ids.begin(), s.ids.end());
    Message last = std::move(first.back());
    first.pop_back();
    Message ids = first.empty() ? std::move(last)
                                : Msg(MessageId::kListAnd, JoinMessages(MessageId::kListComma, std::move(first)), std::move(last));
    names.push_back(Msg(MessageId::kSpaced, s.name, std::move(ids)));
  }
  return Msg(MessageId::kSharedNames, shared.size(), JoinMessages(MessageId::kListSemicolon, std::move(names)));
}

std::string CompanionFolder(const LoadRequest& request, std::string_view name) {
  const std::string* const folders[] = {
      name == kModuleConstantsFile ? &request.userConfigFolder : nullptr,
      &request.programFolder,
      &request.dataFolder,
  };
  for (const std::string* folder : folders) {
    if (folder != nullptr && !folder->empty() && IsOrdinaryFile(JoinPath(*folder, name))) return *folder;
  }
  return request.programFolder;
}

bool LoadModuleData(const LoadRequest& request, SymbolTables& tables, Console& console) {
  try {
    RunLoad(request, tables, console);
    return true;
  } catch (const std::exception& e) {
    tables.DiscardMaps();
    console.ReportError(AsTorvaneError(e));
  }
  return false;
}

}  // namespace torvane
