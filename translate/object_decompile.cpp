#include "translate/object_decompile.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "moddata/block_files.h"
#include "moddata/module_load.h"
#include "moddata/symbol_tables.h"
#include "moddata/vocabulary.h"
#include "support/console.h"
#include "support/errors.h"
#include "support/tick_clock.h"
#include "support/program_folder.h"
#include "support/text_files.h"
#include "translate/block_decompile.h"
#include "translate/python_source.h"
#include "translate/source_folder.h"

namespace torvane {

namespace {

// The tokens of a compiled file, cut at blanks and line ends (a tab stays
// inside its token, as the compiler keeps it in some texts), with the line
// each stands on for a refusal.
class CompiledReader {
 public:
  // Keeps views, not copies. The file name and text must outlive the reader and also the tokens it
  // hands out, which point into the same text.
  CompiledReader(std::string_view file, std::string_view text) : file_(file), text_(text) {}

  // Names the marked record's line when there is one, else the line the reader has reached. The
  // difference matters after Line(), which has already moved on to the next line when its result
  // is checked.
  [[noreturn]] void Refuse() const { RefuseAt(recordLine_ != 0 ? recordLine_ : line_); }
  [[noreturn]] void RefuseAt(int line) const {
    throw TorvaneError(kErrTypeMismatch, Msg(MessageId::kFileLine, file_, line));
  }
  int line() const { return line_; }
  // A line-wise record: refusals name the line it started on.
  void MarkRecord() { recordLine_ = line_; }
  // A record that starts at the next token: refusals name that token's line.
  void MarkNextRecord() {
    while (pos_ < text_.size() && IsSeparator(text_[pos_])) Advance();
    recordLine_ = line_;
  }

