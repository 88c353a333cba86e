/*
 * Builds code strings from a constant table that keeps each tag's multiple of 2^56 split into a
 * decimal prefix and a small suffix base. For ids up to the row's highest, the id is added to the
 * suffix base as a small integer and written after the prefix; larger ids go through addition on
 * decimal text. MakeCodeString wraps AppendCodeString, which fetches its row through
 * OperandTagInfo first, so a bad tag throws before anything is appended.
 */
#include "moddata/operand_tags.h"

#include <charconv>
#include <iterator>

#include "support/decimal_text.h"
#include "support/errors.h"

namespace torvane {

namespace {

// tag * 2^56 is the prefix followed by the suffix base; adding an id up to
// the highest id leaves the suffix's digit count unchanged.
constexpr OperandTag kOperandTags[] = {
    {1, "tag_register", "register", "7205759403792", 7936, 2063},
    {2, "tag_variable", "global variable", "1441151880758", 55872, 44127},
    {3, "tag_string", "string", "2161727821137", 83808, 16191},
    {4, "tag_item", "item", "28823037615171", 1744, 8255},
    {5, "tag_troop", "troop", "3602879701896", 39680, 60319},
    {6, "tag_faction", "faction", "43234556422756", 7616, 2383},
    {7, "tag_quest", "quest", "50440315826549", 5552, 4447},
    {8, "tag_party_tpl", "party template", "57646075230342", 3488, 6511},
    {9, "tag_party", "party", "64851834634135", 1424, 8575},
    {10, "tag_scene", "scene", "7205759403792", 79360, 20639},
    {11, "tag_mission_tpl", "mission template", "79263353441720", 7296, 2703},
    {12, "tag_menu", "menu", "86469112845513", 5232, 4767},
    {13, "tag_script", "script", "93674872249306", 3168, 6831},
    {14, "tag_particle_sys", "particle system", "100880631653099", 1104, 8895},
    {15, "tag_scene_prop", "scene prop", "10808639105689", 19040, 80959},
    {16, "tag_sound", "sound", "115292150460684", 6976, 3023},
    {17, "tag_local_variable", "local variable", "122497909864477", 4912, 5087},
    {18, "tag_map_icon", "map icon", "129703669268270", 2848, 7151},
    {19, "tag_skill", "skill", "1369094286720630", 784, 215},
    {20, "tag_mesh", "mesh", "14411518807585", 58720, 41279},
    {21, "tag_presentation", "presentation", "151320947479648", 6656, 3343},
    {22, "tag_quick_string", "quick string", "15852670688344", 14592, 85407},
    {23, "tag_track", "track", "165732466287234", 2528, 7471},
    {24, "tag_tableau", "tableau", "1729382256910270", 464, 535},
    {25, "tag_animation", "animation", "180143985094819", 8400, 1599},
};

}  // namespace

// Rows stand in tag order without gaps, so tag t sits at index t - 1; a row moved or left out
// would shift the others. Tags 0 and 26 both throw.
const OperandTag& OperandTagInfo(int tag) {
  if (tag < 1 || tag > static_cast<int>(std::size(kOperandTags))) {
    throw TorvaneError(kErrSubscriptOutOfRange, "tag " + std::to_string(tag));
  }
  return kOperandTags[tag - 1];
}

std::string MakeCodeString(int tag, std::size_t id) {
  std::string code;
  AppendCodeString(tag, id, code);
  return code;
}

void AppendCodeString(int tag, std::size_t id, std::string& out) {
  const OperandTag& info = OperandTagInfo(tag);
  // Tag 5 with id 194 gives 39680 + 194 = 39874, which after 3602879701896 reads
  // 360287970189639874.
  if (id <= static_cast<std::size_t>(info.highestId)) {
    out += info.prefix;
    char digits[24];
    // to_chars writes no terminating null, so the returned end marks the digits. The sum is at
    // most 99999 here.
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::size_t>(info.suffixBase) + id).ptr;
    out.append(digits, end);
    return;
  }
  // Past the highest id the suffix would gain a digit and the joined text
  // would no longer be tag * 2^56 + id; add on decimal text instead.
  const std::string base = std::string(info.prefix) + std::to_string(info.suffixBase);
  // Tag 17 with id 5088 comes here: 4912 + 5088 = 10000 has five digits, so the carry must reach
  // the prefix, giving 1224979098644780000.
  out += StrAdd(base, std::to_string(id));
}

}  // namespace torvane
