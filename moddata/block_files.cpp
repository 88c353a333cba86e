/*
 * Finds the operation blocks in eleven kinds of a module's text files and swaps one block for
 * another. ReadBlockFile picks a layout function by file name; that function walks the text field
 * by field through a LayoutReader, which records each block's byte range and name in the
 * BlockFile. A Fault thrown on the way becomes the file's error and leaves it without blocks.
 * ReadModuleBlocks does this for a whole folder, reading the dialog states first because
 * conversation.txt names its blocks by them. ReplaceBlock splices new text in and reads the result
 * again before giving it out.
 */
#include "moddata/block_files.h"

#include <algorithm>
#include <array>
#include <exception>
#include <iterator>
#include <utility>

#include "moddata/layout_reader.h"
#include "support/text_files.h"
#include "support/errors.h"
#include "support/text_util.h"

namespace torvane {

namespace {

// The index keeps names apart when two records share an id: "script_a" as records 3 and 7 gives
// script_a[3] and script_a[7].
std::string Indexed(std::string_view id, std::size_t index) {
  std::string s(id);
  s += '[';
  s += std::to_string(index);
  s += ']';
  return s;
}

// `id` with its file prefix changed to the one MS code uses for the object.
std::string Renamed(std::string_view id, std::string_view from, std::string_view to) {
  if (!from.empty() && id.starts_with(from)) return std::string(to) + std::string(id.substr(from.size()));
  // An empty `from` means the file writes the id bare, so `to` goes in front: "player" becomes
  // "icon_player". An id that lacks a non-empty `from` falls through unchanged.
  if (from.empty()) return std::string(to) + std::string(id);
  return std::string(id);
}

using Reader = LayoutReader;

void ReadScripts(Reader& r, const std::vector<std::string>&) {
  r.Literal("scriptsfile version 1");
  r.Newline();
  const std::size_t count = r.Count(MessageId::kFieldScriptCount);
  r.Newline();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view name = r.Word(MessageId::kFieldScriptName);
    r.Space();
    // "-1" as a rule; a script given as a number is written as a float.
    const std::size_t at = r.pos();
    // The comparison runs to the line's end, so only a bare "-1" takes this way; "-1.000000"
    // differs from it and is read as a float.
    if (r.Slice(at, r.LineEnd()) == "-1") {
      r.Seek(at + 2);
    } else {
      r.Float(MessageId::kFieldMinusOneOrNumber);
    }
    r.Newline();
    r.Block(r.Prefix() + Indexed("script_" + std::string(name), i));
    r.Newline();
  }
  r.EndOfFile();
}

void ReadSimpleTriggers(Reader& r, const std::vector<std::string>&) {
  r.Literal("simple_triggers_file version 1");
  r.Newline();
  const std::size_t count = r.Count(MessageId::kFieldTriggerCount);
  r.Newline();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view interval = r.Float(MessageId::kFieldTriggerInterval);
    r.Space();
    r.Block(r.Prefix() + Indexed("trigger", i) + " (" + ShortFloat(interval) + ")");
    r.Newline();
  }
  r.EndOfFile();
}

// Three intervals and two blocks, as triggers.txt and each mission template
// write a trigger; `name` is the trigger's name without its block part.
void ReadTrigger(Reader& r, const std::string& name) {
  for (MessageId what : {MessageId::kFieldCheckInterval, MessageId::kFieldDelayInterval, MessageId::kFieldRearmInterval}) {
    r.Float(what);
    r.Space();
  }
  // A block's text includes the blank after its last number, so the second block starts right
  // where the first ends, with no Space call between.
  r.Block(name + "/conditions");
  r.Block(name + "/consequences");
  r.Newline();
}

void ReadTriggers(Reader& r, const std::vector<std::string>&) {
  r.Literal("triggersfile version 1");
  r.Newline();
  const std::size_t count = r.Count(MessageId::kFieldTriggerCount);
  r.Newline();
  for (std::size_t i = 0; i < count; ++i) {
    // The intervals name the trigger; read them ahead, then the whole line.
    const std::size_t start = r.pos();
    std::string intervals;
    for (int k = 0; k < 3; ++k) {
      if (k) intervals += ", ";
      intervals += ShortFloat(r.Float(MessageId::kFieldInterval));
      r.Space();
    }
    // ReadTrigger reads the three intervals itself, so the position goes back to the line's start;
    // without this it would look for them where the conditions block stands.
    r.Seek(start);
    ReadTrigger(r, r.Prefix() + Indexed("trigger", i) + " (" + intervals + ")");
  }
  r.EndOfFile();
}