  // Skips separators, line ends included, so a record may be spread over several lines. It stops
  // on the separator after the token without consuming it: line() still gives the token's line,
  // and Line() would return what is left of that line. A text that runs out is refused, so the
  // result is never empty.
  std::string_view Token() {
    while (pos_ < text_.size() && IsSeparator(text_[pos_])) Advance();
    if (pos_ >= text_.size()) Refuse();
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !IsSeparator(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }
  // Whether only blanks stand before the current line's end.
  bool LineEnds() const {
    // Looks ahead with a position of its own and leaves the reader where it was.
    std::size_t p = pos_;
    while (p < text_.size() && (text_[p] == ' ' || text_[p] == '\r')) ++p;
    return p >= text_.size() || text_[p] == '\n';
  }
  // The rest of the current line, CR dropped; the reader moves to the next line.
  std::string_view Line() {
    if (pos_ >= text_.size()) Refuse();
    // A last line without a line end is accepted and runs to the end of the text.
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view line = text_.substr(pos_, end - pos_);
    // Jumping straight to the line end skips no LF, so letting Advance step over that one LF keeps
    // the line number right.
    pos_ = end;
    if (pos_ < text_.size()) Advance();
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }
  // The whole line must match once its CR is dropped; even a trailing blank is refused.
  void ExpectLine(std::string_view literal) {
    if (Line() != literal) Refuse();
  }
  // Gives back the token's own characters after checking them, not a parsed value, so callers can
  // copy the digits into the source or compare them as text.
  std::string_view Int() {
    const std::string_view t = Token();
    if (!IsIntegerToken(t)) Refuse();
    return t;
  }
  // For fields with one possible value: constants, the record's own index, or a repeat of a field
  // read before. The source has no place for such a field, so a different value would be lost if
  // it were not refused.
  std::string_view Literal(std::string_view literal) {
    const std::string_view t = Token();
    if (t != literal) Refuse();
    return t;
  }
  std::uint64_t Unsigned() {
    const auto v = ParseUnsigned(Token());
    if (!v) Refuse();
    return *v;
  }
  // The limit itself is excluded: UnsignedBelow(256) takes 0 to 255, and a limit of 0 refuses
  // every number. That makes it fit for checking an index against a list's size.
  std::uint64_t UnsignedBelow(std::uint64_t limit) {
    const std::uint64_t v = Unsigned();
    if (v >= limit) Refuse();
    return v;
  }
  // A record count: no module holds ten million records of one kind, and a
  // larger number would only make the decompile reserve memory for nothing.
  int Count() { return static_cast<int>(UnsignedBelow(10'000'000)); }
  std::string Float() {
    const std::string_view t = Token();
    if (!IsDecimalToken(t)) Refuse();
    return PyFloat(t);
  }
  // Like Float, but hands back the raw token, for callers that must tell "0.0" from "0.000000" or
  // compare two fields as text.
  std::string_view FloatToken() {
    const std::string_view t = Token();
    if (!IsDecimalToken(t)) Refuse();
    return t;
  }
  // An id after its prefix. `lowerCase`: the compiler writes the id through
  // its identifier step, which lower-cases and removes or replaces anything
  // but letters, digits and "_"; a raw id keeps its capitals. Either must
  // also be a name of the ID_*.py files the compiler writes and imports.
  std::string_view Id(std::string_view prefix, bool lowerCase) {
    return CheckId(Token(), prefix, lowerCase);
  }
  // Returns the id without its prefix. A token that is nothing but the prefix is refused, since no
  // name would be left.
  std::string_view CheckId(std::string_view t, std::string_view prefix, bool lowerCase) const {
    if (t.substr(0, prefix.size()) != prefix || t.size() == prefix.size()) Refuse();
    t.remove_prefix(prefix.size());
    // "=" survives the identifier step, and Native has such an id
    // ("..._temp_=_reg4"): the ID_*.py line is then a chained assignment,
    // which Python accepts while every piece is a name.
    std::size_t pieceStart = 0;
    // Runs one step past the last character, so that the end of the id closes the last piece just
    // as a "=" would.
    for (std::size_t k = 0; k <= t.size(); ++k) {
      if (k == t.size() || t[k] == '=') {
        // The first piece may start with a digit, because the prefix stands before it in the
        // ID_*.py name; a later piece stands alone there and may not. So "4b" passes, "a=4b" is
        // refused, and "a==b" is refused for its empty middle piece. The test k > pieceStart also
        // keeps the index inside the id.
        const bool digitFirst = pieceStart != 0 && k > pieceStart && t[pieceStart] >= '0' && t[pieceStart] <= '9';
        if (k == pieceStart || digitFirst) Refuse();
        pieceStart = k + 1;
        continue;
      }
      const char c = t[k];
      const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                      (!lowerCase && c >= 'A' && c <= 'Z');
      if (!ok) Refuse();
    }
    return t;
  }
  // A text the compiler writes raw or through its blank-to-underscore step:
  // any bytes, but it cannot end a statement's string.
  std::string_view Text() { return Token(); }

 private:
  static bool IsSeparator(char c) { return c == ' ' || c == '\n' || c == '\r'; }
  // The one place that counts lines. Code that moves pos_ without it, in Token and Line, passes
  // over characters that are not LF. There must be a character left at pos_.
  void Advance() {
    if (text_[pos_] == '\n') ++line_;
    ++pos_;
  }

  std::string_view file_;
  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  // 0 means that no record is marked; real lines count from 1.
  int recordLine_ = 0;
};

// The module file's opening lines: the coding line, then the imports of the
// compiler's own file of that name.
std::string Opening(std::initializer_list<const char*> imports) {
  std::string out(kSourceCodingLine);
  for (const char* i : imports) {
    out += i;
    out += '\n';
  }
  out += '\n';
  return out;
}

// A family from the embedded vocabulary; each call site keeps its own in a
// static, built on first use.
FlagFamily Family(std::initializer_list<std::string_view> names, std::uint64_t numberMask = 0) {
  return MakeFlagFamily(EmbeddedVocabulary(), std::vector<std::string_view>(names), numberMask);
}

const FlagFamily& TroopFlags() {
  static constexpr std::string_view kNames[] = {
      "tf_female", "tf_undead", "tf_hero", "tf_inactive", "tf_unkillable", "tf_allways_fall_dead",
      "tf_no_capture_alive", "tf_mounted", "tf_is_merchant", "tf_randomize_face", "tf_guarantee_boots",
      "tf_guarantee_armor", "tf_guarantee_helmet", "tf_guarantee_gloves", "tf_guarantee_horse",
      "tf_guarantee_shield", "tf_guarantee_ranged", "tf_unmoveable_in_party_window"};
  static const FlagFamily family =
      MakeFlagFamily(EmbeddedVocabulary(), std::vector<std::string_view>(std::begin(kNames), std::end(kNames)));
  return family;
}

// Shared by PartyTemplates and Parties, whose flag fields use the same names.
const FlagFamily& PartyFlags() {
  static constexpr std::string_view kNames[] = {
      "pf_disabled", "pf_is_ship", "pf_is_static", "pf_label_medium", "pf_label_large", "pf_always_visible",
      "pf_default_behavior", "pf_auto_remove_in_town", "pf_quest_party", "pf_no_label", "pf_limit_members",
      "pf_hide_defenders", "pf_show_faction", "pf_dont_attack_civilians", "pf_civilian"};
  // The low byte is the map icon's number.
  static const FlagFamily family = MakeFlagFamily(
      EmbeddedVocabulary(), std::vector<std::string_view>(std::begin(kNames), std::end(kNames)), 0xFF);
  return family;
}

// ---------------------------------------------------------------------------

std::string Strings(std::string_view file, std::string_view text, const DecompileContext&, int& records) {
  CompiledReader r(file, text);
  r.ExpectLine("stringsfile version 1");
  records = r.Count();
  // Count stops right behind its number. This takes the rest of that line, without which the first
  // record would be read as the empty remainder.
  r.Line();
  std::string out(kSourceCodingLine);
  out += "strings = [\n";
  for (int i = 0; i < records; ++i) {
    // Must come before Line(), which moves to the next line; a bad record would otherwise be
    // reported one line too low.
    r.MarkRecord();
    const std::string_view line = r.Line();
    // Cut at the first blank only: the id stands before it, and everything after it is the text,
    // further blanks included.
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) r.Refuse();
    out += "  (\"";
    out += r.CheckId(line.substr(0, blank), "str_", true);
    out += "\", ";
    AppendPyString(out, line.substr(blank + 1), true);
    out += "),\n";
  }
  out += "]\n";
  return out;
}

// A record has six fields in the file's order. The reads are spread over separate statements so
// that they happen in that order.
std::string Skills(std::string_view file, std::string_view text, const DecompileContext&, int& records) {
  CompiledReader r(file, text);
  records = r.Count();
  static const FlagFamily flags = Family({"sf_base_att_agi", "sf_base_att_int", "sf_base_att_cha", "sf_effects_party",
                                    "sf_inactive"});
  std::string out = Opening({"from header_common import *", "from header_skills import *"});
  out += "skills = [\n";
  for (int i = 0; i < records; ++i) {
    out += "  (\"";
    out += r.Id("skl_", false);
    out += "\", ";
    AppendPyString(out, r.Text(), true);
    out += ", " + WriteFlags(r.Int(), flags);
    out += ", " + std::string(r.Int()) + ", ";
    AppendPyString(out, r.Text(), true);
    out += "),\n";
  }
  out += "]\n";
  return out;
}

std::string Music(std::string_view file, std::string_view text, const DecompileContext&, int& records) {
  CompiledReader r(file, text);
  records = r.Count();
  static const FlagFamily flags = Family({"mtf_culture_all", "mtf_culture_1", "mtf_culture_2", "mtf_culture_3", "mtf_culture_4",
              "mtf_culture_5", "mtf_culture_6", "mtf_looping", "mtf_start_immediately", "mtf_persist_until_finished",
              "mtf_sit_tavern", "mtf_sit_fight", "mtf_sit_multiplayer_fight", "mtf_sit_ambushed", "mtf_sit_town",
              "mtf_sit_town_infiltrate", "mtf_sit_killed", "mtf_sit_travel", "mtf_sit_arena", "mtf_sit_siege",
              "mtf_sit_night", "mtf_sit_day", "mtf_sit_encounter_hostile", "mtf_sit_main_title",
              "mtf_sit_victorious", "mtf_sit_feast", "mtf_module_track"});
  std::string out = Opening({"from header_music import *"});
  out += "tracks = [\n";
  // Ids already given out, so that two files with the same stem do not end up as two tracks of one
  // name.
  std::unordered_map<std::string, int> used;
  for (int i = 0; i < records; ++i) {
    const std::string_view fileName = r.Text();
    const std::uint64_t first = r.Unsigned();
    // Holds the bits of both source fields together. With first 64 and both 72 the second field is
    // written as 8; with first 64 and both 8 a bit of the first is missing, so the record is
    // refused. Bits that the source had in both fields come back in the first alone, and ORed
    // together they give the same number.
    const std::uint64_t both = r.Unsigned();
    // The second field is only known ORed with the first.
    if ((both & first) != first) r.Refuse();
    // The track id is not compiled: the file's stem where it makes an id
    // (the same name the load gives the track), else its number.
    std::string id(fileName.substr(0, fileName.find('.')));
    bool ok = !id.empty();
    for (const char c : id)
      ok = ok && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    // An empty stem, a character an id cannot hold, or a stem already used falls back to the
    // position: the fourth record becomes "track_3".
    if (!ok || used.count(id) != 0) id = "track_" + std::to_string(i);
    used.emplace(id, i);
    out += "  (\"" + id + "\", ";
    AppendPyString(out, fileName);
    out += ", " + WriteFlags(std::to_string(first), flags) + ", " +
           WriteFlags(std::to_string(both & ~first), flags) + "),\n";
  }
  out += "]\n";
  return out;
}

std::string Meshes(std::string_view file, std::string_view text, const DecompileContext&, int& records) {
  CompiledReader r(file, text);
  records = r.Count();
  std::string out = Opening({"from header_meshes import *"});
  out += "meshes = [\n";
  for (int i = 0; i < records; ++i) {
    out += "  (\"";
    out += r.Id("mesh_", false);
    out += "\", " + std::string(r.Int()) + ", ";
    AppendPyString(out, r.Text(), true);
    // One read per pass, so the nine numbers keep the file's order.
    for (int k = 0; k < 9; ++k) out += ", " + r.Float();
    out += "),\n";
  }
  out += "]\n";
  return out;
}

// The file holds a list of samples first and then sounds that point into it by index. The source
// has no sample list, just file names inside each sound, so the list is read into memory and the
// indexes are replaced by names.
std::string Sounds(std::string_view file, std::string_view text, const DecompileContext&, int& records) {
  CompiledReader r(file, text);
  r.ExpectLine("soundsfile version 3");
  const int samples = r.Count();
  std::vector<std::pair<std::string_view, std::string_view>> sample(samples);  // file, flags
  for (auto& s : sample) {
    s.first = r.Text();
    s.second = r.Int();
  }
  records = r.Count();
  static const FlagFamily flags = Family(
      {"sf_priority_15", "sf_priority_14", "sf_priority_13", "sf_priority_12", "sf_priority_11", "sf_priority_10",
       "sf_priority_9", "sf_priority_8", "sf_priority_7", "sf_priority_6", "sf_priority_5", "sf_priority_4",
       "sf_priority_3", "sf_priority_2", "sf_priority_1", "sf_vol_15", "sf_vol_14", "sf_vol_13", "sf_vol_12",
       "sf_vol_11", "sf_vol_10", "sf_vol_9", "sf_vol_8", "sf_vol_7", "sf_vol_6", "sf_vol_5", "sf_vol_4", "sf_vol_3",
       "sf_vol_2", "sf_vol_1", "sf_2d", "sf_looping", "sf_start_at_random_pos", "sf_stream_from_hd",
       "sf_always_send_via_network"});
  std::string out = Opening({"from header_sounds import *"});
  out += "sounds = [\n";
  // The compiler builds the sample list itself, every distinct file in the
  // order the sounds first use it, with the flags of the first user: the
  // file's list must be that one.
  int nextSample = 0;
  // nextSample is the index that the next not yet seen file must have. Sounds that use 0, 1 and
  // then 1, 2 pass: 0 and 1 are new, 1 is a repeat, 2 is new. A first sound that uses 0, 2 is
  // refused at the 2, because sample 1 should have come first.
  for (int i = 0; i < records; ++i) {
    out += " (\"";
    out += r.Id("snd_", false);
    const std::string_view soundFlags = r.Int();
    out += "\", " + WriteFlags(soundFlags, flags) + ", [";
    const int k = static_cast<int>(r.UnsignedBelow(1'000'000));
    for (int j = 0; j < k; ++j) {
      const std::uint64_t index = r.UnsignedBelow(static_cast<std::uint64_t>(samples));
      const std::string_view extra = r.Int();
      if (index > static_cast<std::uint64_t>(nextSample)) r.Refuse();
      if (index == static_cast<std::uint64_t>(nextSample)) {
        // On its first use a sample must carry the flags of the sound that uses it, compared as
        // text, and its file must not stand earlier in the list. A rebuilt list would otherwise
        // differ from this one.
        if (sample[index].second != soundFlags) r.Refuse();
        for (int s = 0; s < nextSample; ++s) {
          if (sample[s].first == sample[index].first) r.Refuse();
        }
        ++nextSample;
      }
      if (j != 0) out += ", ";
      // A file with nothing extra is written as a bare name; any other value makes it a pair of
      // name and number.
      if (extra == "0") {
        AppendPyString(out, sample[index].first);
      } else {
        out += '[';
        AppendPyString(out, sample[index].first);
        out += ", " + std::string(extra) + "]";
      }
    }
    out += "]),\n";
  }
  // A sample that no sound uses would vanish from the source, so the list must be used up exactly.
  if (nextSample != samples) r.Refuse();
  out += "]\n";
  return out;
}

std::string Actions(std::string_view file, std::string_view text, const DecompileContext&, int& records) {
  CompiledReader r(file, text);
  records = r.Count();
  static const FlagFamily sequenceFlags = Family({"arf_make_walk_sound", "arf_make_custom_sound", "arf_two_handed_blade", "arf_lancer",
              "arf_stick_item_to_left_hand", "arf_cyclic", "arf_use_walk_progress", "arf_use_stand_progress",
              "arf_use_inv_walk_progress"},
             0xFF);
  std::string out = Opening({"from header_common import *", "from header_animations import *"});
  out += "animations = [\n";
  // The keys are views into the file's text, which outlives this map.
  std::unordered_map<std::string_view, int> names;
  for (int i = 0; i < records; ++i) {
    const std::string_view name = r.Token();
    // A name given twice compiles once: the second record would be lost.
    if (!names.emplace(name, i).second) r.Refuse();
    for (const char c : name) {
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) r.Refuse();
    }
    const std::string_view actionFlags = r.Int();
    const std::string_view master = r.Int();
    out += " [\"" + std::string(name) + "\", " + std::string(actionFlags) + ", " + std::string(master) + ",\n";
    const int sequences = static_cast<int>(r.UnsignedBelow(1'000'000));
    for (int s = 0; s < sequences; ++s) {
      out += "   [" + r.Float() + ", ";
      AppendPyString(out, r.Text());
      const std::string_view begin = r.Int();
      const std::string_view end = r.Int();
      out += ", " + std::string(begin) + ", " + std::string(end) + ", " + WriteFlags(r.Int(), sequenceFlags);
      const std::string_view pack = r.Int();
      // The elements of a braced list are evaluated left to right, so the three reads happen in
      // the file's order.
      std::string_view p[3] = {r.FloatToken(), r.FloatToken(), r.FloatToken()};
      const std::string_view blend = r.FloatToken();
      // The literal "0.0" (not "%f"'s "0.000000") says the tuple ended
      // before the position or before the blend.
      const bool noPosition = p[0] == "0.0" && p[1] == "0.0" && p[2] == "0.0";
      const bool noBlend = blend == "0.0";
      // Missing parts can only be missing from the end of the tuple. One "0.0" in the position
      // therefore demands that the whole position and the blend be "0.0" too. A position of three
      // "0.000000" is a zero the source wrote, and it is kept.
      if (p[0] == "0.0" || p[1] == "0.0" || p[2] == "0.0") {
        if (!noPosition || !noBlend) r.Refuse();
      }
      out += ", " + std::string(pack);
      if (!noPosition) {
        out += ", (" + PyFloat(p[0]) + ", " + PyFloat(p[1]) + ", " + PyFloat(p[2]) + ")";
        if (!noBlend) out += ", " + PyFloat(blend);
      }
      out += "],\n";
    }
    out += " ],\n";
  }
  out += "]\n";
  return out;
}

// The file holds a full square of relations; the source gives each pair once. The factions are all
// read before anything is written, because a relation is written by the id of a faction that comes
// later in the file.
std::string Factions(std::string_view file, std::string_view text, const DecompileContext&, int& records) {
  CompiledReader r(file, text);
  r.ExpectLine("factionsfile version 1");
  records = r.Count();
  struct Faction {
    std::string_view id, name, flags, colour;
    std::vector<std::string_view> relations;
    std::vector<std::string_view> ranks;
    int line = 0;
  };
  std::vector<Faction> factions(records);
  for (int i = 0; i < records; ++i) {
    Faction& f = factions[i];
    f.id = r.Id("fac_", true);
    // Kept for the symmetry check below, which runs when the reader is already past the record.
    f.line = r.line();
    for (int j = 0; j < i; ++j) {
      // Relations name factions by id, the last of a name winning.
      if (factions[j].id == f.id) r.Refuse();
    }
    f.name = r.Text();
    f.flags = r.Int();
    f.colour = r.Int();
    // One relation to each faction, itself included, so a row is as long as the record count.
    for (int j = 0; j < records; ++j) f.relations.push_back(r.FloatToken());
    const int ranks = static_cast<int>(r.UnsignedBelow(1'000'000));
    for (int k = 0; k < ranks; ++k) f.ranks.push_back(r.Text());
  }
  for (int i = 0; i < records; ++i) {
    for (int j = i + 1; j < records; ++j) {
      // Both directions of a pair must have the same text, as the source can state just one value
      // for them. A mismatch is reported at the line of the earlier faction's id.
      if (factions[i].relations[j] != factions[j].relations[i]) r.RefuseAt(factions[i].line);
    }
  }
  static const FlagFamily flags = Family({"ff_always_hide_label"});
  std::string out = Opening({"from header_factions import *"});
  out += "factions = [\n";
  for (int i = 0; i < records; ++i) {
    const Faction& f = factions[i];
    out += "  (\"" + std::string(f.id) + "\", ";
    AppendPyString(out, f.name, true);
    // The entry on the diagonal is the faction's relation to itself; the source keeps it as a
    // field of its own, apart from the list of pairs.
    out += ", " + WriteFlags(f.flags, flags) + ", " + PyFloat(f.relations[i]) + ", [";
    bool first = true;
    // Pairs with a later faction only. Of three factions, the first can list the second and third,
    // the second can list the third, and the third lists none.
    for (int j = i + 1; j < records; ++j) {
      // Left out by its text, not by its value: a zero written in another way would still be
      // listed.
      if (f.relations[j] == "0.000000") continue;
      if (!first) out += ", ";
      first = false;
      out += "(\"" + std::string(factions[j].id) + "\", " + PyFloat(f.relations[j]) + ")";
    }
    out += "], [";
    for (std::size_t k = 0; k < f.ranks.size(); ++k) {
      if (k != 0) out += ", ";
      AppendPyString(out, f.ranks[k], true);
    }
    // The colour was read before the relations but comes last in the source, which is why it was
    // stored.
    out += "], " + std::string(f.colour) + "),\n";
  }
  out += "]\n";
  return out;
}

// The quest id keeps its capitals, and the flags stand between the two texts in the file as in the
// source.
std::string Quests(std::string_view file, std::string_view text, const DecompileContext&, int& records) {
  CompiledReader r(file, text);
  r.ExpectLine("questsfile version 1");
  records = r.Count();
  static const FlagFamily flags = Family({"qf_show_progression", "qf_random_quest"});
  std::string out = Opening({"from header_quests import *"});
  out += "quests = [\n";
  for (int i = 0; i < records; ++i) {
    out += " (\"";
    out += r.Id("qst_", false);
    out += "\", ";
    AppendPyString(out, r.Text(), true);
    out += ", " + WriteFlags(r.Int(), flags) + ",\n  ";
    AppendPyString(out, r.Text(), true);
    out += "),\n";
  }
  out += "]\n";
  return out;
}

std::string PartyTemplates(std::string_view file, std::string_view text, const DecompileContext&, int& records) {
  CompiledReader r(file, text);
  r.ExpectLine("partytemplatesfile version 1");
  records = r.Count();
  std::string out = Opening({"from header_common import *", "from header_parties import *",
                             "from ID_troops import *", "from ID_factions import *", "from ID_map_icons import *"});
  out += "party_templates = [\n";
  for (int i = 0; i < records; ++i) {
    out += "  (\"";
    out += r.Id("pt_", true);
    out += "\", ";
    AppendPyString(out, r.Text(), true);
    out += ", " + WriteFlags(r.Int(), PartyFlags());
    for (int k = 0; k < 3; ++k) out += ", " + std::string(r.Int());
    out += ", [";
    bool ended = false;
    // A record has six slots. A used slot is a troop and three more numbers, an empty one is the
    // single token -1, so "5 1 2 0 -1 -1 -1 -1 -1" is one member and five empty slots.
    for (int slot = 0; slot < 6; ++slot) {
      const std::string_view troop = r.Int();
      if (troop == "-1") {
        ended = true;
        continue;
      }
      // The compiler writes the members first and pads after them.
      if (ended) r.Refuse();
      // Enough to place the commas: since no member may follow an empty slot, slot 0 is the first
      // member whenever there is one.
      if (slot != 0) out += ", ";
      out += "(" + std::string(troop);
      for (int k = 0; k < 3; ++k) out += ", " + std::string(r.Int());
      out += ")";
    }
    out += "]),\n";
  }
  out += "]\n";
  return out;
}

// The bearing in degrees with the fewest decimals whose radians the
// compiler writes as `radians`, or nothing.
std::optional<std::string> BearingDegrees(std::string_view radians) {
  // Tries 0 to 12 decimals, turns each candidate back into radians with six decimals, and takes
  // the first that gives the file's text. For "1.570796" the whole number 90 already fits. For
  // "0.008727" no decimals give 1, which comes back as 0.017453, and one decimal gives 0.5, which
  // fits.
  double r = 0;
  if (std::from_chars(radians.data(), radians.data() + radians.size(), r).ec != std::errc()) return std::nullopt;
  char buffer[64];
  for (int decimals = 0; decimals <= 12; ++decimals) {
    // The same shortened pi is used here and on the way back. A more exact one would shift the
    // sixth decimal of some bearings, and they would not be found.
    const auto d = std::to_chars(buffer, buffer + sizeof buffer, r * 180.0 / 3.1415926, std::chars_format::fixed,
                                 decimals);
    if (d.ec != std::errc()) return std::nullopt;
    const std::string degrees(buffer, d.ptr);
    double value = 0;
    std::from_chars(degrees.data(), degrees.data() + degrees.size(), value);
    const auto c = std::to_chars(buffer, buffer + sizeof buffer, (3.1415926 / 180.0) * value,
                                 std::chars_format::fixed, 6);
    // The comparison is on text, so a number that is not written with exactly six decimals has no
    // bearing and makes Parties refuse the file.
    if (c.ec == std::errc() && std::string_view(buffer, c.ptr - buffer) == radians) return degrees;
  }
  return std::nullopt;
}

// Much of a party record is redundant: fixed numbers, its own index twice, repeated fields. The
// source holds each value once, so the repeats are checked with Literal and then dropped.
std::string Parties(std::string_view file, std::string_view text, const DecompileContext&, int& records) {
  CompiledReader r(file, text);
  r.ExpectLine("partiesfile version 1");
  records = r.Count();
  // The count stands twice in the file, and the two must agree.
  if (r.Count() != records) r.Refuse();
  std::string out = Opening({"from header_common import *", "from header_parties import *",
                             "from ID_troops import *", "from ID_factions import *",
                             "from ID_party_templates import *", "from ID_map_icons import *"});
  out += "parties = [\n";
  for (int i = 0; i < records; ++i) {
    r.Literal("1");
    // The record's own position, counted from 0 and written twice; a file with records out of
    // order is refused here.
    r.Literal(std::to_string(i));
    r.Literal(std::to_string(i));
    out += "  (\"";
    out += r.Id("p_", true);
    out += "\", ";
    AppendPyString(out, r.Text(), true);
    out += ", " + WriteFlags(r.Int(), PartyFlags());
    for (int k = 0; k < 3; ++k) out += ", " + std::string(r.Int());
    // Written twice in the file. The first reading goes to the source and the second must repeat
    // it character for character.
    const std::string_view personality = r.Int();
    r.Literal(personality);
    out += ", " + std::string(personality) + ", " + std::string(r.Int());
    const std::string_view target = r.Int();
    r.Literal(target);
    out += ", " + std::string(target);
    // The position stands three times in the file: this first reading and the two repeats checked
    // in the loop below. The two initialisers run in order, so x is read before y.
    const std::string_view x = r.FloatToken(), y = r.FloatToken();
    for (int k = 0; k < 2; ++k) {
      r.Literal(x);
      r.Literal(y);
    }
    r.Literal("0.0");
    out += ", (" + PyFloat(x) + ", " + PyFloat(y) + "), [";
    const int members = static_cast<int>(r.UnsignedBelow(1'000'000));
    for (int m = 0; m < members; ++m) {
      if (m != 0) out += ", ";
      // A member takes four tokens in the file, troop, number, a fixed 0 and a last number, and
      // comes out as a triple without the 0.
      const std::string_view troop = r.Int();
      out += "(" + std::string(troop) + ", " + std::string(r.Int());
      r.Literal("0");
      out += ", " + std::string(r.Int()) + ")";
    }
    const std::optional<std::string> degrees = BearingDegrees(r.FloatToken());
    if (!degrees) r.Refuse();
    out += "], " + *degrees + "),\n";
  }
  out += "]\n";
  return out;
}

// The compiler's identifier step (convert_to_identifier).
std::string ToIdentifier(std::string_view s) {
  std::string out;
  for (const char c : s) {
    if (c == ',' || c == '|') continue;
    if (c == ' ' || c == '\'' || c == '`' || c == '(' || c == ')' || c == '-' || c == '\t') {
      out += '_';
    } else {
      out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
  }
  return out;
}

// Works in two passes. A passage is a scene's number but is written as that scene's name, and it
// may point to a scene further down, so the first pass reads every record and the second fills in
// the passages.
std::string Scenes(std::string_view file, std::string_view text, const DecompileContext& context, int& records) {
  CompiledReader r(file, text);
  r.ExpectLine("scenesfile version 1");
  records = r.Count();
  static const FlagFamily flags = Family({"sf_indoors", "sf_force_skybox", "sf_generate", "sf_randomize",
                                    "sf_auto_entry_points", "sf_no_horses", "sf_muddy_water"});
  struct Scene {
    std::string_view name;
    std::string text;
    std::vector<std::uint64_t> passages;
    std::vector<int> passageLines;
  };
  std::vector<Scene> scenes(records);
  std::vector<std::string_view> names;
  for (int i = 0; i < records; ++i) {
    Scene& s = scenes[i];
    const std::string_view id = r.Id("scn_", true);
    // The id is the name through the identifier step; the name keeps the
    // source's capitals, so it is what the source wrote.
    s.name = r.Text();
    if (ToIdentifier(s.name) != id) r.Refuse();
    s.text = "  (" + PyString(s.name) + ", " + WriteFlags(r.Int(), flags) + ", ";
    AppendPyString(s.text, r.Text());
    s.text += ", ";
    AppendPyString(s.text, r.Text());
    std::string f[5];
    // Read in a loop before they are used: inside one expression the order of several reads would
    // not be certain.
    for (auto& v : f) v = r.Float();
    s.text += ", (" + f[0] + ", " + f[1] + "), (" + f[2] + ", " + f[3] + "), " + f[4] + ", ";
    AppendPyString(s.text, r.Text());
    s.text += ",\n    [";
    const int passages = static_cast<int>(r.UnsignedBelow(1'000'000));
    // Not checked for range yet, since the names of later scenes are still unknown; the second
    // pass does it.
    for (int k = 0; k < passages; ++k) s.passages.push_back(r.Unsigned());
    // A marker for the second pass, which replaces its ten characters with the finished list of
    // names.
    s.text += "@PASSAGES@], [";
    const int chests = static_cast<int>(r.UnsignedBelow(1'000'000));
    for (int k = 0; k < chests; ++k) {
      // An index into the ids that ReadTroopIds took from troops.txt. If that list is empty, a
      // scene with a chest is refused.
      const std::uint64_t troop = r.UnsignedBelow(context.troopIds.size());
      // Chest troops are found by the first troop of their id.
      for (std::uint64_t t = 0; t < troop; ++t) {
        // The source would name this troop by its id, and the compiler would find the earlier
        // troop of the same id, so the chest would change its owner.
        if (context.troopIds[t] == context.troopIds[troop]) r.Refuse();
      }
      if (k != 0) s.text += ", ";
      AppendPyString(s.text, context.troopIds[troop]);
    }
    s.text += "]";
    const std::string_view outer = r.Text();
    // A "0" means that the source had no such field, so none is written.
    if (outer != "0") {
      s.text += ", ";
      AppendPyString(s.text, outer);
    }
    s.text += "),\n";
    names.push_back(s.name);
  }
  std::string out = Opening({"from header_common import *", "from header_operations import *",
                             "from header_triggers import *", "from header_scenes import *",
                             "from module_constants import *"});
  out += "scenes = [\n";
  for (int i = 0; i < records; ++i) {
    std::string passages;
    for (std::size_t k = 0; k < scenes[i].passages.size(); ++k) {
      const std::uint64_t p = scenes[i].passages[k];
      if (k != 0) passages += ", ";
      // 100000 and 0 are tested before the number is used as an index. A 0 therefore comes out as
      // the empty name and not as the name of the first scene.
      if (p == 100000) {
        passages += "\"exit\"";
      } else if (p == 0) {
        passages += "\"\"";
      } else {
        // A passage names a scene; the first scene of that name is the one found.
        bool first = p < names.size();
        for (std::uint64_t t = 0; first && t < p; ++t) first = names[t] != names[p];
        // A scene really named "exit" cannot be written as a target, since that word already
        // stands for 100000.
        if (!first || names[p] == "exit") {
          throw TorvaneError(kErrTypeMismatch, Msg(MessageId::kFileLine, file, 3 + 4 * i));
        }
        AppendPyString(passages, names[p]);
      }
    }
    std::string& t = scenes[i].text;
    t.replace(t.find("@PASSAGES@"), 10, passages);
    out += t;
  }
  out += "]\n";
  return out;
}

std::string ParticleSystems(std::string_view file, std::string_view text, const DecompileContext&, int& records) {
  CompiledReader r(file, text);
  r.ExpectLine("particle_systemsfile version 1");
  records = r.Count();
  static const FlagFamily flags = Family({"psf_billboard_drop", "psf_always_emit", "psf_global_emit_dir", "psf_emit_at_water_level",
              "psf_billboard_2d", "psf_billboard_3d", "psf_turn_to_velocity", "psf_randomize_rotation",
              "psf_randomize_size", "psf_2d_turbulance", "psf_next_effect_is_lod"});
  std::string out = Opening({"from header_particle_systems import *"});
  out += "particle_systems = [\n";
  for (int i = 0; i < records; ++i) {
    out += "    (\"";
    out += r.Id("psys_", false);
    out += "\", " + WriteFlags(r.Int(), flags) + ", ";
    AppendPyString(out, r.Text());
    out += ",\n     " + std::string(r.Int());
    for (int k = 0; k < 5; ++k) out += ", " + r.Float();
    out += ",\n    ";
    // Ten pairs, each written with a comma behind it, so the tuple simply goes on after the last
    // one.
    for (int key = 0; key < 10; ++key) {
      // Stored first because the two reads would have no certain order within one expression.
      const std::string a = r.Float();
      out += " (" + a + ", " + r.Float() + "),";
    }
    // Two triples and the randomness, read in their order.
    std::string v[7];
    for (auto& x : v) x = r.Float();
    out += "\n     (" + v[0] + ", " + v[1] + ", " + v[2] + "), (" + v[3] + ", " + v[4] + ", " + v[5] + "), " + v[6];
    // The literal "0.0" says the tuple ended before the angular speed or damping.
    const std::string_view speed = r.FloatToken();
    const std::string_view damping = r.FloatToken();
    // The speed stands before the damping in the tuple, so a damping without a speed could not be
    // written.
    if (speed == "0.0" && damping != "0.0") r.Refuse();
    if (speed != "0.0") {
      out += ", " + PyFloat(speed);
      if (damping != "0.0") out += ", " + PyFloat(damping);
    }
    out += "),\n";
  }
  out += "]\n";
  return out;
}

// The file and the source order a troop's fields differently: the image and the two upgrade
// numbers are read early and written last. The number fields are packed: the file spells out their
// parts, and the source gets one number for each group.
std::string Troops(std::string_view file, std::string_view text, const DecompileContext&, int& records) {
  CompiledReader r(file, text);
  r.ExpectLine("troopsfile version 2");
  records = r.Count();
  std::string out = Opening({"import random", "from header_common import *", "from header_items import *",
                             "from header_troops import *", "from header_skills import *",
                             "from ID_factions import *", "from ID_items import *", "from ID_scenes import *"});
  out += "troops = [\n";
  for (int i = 0; i < records; ++i) {
    out += "  [\"";
    out += r.Id("trp_", true);
    out += "\", ";
    AppendPyString(out, r.Text(), true);
    out += ", ";
    AppendPyString(out, r.Text(), true);
    const std::string_view image = r.Text();
    out += ", " + WriteFlags(r.Int(), TroopFlags());
    for (int k = 0; k < 3; ++k) out += ", " + std::string(r.Int());
    const std::string_view upgrade1 = r.Int();
    const std::string_view upgrade2 = r.Int();
    // The inventory: item and the compiler's 0, padded with "-1 0" to 64
    // pairs; the padding is dropped. The line ends the list.
    std::vector<std::string_view> items;
    // Finishes the record's first line. The inventory has no count, so its end is known by the
    // line's end alone, and LineEnds must start on the right line.
    r.Line();
    while (!r.LineEnds()) {
      items.push_back(r.Int());
      r.Literal("0");
    }
    // Padding brings a compiled list to at least 64 pairs. A shorter one did not come from the
    // compiler, while a longer one is accepted.
    if (items.size() < 64) r.Refuse();
    out += ",\n   [";
    // Drops the -1 entries at the end only. Three items and 61 pads give a count of 3; a -1
    // between two items is kept.
    std::size_t count = items.size();
    while (count > 0 && items[count - 1] == "-1") --count;
    for (std::size_t k = 0; k < count; ++k) {
      if (k != 0) out += ", ";
      out += items[k];
    }
    // Line 3: five attribute bytes.
    std::uint64_t attributes = 0;
    // The first number takes the lowest byte: "10 8 0 0 0" gives 10 + 8 * 256 = 2058. The fifth
    // byte starts at bit 32, so the sum needs the 64-bit type.
    for (int k = 0; k < 5; ++k) attributes |= r.UnsignedBelow(256) << (8 * k);
    std::vector<std::pair<std::uint64_t, int>> wp;
    // Seven fields of ten bits need 70 bits, more than one integer holds. They are kept as pairs
    // of value and bit position, and HexFromFields joins them into one number.
    for (int k = 0; k < 7; ++k) wp.emplace_back(r.UnsignedBelow(1024), 10 * k);
    std::vector<std::pair<std::uint64_t, int>> skills;
    // Six words of 32 bits, the first one lowest.
    for (int k = 0; k < 6; ++k) skills.emplace_back(r.UnsignedBelow(std::uint64_t{1} << 32), 32 * k);
    std::vector<std::pair<std::uint64_t, int>> faces[2];
    for (int f = 0; f < 2; ++f) {
      // The other way round from the skills: the first of the four words is the highest, at bit
      // 192, and the last stands at bit 0.
      for (int k = 0; k < 4; ++k) faces[f].emplace_back(r.Unsigned(), 64 * (3 - k));
    }
    out += "], " + std::to_string(attributes) + ", " + HexFromFields(wp) + ", " + HexFromFields(skills) + ",\n   " +
           HexFromFields(faces[0]) + ", " + HexFromFields(faces[1]) + ", ";
    // A 0 is written as a number, without quotes; anything else is a name.
    if (image == "0") {
      out += "0";
    } else {
      AppendPyString(out, image, true);
    }
    out += ", " + std::string(upgrade1) + ", " + std::string(upgrade2) + "],\n";
  }
  out += "]\n";
  return out;
}

// ---------------------------------------------------------------------------
// Info pages, skins and postfx: files of plain records whose every field the
// compiler writes with "%s", "%d" or "%f". Each writer also spells out the
// text the compiler will write for what it read, and the file must be that
// text: a blank, a zero or a rounding the compiler would write otherwise is
// refused at its line instead of coming back changed.

// The compiler's "%f" of the value Python reads from the source's float
// (the token itself, trailing zeros dropped); empty where no double holds it.
std::string FixedSix(std::string_view token) {
  double value = 0;
  const auto parsed = std::from_chars(token.data(), token.data() + token.size(), value);
  // The whole token must be consumed, so trailing characters or a leading "+" give an empty
  // result. The rebuilt text then lacks the number, and CheckWrittenBack refuses the file.
  if (parsed.ec != std::errc() || parsed.ptr != token.data() + token.size()) return {};
  char buffer[400];  // the largest double has 309 digits before the point
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  if (written.ec != std::errc()) return {};
  return std::string(buffer, written.ptr);
}

// The text a writer read against `written`, the compiler's text for it: the
// first line where they differ is refused. The build turns the LF of a file
// it wrote into CR LF, so the text may have either form.
void CheckWrittenBack(std::string_view file, std::string_view text, const std::string& written) {
  std::string crlf;
  std::string_view expected = written;
  // One CR LF anywhere in the text makes CR LF the expected form throughout, so a file that mixes
  // the two line ends is refused at the first line that departs from it.
  if (text.find("\r\n") != std::string_view::npos && written.find("\r\n") == std::string::npos) {
    for (const char c : written) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    expected = crlf;
  }
  if (text == expected) return;
  std::size_t at = 0;
  while (at < text.size() && at < expected.size() && text[at] == expected[at]) ++at;
  const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
  throw TorvaneError(kErrTypeMismatch, Msg(MessageId::kFileLine, file, line));
}

// What the compiler's blank-to-underscore step writes for the source's
// string, which has blanks where the compiled text has underscores.
std::string Underscored(std::string_view compiled) {
  std::string s(compiled);
  std::replace(s.begin(), s.end(), ' ', '_');
  return s;
}

std::string InfoPages(std::string_view file, std::string_view text, const DecompileContext&, int& records) {
  CompiledReader r(file, text);
  r.ExpectLine("infopagesfile version 1");
  records = r.Count();
  r.Line();
  // The compiler's text for what has been read, built up beside the source and compared with the
  // file at the end.
  std::string back = "infopagesfile version 1\n" + std::to_string(records) + "\n";
  // The compiler's file imports nothing.
  std::string out(kSourceCodingLine);
  out += "info_pages = [\n";
  for (int i = 0; i < records; ++i) {
    r.MarkRecord();
    // An empty name or text leaves two blanks together: the line is cut at
    // its first two blanks, and the text keeps any further one (then refused,
    // as the compiler would write it as "_").
    const std::string_view line = r.Line();
    const std::size_t first = line.find(' ');
    // Stays npos when there is no first blank, so the single test below catches a line with no
    // blank as well as one with a single blank.
    const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (second == std::string_view::npos) r.Refuse();
    const std::string_view id = r.CheckId(line.substr(0, first), "ip_", false);
    // Empty when the two blanks touch: "ip_a  text" gives the id "a", an empty name and the body
    // "text".
    const std::string_view name = line.substr(first + 1, second - first - 1);
    const std::string_view body = line.substr(second + 1);
    out += " (\"" + std::string(id) + "\", ";
    AppendPyString(out, name, true);
    out += ", ";
    AppendPyString(out, body, true);
    out += "),\n";
    back += "ip_" + std::string(id) + " " + Underscored(name) + " " + Underscored(body) + "\n";
  }
  out += "]\n";
  // Runs after the last record, so nothing is returned unless the whole file matches.
  CheckWrittenBack(file, text, back);
  return out;
}

// A colour as the source writes it, in hexadecimal; a negative one (or one
// past 64 bits) as its number.
std::string Colour(std::string_view token) {
  const std::optional<std::uint64_t> value = ParseUnsigned(token);
  // 0 stays a plain "0"; 16711680 becomes 0xff0000.
  if (!value || *value == 0) return std::string(token);
  char buffer[24];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, *value, 16);
  return "0x" + std::string(buffer, written.ptr);
}

// A voice's kind by its name in header_skins.py, else the number.
std::string VoiceKind(std::string_view number) {
  static const ValueNames names =
      MakeValueNames(EmbeddedVocabulary(),
                     {"voice_die", "voice_hit", "voice_grunt", "voice_grunt_long", "voice_yell", "voice_warcry",
                      "voice_victory", "voice_stun"});
  return names.NameOf(number);
}

// Builds two texts side by side: out, the Python source, and back, the file as the compiler would
// print it. A field read here has to go into both, with the compiler's exact blanks and line ends
// in back, or the final comparison refuses good files.
std::string Skins(std::string_view file, std::string_view text, const DecompileContext&, int& records) {
  CompiledReader r(file, text);
  r.ExpectLine("skins_file version 1");
  records = r.Count();
  // Of more than sixteen skins the compiler writes the first fifteen.
  if (records > 16) r.Refuse();
  static const FlagFamily flags =
      Family({"skf_use_morph_key_10", "skf_use_morph_key_20", "skf_use_morph_key_30", "skf_use_morph_key_40",
              "skf_use_morph_key_50", "skf_use_morph_key_60", "skf_use_morph_key_70"});
  std::string back = "skins_file version 1\n" + std::to_string(records) + "\n";
  std::string out = Opening({"from header_skins import *", "from ID_particle_systems import *"});
  out += "skins = [\n";
  // A list of names the compiler writes raw, one between blanks each.
  auto names = [&] {
    const int n = r.Count();
    back += " " + std::to_string(n) + " ";
    std::string list = "[";
    for (int k = 0; k < n; ++k) {
      const std::string_view name = r.Text();
      back += " " + std::string(name) + " ";
      if (k != 0) list += ", ";
      AppendPyString(list, name);
    }
    return list + "]";
  };
  for (int i = 0; i < records; ++i) {
    r.MarkNextRecord();
    const std::string_view id = r.Text();
    const std::string_view skinFlags = r.Int();
    out += "  (\n    " + PyString(id) + ", " + WriteFlags(skinFlags, flags) + ",\n    ";
    back += std::string(id) + " " + std::string(skinFlags) + "\n";
    for (int k = 0; k < 3; ++k) {  // body, calf, hand
      const std::string_view mesh = r.Text();
      out += PyString(mesh) + (k < 2 ? ", " : ",\n    ");
      back += " " + std::string(mesh);
    }
    const std::string_view head = r.Text();
    const int keys = r.Count();
    out += PyString(head) + ",\n    [";
    back += "\n " + std::string(head) + " " + std::to_string(keys) + " ";
    for (int k = 0; k < keys; ++k) {
      // Dropped here but not ignored: back gets an id built from the key's name, so an id that
      // does not belong to its name shows up in the final comparison.
      r.Text();  // the key's id, the compiler's identifier of its name
      // The four declarators are evaluated one after the other, so the reads follow the file.
      const std::string_view a = r.Int(), b = r.Int(), c = r.FloatToken(), d = r.FloatToken();
      const std::string_view name = r.Text();
      if (k != 0) out += ",\n     ";
      out += "(" + std::string(a) + ", " + std::string(b) + ", " + PyFloat(c) + ", " + PyFloat(d) + ", " +
             PyString(name, true) + ")";
      back += "skinkey_" + ToIdentifier(name) + " " + std::string(a) + " " + std::string(b) + " " + FixedSix(c) +
              " " + FixedSix(d) + " " + std::string(name) + " ";
    }
    out += "],\n    ";
    // Hair meshes: the count on a line of its own, then the names on one line.
    {
      // Read here and not through names(), because back needs other blanks and line ends for this
      // list; the beard meshes differ again.
      const int n = r.Count();
      back += "\n" + std::to_string(n) + "\n";
      out += "[";
      for (int k = 0; k < n; ++k) {
        const std::string_view mesh = r.Text();
        back += " " + std::string(mesh) + " ";
        if (k != 0) out += ", ";
        AppendPyString(out, mesh);
      }
      out += "],\n    ";
    }
    // Beard meshes: one a line.
    {
      const int n = r.Count();
      back += "\n " + std::to_string(n) + "\n";
      out += "[";
      for (int k = 0; k < n; ++k) {
        const std::string_view mesh = r.Text();
        back += "  " + std::string(mesh) + "\n";
        if (k != 0) out += ", ";
        AppendPyString(out, mesh);
      }
      out += "],\n    ";
      back += "\n";
    }
    out += names() + ",\n    ";  // hair textures
    back += "\n";
    out += names() + ",\n    [";  // beard textures
    back += "\n";
    // Face textures: the texture, its colour, the hair materials and the
    // hair colours. The materials go through the blank-to-underscore step,
    // but they name materials, whose underscores the source writes as such.
    const int faces = r.Count();
    back += " " + std::to_string(faces) + " ";
    for (int k = 0; k < faces; ++k) {
      const std::string_view texture = r.Text();
      const std::string_view colour = r.Int();
      // Both counts stand before both lists, so they are read together ahead of the two loops.
      const int materials = r.Count();
      const int colours = r.Count();
      back += " " + std::string(texture) + " " + std::string(colour) + " " + std::to_string(materials) + " " +
              std::to_string(colours) + " ";
      if (k != 0) out += ",\n     ";
      out += "(" + PyString(texture) + ", " + Colour(colour) + ", [";
      for (int m = 0; m < materials; ++m) {
        const std::string_view material = r.Text();
        back += " " + Underscored(material) + " ";
        if (m != 0) out += ", ";
        AppendPyString(out, material);
      }
      out += "]";
      // Without hair colours the face's tuple ends after the materials.
      if (colours != 0) {
        out += ", [";
        for (int c = 0; c < colours; ++c) {
          const std::string_view hair = r.Int();
          back += " " + std::string(hair) + " ";
          if (c != 0) out += ", ";
          out += Colour(hair);
        }
        out += "]";
      }
      out += ")";
    }
    back += "\n";
    out += "],\n    [";
    const int voices = r.Count();
    back += " " + std::to_string(voices) + " ";
    for (int k = 0; k < voices; ++k) {
      const std::string_view kind = r.Int();
      const std::string_view sound = r.Text();
      back += " " + std::string(kind) + " " + std::string(sound) + " ";
      if (k != 0) out += ", ";
      out += "(" + VoiceKind(kind) + ", " + PyString(sound) + ")";
    }
    back += "\n";
    const std::string_view skeleton = r.Text();
    const std::string_view scale = r.FloatToken();
    out += "],\n    " + PyString(skeleton) + ", " + PyFloat(scale);
    back += " " + std::string(skeleton) + " " + FixedSix(scale) + " ";
    // The blood particles (0 for the game's own) and the face keys'
    // constraints, each a limit, a comparison and weighted keys.
    const std::string_view blood1 = r.Int(), blood2 = r.Int();
    back += "\n" + std::string(blood1) + " " + std::string(blood2) + "\n";
    // Each constraint carries its own number of pairs, so the list is nested: a limit, a
    // comparison, a pair count, then that many weights with their keys.
    const int constraints = r.Count();
    back += std::to_string(constraints) + "\n";
    // Collected apart from out, because the blood particles go in front of it and it may not be
    // written at all.
    std::string constraintList = "[";
    for (int k = 0; k < constraints; ++k) {
      const std::string_view limit = r.FloatToken();
      const std::string_view comparison = r.Int();
      const int pairs = r.Count();
      back += "\n" + FixedSix(limit) + " " + std::string(comparison) + " " + std::to_string(pairs) + " ";
      if (k != 0) constraintList += ",\n     ";
      constraintList += "[" + PyFloat(limit) + ", " + std::string(comparison);
      for (int p = 0; p < pairs; ++p) {
        const std::string_view weight = r.FloatToken();
        const std::string_view key = r.Int();
        back += " " + FixedSix(weight) + " " + std::string(key);
        constraintList += ", (" + PyFloat(weight) + ", " + std::string(key) + ")";
      }
      constraintList += "]";
    }
    back += "\n";
    // The fields go by position. Constraints therefore bring the two blood values along even when
    // both are 0, and when there are neither constraints nor blood particles all of them are left
    // out.
    if (constraints != 0 || blood1 != "0" || blood2 != "0") {
      out += ",\n    " + std::string(blood1) + ", " + std::string(blood2);
    }
    if (constraints != 0) out += ",\n    " + constraintList + "]";
    out += ",\n  ),\n";
  }
  out += "]\n";
  CheckWrittenBack(file, text, back);
  return out;
}

// As in Skins, the source and the compiler's text grow together and the file is compared at the
// end. A number such as "0.5" is refused, since the compiler would print "0.500000".
std::string Postfx(std::string_view file, std::string_view text, const DecompileContext&, int& records) {
  CompiledReader r(file, text);
  r.ExpectLine("postfx_paramsfile version 1");
  records = r.Count();
  static const FlagFamily flags = Family({"fxf_highhdr"});
  std::string back = "postfx_paramsfile version 1\n" + std::to_string(records) + "\n";
  std::string out = Opening({"from header_postfx import *"});
  out += "postfx_params = [\n";
  for (int i = 0; i < records; ++i) {
    r.MarkNextRecord();
    const std::string_view id = r.Id("pfx_", false);
    const std::string_view fxFlags = r.Int();
    const std::string_view tonemap = r.Int();
    out += " (\"" + std::string(id) + "\", " + WriteFlags(fxFlags, flags) + ", " + std::string(tonemap);
    back += "pfx_" + std::string(id) + " " + std::string(fxFlags) + " " + std::string(tonemap);
    // Three groups of four shader parameters.
    for (int g = 0; g < 3; ++g) {
      out += ", [";
      back += " ";
      for (int k = 0; k < 4; ++k) {
        const std::string_view value = r.FloatToken();
        if (k != 0) out += ", ";
        out += PyFloat(value);
        back += " " + FixedSix(value);
      }
      out += "]";
    }
    out += "),\n";
    back += "\n";
  }
  out += "]\n";
  CheckWrittenBack(file, text, back);
  return out;
}

}  // namespace

