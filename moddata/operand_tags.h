#ifndef TORVANE_MODDATA_OPERAND_TAGS_H_
#define TORVANE_MODDATA_OPERAND_TAGS_H_

#include <cstddef>
#include <string>

namespace torvane {

// How TXT code tells what an operand refers to: an object reference is the
// number tag * 2^56 + id, where the tag (1..25) names the kind of object and
// id is the object's zero-based index. The values are 64-bit, so they are
// built and kept as decimal text (a code string), never as integers.

struct OperandTag {
  int tag;                 // 1..25
  const char* vocabName;   // tag_register ...
  const char* kind;        // "register" ...
  const char* prefix;      // decimal prefix of tag * 2^56
  int suffixBase;          // the rest of tag * 2^56
  int highestId;           // the largest id for which prefix + (suffixBase + id) is exact
};

inline constexpr int kTagRegister = 1;
inline constexpr int kTagVariable = 2;
inline constexpr int kTagString = 3;
inline constexpr int kTagItem = 4;
inline constexpr int kTagTroop = 5;
inline constexpr int kTagFaction = 6;
inline constexpr int kTagQuest = 7;
inline constexpr int kTagPartyTpl = 8;
inline constexpr int kTagParty = 9;
inline constexpr int kTagScene = 10;
inline constexpr int kTagMissionTpl = 11;
inline constexpr int kTagMenu = 12;
inline constexpr int kTagScript = 13;
inline constexpr int kTagParticleSys = 14;
inline constexpr int kTagSceneProp = 15;
inline constexpr int kTagSound = 16;
inline constexpr int kTagLocalVariable = 17;
inline constexpr int kTagMapIcon = 18;
inline constexpr int kTagSkill = 19;
inline constexpr int kTagMesh = 20;
inline constexpr int kTagPresentation = 21;
inline constexpr int kTagQuickString = 22;
inline constexpr int kTagTrack = 23;
inline constexpr int kTagTableau = 24;
inline constexpr int kTagAnimation = 25;

// The row of tag 1..25; throws TorvaneError(kErrSubscriptOutOfRange) otherwise.
const OperandTag& OperandTagInfo(int tag);

// The code string of the object of `tag` with index `id`: the decimal text of
// tag * 2^56 + id, for any id (ids above the tag's highest id are computed
// exactly on decimal text, never by joining prefix and suffix).
std::string MakeCodeString(int tag, std::size_t id);

// The same code string appended to `out`: a load that builds one per record
// reuses one string instead of allocating each.
void AppendCodeString(int tag, std::size_t id, std::string& out);

}  // namespace torvane

#endif  // TORVANE_MODDATA_OPERAND_TAGS_H_