void ReadMissionTemplates(Reader& r, const std::vector<std::string>&) {
  r.Literal("missionsfile version 1");
  r.Newline();
  r.Space();
  const std::size_t count = r.Count(MessageId::kFieldTemplateCount);
  r.Newline();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string owner = r.Prefix() + Indexed(Renamed(r.Word(MessageId::kFieldTemplateId), "mst_", "mt_"), i);
    r.Space();
    r.Word(MessageId::kFieldTemplateName);
    r.Space();
    r.Int(MessageId::kFieldTemplateFlags);
    r.Space();
    r.Space();
    r.Int(MessageId::kFieldTemplateType);
    r.Newline();
    r.Word(MessageId::kFieldDescription, true);
    r.Space();
    r.Newline();
    r.Newline();
    const std::size_t groups = r.Count(MessageId::kFieldGroupCount);
    r.Space();
    // Each group ends its own line, so with a group count of 0 no newline is read here and the
    // trigger count must follow on the same line as that 0.
    for (std::size_t g = 0; g < groups; ++g) {
      for (MessageId what : {MessageId::kFieldEntryPoint, MessageId::kFieldSpawnFlags, MessageId::kFieldAlterFlags, MessageId::kFieldAIFlags,
                               MessageId::kFieldTroopCount}) {
        r.Int(what);
        r.Space();
      }
      const std::size_t items = r.Count(MessageId::kFieldItemOverrideCount);
      r.Space();
      r.Space();
      for (std::size_t k = 0; k < items; ++k) {
        r.Int(MessageId::kFieldItemOverride);
        r.Space();
      }
      r.Newline();
    }
    const std::size_t triggers = r.Count(MessageId::kFieldTriggerCount);
    r.Newline();
    for (std::size_t t = 0; t < triggers; ++t) ReadTrigger(r, owner + "/trigger " + std::to_string(t));
    r.Newline();
    r.Newline();
  }
  r.EndOfFile();
}

void ReadMenus(Reader& r, const std::vector<std::string>&) {
  r.Literal("menusfile version 1");
  r.Newline();
  r.Space();
  const std::size_t count = r.Count(MessageId::kFieldMenuCount);
  r.Newline();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string owner = r.Prefix() + Indexed(Renamed(r.Word(MessageId::kFieldMenuId), "menu_", "mnu_"), i);
    r.Space();
    r.Int(MessageId::kFieldMenuFlags);
    r.Space();
    r.Word(MessageId::kFieldMenuText, true);  // an empty text leaves two blanks
    r.Space();
    std::size_t options = 0;
    // The callback reads what must stand after the mesh name: the menu's own block, the option
    // count and the line end. `options` lives outside because the loop below needs it, and it is
    // assigned, not added to, so running the callback again just replaces the count.
    r.RawField(MessageId::kFieldMenuMesh, [&] {
      r.Block(owner);
      options = r.Count(MessageId::kFieldOptionCount);
      r.Newline();
    });
    for (std::size_t o = 0; o < options; ++o) {
      r.Space();
      // The order number keeps two options with the same id apart within a menu.
      const std::string option = owner + "/option " + std::to_string(o) + " " + std::string(r.Word(MessageId::kFieldOptionId));
      r.Space();
      r.Block(option + "/conditions");
      r.Space();
      r.Word(MessageId::kFieldOptionText, true);
      r.Space();
      r.Block(option + "/consequences");
      r.Space();
      r.Word(MessageId::kFieldDoorName);
      r.Space();
    }
    r.Newline();
  }
  r.EndOfFile();
}

// A state's text as a dialog block's name shows it. Every dialog line names
// two states, so a state of a megabyte (a dialog_states.txt of one line)
// would otherwise stand in thousands of names; real states are far shorter
// than the cap and show whole.
constexpr std::size_t kMaxStateChars = 200;

std::string StateInName(std::string_view state) {
  const std::string_view shown = FirstChars(state, kMaxStateChars);
  if (shown.size() == state.size()) return std::string(state);
  return std::string(shown) + "…";
}