// Collects the ids in file order, so an id's place in the result is the troop's number, which is
// how Scenes uses it. Nothing is validated: lines that do not start with "trp_" are passed over,
// and a malformed file simply gives a different list.
std::vector<std::string> ReadTroopIds(std::string_view text) {
  std::vector<std::string> ids;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    // For "trp_player Player" the blank is at 10 and the id is the 6 characters from position 4.
    // With no blank the length becomes huge, and substr cuts it to the rest of the line.
    if (line.substr(0, 4) == "trp_") ids.emplace_back(line.substr(4, line.find(' ') - 4));
    pos = end + 1;
  }
  return ids;
}

// Keeps the names up to the first line that starts with "$", one per line, and reports how many
// there were. An empty line or a name with a blank or tab inside it is refused, because the seed
// would not come back the same.
std::string DecompileVariableSeed(std::string_view text, int& records) {
  std::string seed;
  records = 0;
  std::size_t pos = 0;
  int line = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view name = text.substr(pos, end - pos);
    // Moves past the LF before the line is checked. A final LF ends the loop and does not count as
    // one more, empty line.
    pos = end + 1;
    ++line;
    if (!name.empty() && name.back() == '\r') name.remove_suffix(1);
    // Names after the first "$" line came from reads in blocks; the blocks
    // bring them back.
    if (!name.empty() && name.front() == '$') break;
    // The compiler strips the seed's lines and skips empty ones.
    const bool bad = name.empty() || name.find_first_of(" \t") != std::string_view::npos;
    if (bad) {
      const std::string file = "variables.txt";
      throw TorvaneError(kErrTypeMismatch, Msg(MessageId::kFileLine, file, line));
    }
    seed += name;
    seed += '\n';
    ++records;
  }
  return seed;
}

