#ifndef TORVANE_TRANSLATE_SAMPLE_BLOCK_H_
#define TORVANE_TRANSLATE_SAMPLE_BLOCK_H_

#include <string_view>

namespace torvane {

// The TXT block the window starts with, and the one operation the tests and
// benchmarks reach for first: troop_get_slot of local 0, troop 194 and slot
// 18, which a loaded module names (troop_get_slot,":var_0","trp_x",slot_troop_y).
// It ends with a blank, as a block copied from a compiled file does.
inline constexpr std::string_view kSampleTxtBlock = "520 3 1224979098644774912 360287970189639874 18 ";

}  // namespace torvane

#endif  // TORVANE_TRANSLATE_SAMPLE_BLOCK_H_