void ReadConversation(Reader& r, const std::vector<std::string>& states) {
  r.Literal("dialogsfile version 2");
  r.Newline();
  const std::size_t count = r.Count(MessageId::kFieldDialogLineCount);
  r.Newline();
  // A state number past the end of the list shows as the number itself: with two states known, 1
  // gives the second state's text and 5 gives "5". With an empty list every state shows this way.
  auto state = [&](std::size_t n) { return n < states.size() ? StateInName(states[n]) : std::to_string(n); };
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view id = r.Word(MessageId::kFieldDialogId);
    r.Space();
    r.Int(MessageId::kFieldSpeaker);
    r.Space();
    const std::size_t in = r.Count(MessageId::kFieldInputState);
    r.Space();
    r.Block({});  // named once the output state is read
    if (r.Peek() == ' ') r.Space();  // an empty text: a blank before NO_TEXT
    r.Word(MessageId::kFieldDialogText);
    r.Space();
    r.Space();
    const std::size_t out = r.Count(MessageId::kFieldOutputState);
    const std::string name =
        r.Prefix() + Indexed("dialog", i) + " " + std::string(id) + " (" + state(in) + " → " + state(out) + ")";
    // This has to come before the next Block call, while the conditions block is still the last
    // one recorded.
    r.NameLastBlock(0, name + "/conditions");
    r.Space();
    r.Block(name + "/consequences");
    // The voice-over is written as it stands, so it may hold blanks; the
    // line ends with the blank after it.
    // A voice-over that began with a number would be operations the
    // consequences' count left out.
    const std::size_t voice = r.pos();
    const std::size_t lineEnd = r.LineEnd();
    if ((r.Peek() >= '0' && r.Peek() <= '9') || r.Peek() == '-') r.Expected(Msg(MessageId::kFieldVoiceOver));
    // Word makes sure that a voice-over is present; the Seek then passes over whatever else it
    // holds, blanks included, up to the line's end.
    r.Word(MessageId::kFieldVoiceOver);
    r.Seek(lineEnd);
    if (lineEnd - voice < 2 || r.Before() != ' ') r.Expected(Msg(MessageId::kFieldBlankAfterVoiceOver));
    r.Newline();
  }
  r.EndOfFile();
}

void ReadPresentations(Reader& r, const std::vector<std::string>&) {
  r.Literal("presentationsfile version 1");
  r.Newline();
  r.Space();
  const std::size_t count = r.Count(MessageId::kFieldPresentationCount);
  r.Newline();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string owner = r.Prefix() + Indexed(r.Word(MessageId::kFieldPresentationId), i);
    r.Space();
    r.Int(MessageId::kFieldPresentationFlags);
    r.Space();
    r.Int(MessageId::kFieldPresentationMesh);
    r.Space();
    r.TriggerList(owner);
    r.Newline();
  }
  r.EndOfFile();
}

void ReadItems(Reader& r, const std::vector<std::string>&) {
  r.Literal("itemsfile version 3");
  r.Newline();
  const std::size_t count = r.Count(MessageId::kFieldItemCount);
  r.Newline();
  for (std::size_t i = 0; i < count; ++i) {
    r.Space();
    const std::string owner = r.Prefix() + Indexed(r.Word(MessageId::kFieldItemId), i);
    r.Space();
    r.Word(MessageId::kFieldItemName, true);
    r.Space();
    r.Word(MessageId::kFieldItemSecondName, true);
    r.Space();
    const std::size_t meshes = r.Count(MessageId::kFieldMeshCount);
    r.Space();
    for (std::size_t m = 0; m < meshes; ++m) {
      r.Space();
      r.RawField(MessageId::kFieldMeshName, [&] {
        r.Space();
        r.Int(MessageId::kFieldMeshModifierBits);
        r.Space();
        // The blank is looked at but left in place, because the next round's opening Space, or the
        // Space after the loop, takes it.
        if (r.Peek() != ' ') r.Expected(Msg(MessageId::kFieldBlank));  // before the next mesh or the flags
      });
    }
    r.Space();
    static constexpr MessageId kStats[] = {
        MessageId::kFieldItemFlags, MessageId::kFieldCapabilities, MessageId::kFieldValue, MessageId::kFieldModifiers, MessageId::kFieldWeight,
        MessageId::kFieldAbundance, MessageId::kFieldHeadArmour, MessageId::kFieldBodyArmour, MessageId::kFieldLegArmour, MessageId::kFieldDifficulty,
        MessageId::kFieldHitPoints, MessageId::kFieldSpeed, MessageId::kFieldMissileSpeed, MessageId::kFieldLength, MessageId::kFieldMaximumAmmunition,
        MessageId::kFieldThrustDamage, MessageId::kFieldSwingDamage};
    for (std::size_t k = 0; k < std::size(kStats); ++k) {
      if (k) r.Space();
      // Index 4 is the weight, the one stat of the seventeen read as a float. The index is tied to
      // the order of kStats, so an entry added before the weight must move it too.
      if (k == 4) {
        r.Float(kStats[k]);
      } else {
        r.Int(kStats[k]);
      }
    }
    r.Newline();
    // The factions: " K", then K factions on the next line; an item without
    // a faction element has " 0" and no such line, one with an empty list
    // has " 0" and an empty line.
    r.Space();
    const std::size_t factions = r.Count(MessageId::kFieldFactionCount);
    r.Newline();
    // With a count of 0 the next line decides: if it is empty, the loop does nothing and Newline
    // takes it; if it holds text, it is already the trigger list and must stay unread.
    if (factions > 0 || r.AtLineEnd()) {
      for (std::size_t f = 0; f < factions; ++f) {
        r.Space();
        r.Int(MessageId::kFieldFaction);
      }
      r.Newline();
    }
    r.TriggerList(owner);
  }
  r.EndOfFile();
}