const std::array<ObjectDecompileRow, kObjectDecompileCount>& ObjectDecompileRows() {
  static const std::array<ObjectDecompileRow, kObjectDecompileCount> rows = {{
      {"strings.txt", "module_strings.py", Strings},
      {"skills.txt", "module_skills.py", Skills},
      {"music.txt", "module_music.py", Music},
      {"actions.txt", "module_animations.py", Actions},
      {"meshes.txt", "module_meshes.py", Meshes},
      {"sounds.txt", "module_sounds.py", Sounds},
      {"skins.txt", "module_skins.py", Skins},
      {"map_icons.txt", "module_map_icons.py", DecompileMapIcons},
      {"factions.txt", "module_factions.py", Factions},
      {"item_kinds1.txt", "module_items.py", DecompileItems},
      {"scenes.txt", "module_scenes.py", Scenes},
      {"troops.txt", "module_troops.py", Troops},
      {"particle_systems.txt", "module_particle_systems.py", ParticleSystems},
      {"scene_props.txt", "module_scene_props.py", DecompileSceneProps},
      {"tableau_materials.txt", "module_tableau_materials.py", DecompileTableauMaterials},
      {"party_templates.txt", "module_party_templates.py", PartyTemplates},
      {"parties.txt", "module_parties.py", Parties},
      {"quests.txt", "module_quests.py", Quests},
      {"info_pages.txt", "module_info_pages.py", InfoPages},
      {"scripts.txt", "module_scripts.py", DecompileScripts},
      {"mission_templates.txt", "module_mission_templates.py", DecompileMissionTemplates},
      {"simple_triggers.txt", "module_simple_triggers.py", DecompileSimpleTriggers},
      {"triggers.txt", "module_triggers.py", DecompileTriggers},
      {"conversation.txt", "module_dialogs.py", DecompileDialogs},
      {"menus.txt", "module_game_menus.py", DecompileMenus},
      {"presentations.txt", "module_presentations.py", DecompilePresentations},
      {"postfx.txt", "module_postfx.py", Postfx},
  }};
  return rows;
}

