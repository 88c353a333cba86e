#ifndef TORVANE_TRANSLATE_BLOCK_DECOMPILE_H_
#define TORVANE_TRANSLATE_BLOCK_DECOMPILE_H_

#include <string>
#include <string_view>

#include "translate/object_decompile.h"

namespace torvane {

// The compiled files whose records are operation blocks, turned back into
// module-system source as the object files are (see object_decompile.h):
// each block in the module-system form of TXT to MS, one statement a line,
// indented as the MS code is, so quick strings come back as their texts and
// the compiler numbers them as it did. Globals keep their numbers through
// the variables seed. Needs the module's data in the context; without it
// the file is refused.

// scripts.txt as module_scripts.py.
std::string DecompileScripts(std::string_view compiledFile, std::string_view text, const DecompileContext& context,
                             int& records);

// simple_triggers.txt as module_simple_triggers.py.
std::string DecompileSimpleTriggers(std::string_view compiledFile, std::string_view text,
                                    const DecompileContext& context, int& records);

// triggers.txt as module_triggers.py.
std::string DecompileTriggers(std::string_view compiledFile, std::string_view text, const DecompileContext& context,
                              int& records);

// conversation.txt as module_dialogs.py, its states named from
// dialog_states.txt (the context's dialogStates).
std::string DecompileDialogs(std::string_view compiledFile, std::string_view text, const DecompileContext& context,
                             int& records);

// menus.txt as module_game_menus.py: the menu's flags as the one number
// the compiler wrote, its ids as it wrote them (it keeps their capitals).
std::string DecompileMenus(std::string_view compiledFile, std::string_view text, const DecompileContext& context,
                           int& records);

// presentations.txt as module_presentations.py: flags and mesh as numbers,
// each trigger its event (by its ti_ name where the header has one) and block.
std::string DecompilePresentations(std::string_view compiledFile, std::string_view text,
                                   const DecompileContext& context, int& records);

// mission_templates.txt as module_mission_templates.py: the flags of the
// template and of each spawn record with the header's constants, the
// mission type by its name, the item overrides as item numbers, each
// trigger its three intervals and two blocks.
std::string DecompileMissionTemplates(std::string_view compiledFile, std::string_view text,
                                      const DecompileContext& context, int& records);

// scene_props.txt as module_scene_props.py: the flags with the sokf_
// constants, the hit points and use time with spr_hit_points(x) and
// spr_use_time(x), the triggers by their ti_ event names. The hit points
// the file repeats are those the flags hold.
std::string DecompileSceneProps(std::string_view compiledFile, std::string_view text, const DecompileContext& context,
                                int& records);

// map_icons.txt as module_map_icons.py: the flags with the mcn_ constants,
// the sound as its number, and the tuple as long as the file says it was
// (with the flag's offset, with the triggers).
std::string DecompileMapIcons(std::string_view compiledFile, std::string_view text, const DecompileContext& context,
                              int& records);

// tableau_materials.txt as module_tableau_materials.py: flags, sizes and
// the mesh's corners as numbers, then the block.
std::string DecompileTableauMaterials(std::string_view compiledFile, std::string_view text,
                                      const DecompileContext& context, int& records);
// item_kinds1.txt as module_items.py: flags, capabilities and modifiers
// with the header constants, the stats with the header's helpers, each
// trigger its event and block, the factions as numbers.
std::string DecompileItems(std::string_view compiledFile, std::string_view text, const DecompileContext& context,
                           int& records);

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_BLOCK_DECOMPILE_H_