void ReadSceneProps(Reader& r, const std::vector<std::string>&) {
  r.Literal("scene_propsfile version 1");
  r.Newline();
  r.Space();
  const std::size_t count = r.Count(MessageId::kFieldScenePropCount);
  r.Newline();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string owner = r.Prefix() + Indexed(r.Word(MessageId::kFieldScenePropId), i);
    r.Space();
    r.Int(MessageId::kFieldScenePropFlags);
    r.Space();
    r.Int(MessageId::kFieldHitPoints);
    r.Space();
    // The mesh and the physics object are written as they stand: the
    // trigger count is the line's last field.
    const std::size_t start = r.pos();
    const std::size_t lineEnd = r.LineEnd();
    const std::string_view line = r.Slice(start, lineEnd);
    const std::size_t blank = line.rfind(' ');
    // For "mesh body 2" the last blank is at 9, "mesh body" before it still holds a blank, and
    // reading resumes at the 2. "mesh 2" is refused, since one of the two names would be absent.
    if (blank == std::string_view::npos || blank == 0 || line.substr(0, blank).find(' ') == std::string_view::npos) {
      r.Expected(Msg(MessageId::kFieldMeshPhysicsObjectTriggerCount));
    }
    r.Seek(start + blank + 1);
    r.TriggerList(owner);
    r.Newline();
  }
  r.EndOfFile();
}

void ReadMapIcons(Reader& r, const std::vector<std::string>&) {
  r.Literal("map_icons_file version 1");
  r.Newline();
  const std::size_t count = r.Count(MessageId::kFieldIconCount);
  r.Newline();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string owner = r.Prefix() + Indexed(Renamed(r.Word(MessageId::kFieldIconId), "", "icon_"), i);
    r.Space();
    r.Int(MessageId::kFieldIconFlags);
    r.Space();
    // The mesh is written as it stands; the six fields after it are read
    // from the line's end: scale, sound, the offset and the trigger count.
    const std::size_t start = r.pos();
    const std::size_t lineEnd = r.LineEnd();
    const std::string_view line = r.Slice(start, lineEnd);
    // Filled from the last field back, so blanks in the mesh name do not shift it. In "m 1 0 0 0 0
    // 2" the blanks at 11, 9, 7, 5, 3 and 1 put the scale at tail[0] = start + 2, the sound at
    // tail[1] = start + 4, the offset at tail[2] to tail[4] and the trigger count at tail[5] =
    // start + 12.
    std::size_t tail[6];
    std::size_t end = line.size();
    for (int k = 5; k >= 0; --k) {
      const std::size_t blank = end == 0 ? std::string_view::npos : line.rfind(' ', end - 1);
      // A blank at 0 would leave the mesh name empty, so it is refused just as a missing blank is.
      if (blank == std::string_view::npos || blank == 0) {
        r.Expected(Msg(MessageId::kFieldMeshScaleSoundOffsetTrigger));
      }
      tail[k] = start + blank + 1;
      end = blank;
    }
    r.Seek(tail[0]);
    r.Float(MessageId::kFieldIconScale);
    r.Space();
    r.Int(MessageId::kFieldIconSound);
    r.Space();
    // The offset is three floats, or 0 0 0 when the icon gives none.
    if (r.Slice(tail[2], tail[5]) == "0 0 0 ") {
      r.Seek(tail[5]);
    } else {
      for (MessageId what : {MessageId::kFieldXOffset, MessageId::kFieldYOffset, MessageId::kFieldZOffset}) {
        r.Float(what);
        r.Space();
      }
    }
    r.TriggerList(owner);
    r.Newline();
  }
  r.EndOfFile();
}