// Gathers what some converters need from other files of the module. The three parts are
// independent, and a part that cannot be read does not stop the run: the converter that needs it
// refuses its own file instead.
DecompileContext ReadDecompileContext(const std::string& moduleFolder, SymbolTables& tables) {
  DecompileContext context;
  const std::string troopsPath = JoinPath(moduleFolder, "troops.txt");
  if (IsOrdinaryFile(troopsPath)) {
    try {
      context.troopIds = ReadTroopIds(ReadFileBytes(troopsPath));
    } catch (const std::exception&) {
      // Named again when troops.txt itself is decompiled.
    }
  }
  // The blocks are written through TXT to MS, which reads the module's
  // data; its own lines would only repeat what the load of the window says.
  {
    Console quiet;
    LoadRequest request;
    request.modPath = moduleFolder + "/";
    request.programFolder = ProgramFolder();
    request.dataFolder = InstalledDataFolder(request.programFolder);
    // The context points at the caller's tables, and does so only after a successful load, so the
    // caller must keep them alive as long as the context.
    if (LoadModuleData(request, tables, quiet)) context.tables = &tables;
  }
  const std::string statesPath = JoinPath(moduleFolder, "dialog_states.txt");
  if (IsOrdinaryFile(statesPath)) {
    try {
      context.dialogStates = SplitDialogStates(ReadFileBytes(statesPath));
    } catch (const std::exception&) {
      // conversation.txt is then refused at its first state.
    }
  }
  return context;
}

// Does the work on a folder that is already open. A file that cannot be converted is counted and
// reported, and the run goes on; an absent one is just noted. The outcome is marked finished when
// the run reached its end, even if some files were refused.
DecompileOutcome DecompileObjectFiles(const std::string& moduleFolder, SourceFolder& folder, Console& console,
                                      const DecompileProgress& progress) {
  DecompileOutcome outcome;
  SymbolTables tables;
  const DecompileContext context = ReadDecompileContext(moduleFolder, tables);
  std::vector<Message> lacking, leftToUser;
  // One step for each table row and one for variables.txt.
  const int total = static_cast<int>(kObjectDecompileCount) + 1;
  int done = 0;
  auto write = [&](const std::string& name, std::string_view bytes, int records) {
    // Comes before the count, so a write that throws is not counted as written.
    folder.Write(name, bytes);
    ++outcome.written;
    console.Print(Msg(MessageId::kExportWritten, name, records), kWhite);
  };
  // False when the run is stopped.
  auto one = [&](const char* compiled, const char* source, auto&& decompile) {
    const std::string path = JoinPath(moduleFolder, compiled);
    if (!IsOrdinaryFile(path)) {
      // A missing compiled file is no refusal. Its name and that of the source file it would have
      // given are kept for one message at the end.
      lacking.emplace_back(compiled);
      leftToUser.emplace_back(source);
    } else {
      std::string text;
      int records = 0;
      try {
        text = decompile(ReadFileBytes(path), records);
      } catch (const std::exception& e) {
        ++outcome.refused;
        console.Print(Msg(MessageId::kExportNotWritten, source), kRed);
        console.ReportError(AsTorvaneError(e));
        text.clear();
        // A converter sets the count early, before it may fail on a later record. The -1 marks the
        // failure, so no empty source file is written for it.
        records = -1;
      }
      // A write that fails stops the run: the next would fail the same way.
      if (records >= 0) write(source, text, records);
    }
    ++done;
    // Without a callback the run goes on; with one, a false result stops it after the current
    // file.
    return !progress || progress(done, total);
  };
  for (const ObjectDecompileRow& row : ObjectDecompileRows()) {
    const bool goOn = one(row.compiledFile, row.sourceFile, [&](const std::string& text, int& records) {
      return row.decompile(row.compiledFile, text, context, records);
    });
    // Returns with finished still false, which makes the caller drop or report the run as stopped.
    if (!goOn) return outcome;
  }
  const bool goOn = one("variables.txt", "variables.txt", [&](const std::string& text, int& records) {
    // Comes first, so that a refused variables.txt leaves module_variables.py unwritten as well.
    // That second file always gets the same fixed content.
    std::string seed = DecompileVariableSeed(text, records);
    write("module_variables.py", kEmptyModuleVariables, 0);
    return seed;
  });
  if (!goOn) return outcome;
  if (!lacking.empty()) console.Print(Msg(MessageId::kExportNoObjectFile, JoinMessages(MessageId::kListComma, lacking),
                                   JoinMessages(MessageId::kListComma, leftToUser)),
                               kYellow);
  outcome.finished = true;
  return outcome;
}