void ReadTableaus(Reader& r, const std::vector<std::string>&) {
  // Unlike the other layouts, this one has no version line: the count is the file's first field.
  const std::size_t count = r.Count(MessageId::kFieldTableauCount);
  r.Newline();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string owner = r.Prefix() + Indexed(Renamed(r.Word(MessageId::kFieldTableauId), "tab_", "tableau_"), i);
    r.Space();
    r.Int(MessageId::kFieldTableauFlags);
    r.Space();
    r.RawField(MessageId::kFieldTableauMaterial, [&] {
      for (MessageId what : {MessageId::kFieldWidth, MessageId::kFieldHeight, MessageId::kFieldMinimumX, MessageId::kFieldMinimumY, MessageId::kFieldMaximumX,
                               MessageId::kFieldMaximumY}) {
        r.Space();
        r.Int(what);
      }
      r.Block(owner);
      r.Newline();
    });
  }
  r.EndOfFile();
}

// The eleven files, in the order they are listed, each with the reader of
// its layout. Every reader is given the dialog states; the one of
// conversation.txt names its lines by them.
struct BlockFileKind {
  std::string_view name;
  void (*read)(Reader& r, const std::vector<std::string>& dialogStates);
};
// ReadBlockFile looks its reader up here and kNames is built from the same rows, so the listed
// names and the readable kinds cannot drift apart.
constexpr BlockFileKind kBlockFileKinds[] = {
    {"scripts.txt", ReadScripts},
    {"simple_triggers.txt", ReadSimpleTriggers},
    {"triggers.txt", ReadTriggers},
    {"mission_templates.txt", ReadMissionTemplates},
    {"menus.txt", ReadMenus},
    {"conversation.txt", ReadConversation},
    {"presentations.txt", ReadPresentations},
    {"item_kinds1.txt", ReadItems},
    {"scene_props.txt", ReadSceneProps},
    {"map_icons.txt", ReadMapIcons},
    {"tableau_materials.txt", ReadTableaus},
};

constexpr auto kNames = [] {
  std::array<std::string_view, std::size(kBlockFileKinds)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kBlockFileKinds[i].name;
  return names;
}();

}  // namespace

// constinit rules out initialisation at run time, so static objects in other source files may read
// the list while they are being set up.
constinit const std::span<const std::string_view> kBlockFileNames = kNames;

Message BlockFileError::Describe() const { return Msg(MessageId::kLayoutFault, file, line, byte, reason); }

// A state's number is its line's position counted from 0, so empty lines are kept as empty states.
// "start\r\n\r\nend" gives three entries, "start", "" and "end"; a line end at the very end of the
// bytes adds no further one.
std::vector<std::string> SplitDialogStates(std::string_view bytes) {
  std::vector<std::string> states;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t lf = bytes.find('\n', pos);
    if (lf == std::string_view::npos) lf = bytes.size();
    std::string_view line = bytes.substr(pos, lf - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    states.emplace_back(line);
    pos = lf + 1;
  }
  return states;
}

BlockFile ReadBlockFile(std::string_view fileName, std::string bytes, const std::vector<std::string>& dialogStates) {
  BlockFile file;
  file.name = std::string(fileName);
  file.found = true;
  file.bytes = std::move(bytes);
  // The reader is given file.bytes and file.blocks themselves, so the bytes have to be moved into
  // the file first. The blocks' positions are byte offsets, which stay right when the file is
  // returned.
  Reader r(fileName, file.bytes, file.blocks);
  try {
    r.CheckLineEnds();
    const auto kind = std::find_if(std::begin(kBlockFileKinds), std::end(kBlockFileKinds),
                                   [&](const BlockFileKind& k) { return k.name == fileName; });
    // An unknown file name ends up as an error at byte 0 like a layout fault, not as an exception
    // for the caller.
    if (kind == std::end(kBlockFileKinds)) throw Fault{0, Msg(MessageId::kFaultNoBlocks)};
    kind->read(r, dialogStates);
  } catch (const Fault& f) {
    // Blocks read before the fault are dropped, so a file with an error never offers its readable
    // first part.
    file.blocks.clear();
    file.error = BlockFileError{file.name, r.LineOf(f.at), f.at, f.reason};
  }
  return file;
}

std::size_t ModuleBlocks::BlockCount() const {
  std::size_t n = 0;
  for (const BlockFile& f : files) n += f.blocks.size();
  return n;
}

// A name starts with its file's name and a slash, so scripts.txt/script_a[3] is searched for among
// the blocks of scripts.txt alone. The pointers lead into this object's `files` and hold only
// while that is neither changed nor destroyed. No match gives two nulls.
std::pair<const BlockFile*, const OperationBlock*> ModuleBlocks::Find(std::string_view name) const {
  const std::size_t slash = name.find('/');
  for (const BlockFile& f : files) {
    if (name.substr(0, slash) != f.name) continue;
    for (const OperationBlock& b : f.blocks) {
      if (b.name == name) return {&f, &b};
    }
  }
  return {nullptr, nullptr};
}

ModuleBlocks ReadModuleBlocks(const std::string& folder) {
  ModuleBlocks module;
  const std::string statesPath = JoinPath(folder, kDialogStatesFile);
  if (IsOrdinaryFile(statesPath)) {
    try {
      module.dialogStates = SplitDialogStates(ReadFileBytes(statesPath));
    } catch (const std::exception&) {
      // Without the names the dialog lines are named by state numbers.
    }
  }
  // `files` gets one entry for each known name, in that order, even for a file that is missing or
  // cannot be read, so an index in kBlockFileNames is also an index here.
  module.files.reserve(kBlockFileNames.size());
  for (std::string_view name : kBlockFileNames) {
    const std::string path = JoinPath(folder, name);
    if (!IsOrdinaryFile(path)) {
      BlockFile missing;
      missing.name = std::string(name);
      module.files.push_back(std::move(missing));
      continue;
    }
    std::string bytes;
    try {
      bytes = ReadFileBytes(path);
    } catch (const std::exception& e) {
      BlockFile unread;
      unread.name = std::string(name);
      unread.found = true;
      // Line and byte are 0 because a failed read has no place in the text; a layout fault carries
      // a line of at least 1.
      unread.error = BlockFileError{unread.name, 0, 0, AsTorvaneError(e).message()};
      module.files.push_back(std::move(unread));
      continue;
    }
    module.files.push_back(ReadBlockFile(name, std::move(bytes), module.dialogStates));
  }
  return module;
}

// `block` must come from `file`, as its offsets cut that file's bytes. `file` itself stays as it
// is and nothing is written to disk; the patch carries either the new bytes or an error.
BlockPatch ReplaceBlock(const BlockFile& file, const OperationBlock& block, std::string_view blockText,
                        const std::vector<std::string>& dialogStates) {
  BlockPatch patch;
  std::string bytes;
  // Old size less the old block plus the new text: 100 bytes with a block from 20 to 30 and a text
  // of 4 give 94.
  bytes.reserve(file.bytes.size() - (block.end - block.begin) + blockText.size());
  bytes.append(file.bytes, 0, block.begin);
  bytes.append(blockText);
  bytes.append(file.bytes, block.end);
  // Read the result back: the same blocks, by name, and the new one as given.
  const BlockFile back = ReadBlockFile(file.name, bytes, dialogStates);
  if (back.error) {
    // This error's line and byte count in the patched bytes, not in the file as it was.
    patch.error = back.error;
    return patch;
  }
  bool same = back.blocks.size() == file.blocks.size();
  for (std::size_t i = 0; same && i < back.blocks.size(); ++i) same = back.blocks[i].name == file.blocks[i].name;
  const auto it = std::find_if(back.blocks.begin(), back.blocks.end(),
                               [&](const OperationBlock& b) { return b.name == block.name; });
  // The text comparison catches a replacement that still reads but is split elsewhere: one whose
  // own count takes in fewer operations than it holds would read back shorter than given.
  if (!same || it == back.blocks.end() || back.Text(*it) != blockText) {
    patch.error = BlockFileError{file.name, block.line, block.begin,
                                 Msg(MessageId::kFaultPatchReadsBack)};
    return patch;
  }
  patch.bytes = std::move(bytes);
  return patch;
}

}  // namespace torvane