// Wraps the run with opening and closing the output folder and prints the final message. No
// exception from the run itself leaves here: it is reported on the console and the outcome is
// unfinished.
DecompileOutcome DecompileObjectFiles(const std::string& moduleFolder, const std::string& outFolder, bool force,
                                      Console& console, const DecompileProgress& progress) {
  const std::uint32_t start = MonotonicTicks();
  std::unique_ptr<SourceFolder> folder = OpenSourceFolder(moduleFolder, outFolder, force, console);
  // An empty outcome with no message of its own, as there is no folder to finish or discard.
  if (!folder) return {};
  DecompileOutcome outcome;
  try {
    outcome = DecompileObjectFiles(moduleFolder, *folder, console, progress);
    // A stopped run is not finished, so its folder goes to the last branch below.
    if (outcome.finished) folder->Finish();
  } catch (const std::exception& e) {
    // Needed for a failure in Finish, which comes when the outcome already says finished. A
    // failure during the run leaves the outcome as it was built, with nothing counted.
    outcome.finished = false;
    console.ReportError(AsTorvaneError(e));
  }
  if (outcome.ok()) {
    console.Print(Msg(MessageId::kExportDone, outcome.written, outFolder, MonotonicTicks() - start), kGreen);
  } else if (outcome.finished) {
    // The run reached its end, but not cleanly: the count of refused files goes into the message.
    console.Print(Msg(MessageId::kExportDoneRefused, outcome.written, outFolder, outcome.refused), kRed);
  } else {
    // Asked before the reset, after which there is no folder left to ask.
    const bool inPlace = folder->inPlace();
    folder.reset();  // a staging folder goes here
    console.Print(Msg(inPlace ? MessageId::kExportStoppedInPlace : MessageId::kExportDiscarded, outFolder), kRed);
  }
  return outcome;
}

}  // namespace torvane
