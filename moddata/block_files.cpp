#include "moddata/block_files.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

#include "support/text_files.h"

namespace torvane {

namespace {

// Thrown inside a file's reader at its first fault; caught once per file.
struct Fault {
  std::size_t at;
  std::string reason;
};

// A record field that the compiler writes as it stands in the source, so it
// may hold blanks: the reader tries it with up to this many blanks inside.
constexpr int kMaxBlanksInRawField = 8;

// Cuts "-60.000000" to "-60" and "0.100000" to "0.1" for block names.
std::string ShortFloat(std::string_view f) {
  const std::size_t dot = f.find('.');
  if (dot == std::string_view::npos) return std::string(f);
  std::size_t end = f.size();
  while (end > dot + 1 && f[end - 1] == '0') --end;
  if (end == dot + 1) end = dot;
  return std::string(f.substr(0, end));
}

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
  if (from.empty()) return std::string(to) + std::string(id);
  return std::string(id);
}

// Reads one file by the compiler's layout, token by token, and collects its
// blocks. Every read checks the byte it stands on, so a fault is found where
// it is, never past the end.
class LayoutReader {
 public:
  LayoutReader(std::string_view fileName, std::string_view text, std::vector<OperationBlock>& blocks)
      : file_(fileName), text_(text), blocks_(blocks) {}

  // Line ends are those of the first line; every other one must match.
  void CheckLineEnds() {
    const std::size_t lf = text_.find('\n');
    crlf_ = lf != std::string_view::npos && lf > 0 && text_[lf - 1] == '\r';
    for (std::size_t i = 0; i < text_.size(); ++i) {
      const char c = text_[i];
      if (crlf_) {
        if (c == '\r' && (i + 1 >= text_.size() || text_[i + 1] != '\n')) Fail("a carriage return without a line feed", i);
        if (c == '\n' && (i == 0 || text_[i - 1] != '\r')) Fail("a line feed without a carriage return (the file's lines end in CR LF)", i);
      } else if (c == '\r') {
        Fail("a carriage return (the file's lines end in LF alone)", i);
      }
    }
  }

  [[noreturn]] void Fail(std::string_view what, std::size_t at) const { throw Fault{at, std::string(what)}; }

  // "expected X, found Y" at the current byte.
  [[noreturn]] void Expected(std::string_view what) const {
    std::string reason = "expected ";
    reason += what;
    reason += ", found ";
    if (pos_ >= text_.size()) {
      reason += "the end of the file";
    } else if (AtLineEnd()) {
      reason += "the line end";
    } else if (text_[pos_] == ' ') {
      reason += "a blank";
    } else {
      std::size_t end = pos_;
      while (end < text_.size() && end - pos_ < 24 && !IsStop(text_[end])) ++end;
      reason += '"';
      reason += text_.substr(pos_, end - pos_);
      reason += '"';
    }
    Fail(reason, pos_);
  }

  bool AtEnd() const { return pos_ >= text_.size(); }
  bool AtLineEnd() const { return pos_ < text_.size() && (text_[pos_] == '\r' || text_[pos_] == '\n'); }
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  std::size_t pos() const { return pos_; }
  char Before() const { return pos_ > 0 ? text_[pos_ - 1] : '\0'; }
  std::string_view Slice(std::size_t from, std::size_t to) const { return text_.substr(from, to - from); }
  void Seek(std::size_t pos) { pos_ = pos; }

  void Literal(std::string_view s) {
    if (text_.substr(pos_, s.size()) != s) Expected("\"" + std::string(s) + "\"");
    pos_ += s.size();
  }

  void Space() {
    if (Peek() != ' ') Expected("a blank");
    ++pos_;
  }

  void Newline() {
    if (!AtLineEnd()) Expected("the line end");
    pos_ += crlf_ ? 2 : 1;
    ++line_;
  }

  void EndOfFile() {
    if (!AtEnd()) Expected("the end of the file");
  }

  // A %d number: "-"? then "0" or digits without a leading zero.
  std::string_view Int(std::string_view what, bool allowMinus = true) {
    const std::size_t start = pos_;
    if (!SkipInt(allowMinus)) FailInt(what, start, allowMinus);
    return text_.substr(start, pos_ - start);
  }

  // Int without building its name unless it fails: the hot path of blocks.
  template <typename Name>
  void IntNamed(const Name& what, bool allowMinus) {
    const std::size_t start = pos_;
    if (!SkipInt(allowMinus)) FailInt(what(), start, allowMinus);
  }

  // A count: a %d number that is not negative. Counts past 10^9 cannot be
  // met by any file a reader could hold; they are refused before they are
  // looped over.
  std::size_t Count(std::string_view what) {
    const std::size_t start = pos_;
    const std::string_view digits = Int(what, false);
    if (digits.size() > 9) Fail(std::string(what) + " too large", start);
    std::size_t n = 0;
    for (char c : digits) n = n * 10 + static_cast<std::size_t>(c - '0');
    return n;
  }

  // A %f number: "-"? digits "." six digits.
  std::string_view Float(std::string_view what) {
    const std::size_t start = pos_;
    std::size_t p = pos_;
    if (p < text_.size() && text_[p] == '-') ++p;
    const std::size_t digits = p;
    while (p < text_.size() && text_[p] >= '0' && text_[p] <= '9') ++p;
    bool ok = p > digits && p < text_.size() && text_[p] == '.';
    if (ok) {
      const std::size_t fraction = ++p;
      while (p < text_.size() && text_[p] >= '0' && text_[p] <= '9') ++p;
      ok = p - fraction == 6 && (p >= text_.size() || IsStop(text_[p]));
    }
    if (!ok) Expected(std::string(what) + " (a number with six decimals)");
    pos_ = p;
    return text_.substr(start, p - start);
  }

  // A field without blanks, up to the next blank or line end; `mayBeEmpty`
  // for texts the compiler may leave empty.
  std::string_view Word(std::string_view what, bool mayBeEmpty = false) {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !IsStop(text_[pos_])) ++pos_;
    if (pos_ == start && !mayBeEmpty) Expected(what);
    return text_.substr(start, pos_ - start);
  }

  // A field written as it stands in the source, which may hold blanks: the
  // first reading of it, with 0, 1, … blanks inside, after which `rest`
  // reads without a fault. The fault of the reading without blanks is the
  // one reported.
  std::string_view RawField(std::string_view what, const std::function<void()>& rest) {
    const std::size_t start = pos_, line = line_, blocks = blocks_.size();
    std::optional<Fault> first;
    for (int blanks = 0; blanks <= kMaxBlanksInRawField; ++blanks) {
      pos_ = start;
      line_ = line;
      blocks_.resize(blocks);
      Word(what);
      bool ok = true;
      for (int b = 0; b < blanks && ok; ++b) {
        if (Peek() != ' ') {
          ok = false;
          break;
        }
        ++pos_;
        Word(what, true);
      }
      if (!ok) break;
      const std::size_t fieldEnd = pos_;
      try {
        rest();
        return text_.substr(start, fieldEnd - start);
      } catch (const Fault& f) {
        if (!first) first = f;
      }
    }
    if (!first) {
      pos_ = start;
      Word(what);  // throws: the field is missing
      Expected(what);
    }
    throw *first;
  }

  // The compiler's block: a blank, the count, then per operation the opcode,
  // the argument count and the arguments, each followed by a blank.
  void Block(std::string name) {
    Space();
    OperationBlock block;
    block.begin = pos_;
    block.line = line_;
    const std::size_t count = Count("the block's operation count");
    Space();
    for (std::size_t i = 0; i < count; ++i) {
      if (Peek() < '0' || Peek() > '9') {
        Expected("operation " + std::to_string(i + 1) + " of the " + std::to_string(count) +
                 " the block's count gives");
      }
      Int("an opcode", false);
      Space();
      const std::size_t args = Count("an argument count");
      Space();
      for (std::size_t a = 0; a < args; ++a) {
        IntNamed([&] { return "argument " + std::to_string(a + 1) + " of the " + std::to_string(args) +
                              " the operation's count gives"; }, true);
        Space();
      }
    }
    block.end = pos_;
    block.operations = count;
    block.name = std::move(name);
    blocks_.push_back(std::move(block));
  }

  // A trigger list: the count, a line end, a line per trigger (the event
  // code, a blank, the block) and an empty line.
  void TriggerList(const std::string& owner) {
    const std::size_t count = Count("the trigger count");
    Newline();
    for (std::size_t t = 0; t < count; ++t) {
      const std::string_view event = Float("the trigger's event code");
      Space();
      Block(owner + "/trigger " + std::to_string(t) + " (" + ShortFloat(event) + ")");
      Newline();
    }
    Newline();
  }

  // The end of the current line.
  std::size_t LineEnd() const {
    std::size_t p = pos_;
    while (p < text_.size() && text_[p] != '\r' && text_[p] != '\n') ++p;
    return p;
  }

  std::size_t LineOf(std::size_t at) const {
    return 1 + static_cast<std::size_t>(std::count(text_.begin(), text_.begin() + std::min(at, text_.size()), '\n'));
  }

  std::string Prefix() const { return std::string(file_) + "/"; }

  // Names a block read before the name was known.
  void NameLastBlock(std::size_t fromEnd, std::string name) { blocks_[blocks_.size() - 1 - fromEnd].name = std::move(name); }

 private:
  static bool IsStop(char c) { return c == ' ' || c == '\r' || c == '\n'; }

  bool SkipInt(bool allowMinus) {
    std::size_t p = pos_;
    if (allowMinus && p < text_.size() && text_[p] == '-') ++p;
    const std::size_t digits = p;
    while (p < text_.size() && text_[p] >= '0' && text_[p] <= '9') ++p;
    if (p == digits || (p < text_.size() && !IsStop(text_[p]))) return false;
    if (text_[digits] == '0' && p - digits > 1) return false;
    if (digits > pos_ && p - digits == 1 && text_[digits] == '0') return false;
    pos_ = p;
    return true;
  }

  [[noreturn]] void FailInt(std::string_view what, std::size_t start, bool allowMinus) {
    pos_ = start;
    std::size_t p = start;
    if (p < text_.size() && text_[p] == '-') ++p;
    const std::size_t digits = p;
    while (p < text_.size() && text_[p] >= '0' && text_[p] <= '9') ++p;
    if (p > digits && (p >= text_.size() || IsStop(text_[p]))) {
      if (text_[start] == '-' && !allowMinus) Fail(std::string(what) + " below zero", start);
      if (text_[digits] == '0' && p - digits > 1) Fail(std::string(what) + " with a leading zero", start);
      Fail(std::string(what) + " written -0", start);
    }
    Expected(what);
  }

  std::string_view file_;
  std::string_view text_;
  std::vector<OperationBlock>& blocks_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  bool crlf_ = true;
};

using Reader = LayoutReader;

void ReadScripts(Reader& r) {
  r.Literal("scriptsfile version 1");
  r.Newline();
  const std::size_t count = r.Count("the script count");
  r.Newline();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view name = r.Word("a script name");
    r.Space();
    // "-1" as a rule; a script given as a number is written as a float.
    const std::size_t at = r.pos();
    if (r.Slice(at, r.LineEnd()) == "-1") {
      r.Seek(at + 2);
    } else {
      r.Float("\"-1\" or a number");
    }
    r.Newline();
    r.Block(r.Prefix() + Indexed("script_" + std::string(name), i));
    r.Newline();
  }
  r.EndOfFile();
}

void ReadSimpleTriggers(Reader& r) {
  r.Literal("simple_triggers_file version 1");
  r.Newline();
  const std::size_t count = r.Count("the trigger count");
  r.Newline();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view interval = r.Float("the trigger's interval");
    r.Space();
    r.Block(r.Prefix() + Indexed("trigger", i) + " (" + ShortFloat(interval) + ")");
    r.Newline();
  }
  r.EndOfFile();
}

// Three intervals and two blocks, as triggers.txt and each mission template
// write a trigger; `name` is the trigger's name without its block part.
void ReadTrigger(Reader& r, const std::string& name) {
  for (const char* what : {"the check interval", "the delay interval", "the rearm interval"}) {
    r.Float(what);
    r.Space();
  }
  r.Block(name + "/conditions");
  r.Block(name + "/consequences");
  r.Newline();
}

void ReadTriggers(Reader& r) {
  r.Literal("triggersfile version 1");
  r.Newline();
  const std::size_t count = r.Count("the trigger count");
  r.Newline();
  for (std::size_t i = 0; i < count; ++i) {
    // The intervals name the trigger; read them ahead, then the whole line.
    const std::size_t start = r.pos();
    std::string intervals;
    for (int k = 0; k < 3; ++k) {
      if (k) intervals += ", ";
      intervals += ShortFloat(r.Float("an interval"));
      r.Space();
    }
    r.Seek(start);
    ReadTrigger(r, r.Prefix() + Indexed("trigger", i) + " (" + intervals + ")");
  }
  r.EndOfFile();
}

void ReadMissionTemplates(Reader& r) {
  r.Literal("missionsfile version 1");
  r.Newline();
  r.Space();
  const std::size_t count = r.Count("the template count");
  r.Newline();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string owner = r.Prefix() + Indexed(Renamed(r.Word("a template id"), "mst_", "mt_"), i);
    r.Space();
    r.Word("the template name");
    r.Space();
    r.Int("the template flags");
    r.Space();
    r.Space();
    r.Int("the template type");
    r.Newline();
    r.Word("the description", true);
    r.Space();
    r.Newline();
    r.Newline();
    const std::size_t groups = r.Count("the group count");
    r.Space();
    for (std::size_t g = 0; g < groups; ++g) {
      for (const char* what : {"the entry point", "the spawn flags", "the alter flags", "the AI flags",
                               "the troop count"}) {
        r.Int(what);
        r.Space();
      }
      const std::size_t items = r.Count("the item override count");
      r.Space();
      r.Space();
      for (std::size_t k = 0; k < items; ++k) {
        r.Int("an item override");
        r.Space();
      }
      r.Newline();
    }
    const std::size_t triggers = r.Count("the trigger count");
    r.Newline();
    for (std::size_t t = 0; t < triggers; ++t) ReadTrigger(r, owner + "/trigger " + std::to_string(t));
    r.Newline();
    r.Newline();
  }
  r.EndOfFile();
}

void ReadMenus(Reader& r) {
  r.Literal("menusfile version 1");
  r.Newline();
  r.Space();
  const std::size_t count = r.Count("the menu count");
  r.Newline();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string owner = r.Prefix() + Indexed(Renamed(r.Word("a menu id"), "menu_", "mnu_"), i);
    r.Space();
    r.Int("the menu flags");
    r.Space();
    r.Word("the menu text", true);  // an empty text leaves two blanks
    r.Space();
    std::size_t options = 0;
    r.RawField("the menu mesh", [&] {
      r.Block(owner);
      options = r.Count("the option count");
      r.Newline();
    });
    for (std::size_t o = 0; o < options; ++o) {
      r.Space();
      const std::string option = owner + "/option " + std::to_string(o) + " " + std::string(r.Word("an option id"));
      r.Space();
      r.Block(option + "/conditions");
      r.Space();
      r.Word("the option text", true);
      r.Space();
      r.Block(option + "/consequences");
      r.Space();
      r.Word("the door name");
      r.Space();
    }
    r.Newline();
  }
  r.EndOfFile();
}

void ReadConversation(Reader& r, const std::vector<std::string>& states) {
  r.Literal("dialogsfile version 2");
  r.Newline();
  const std::size_t count = r.Count("the dialog line count");
  r.Newline();
  auto state = [&](std::size_t n) { return n < states.size() ? states[n] : std::to_string(n); };
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view id = r.Word("a dialog id");
    r.Space();
    r.Int("the speaker");
    r.Space();
    const std::size_t in = r.Count("the input state");
    r.Space();
    r.Block({});  // named once the output state is read
    if (r.Peek() == ' ') r.Space();  // an empty text: a blank before NO_TEXT
    r.Word("the dialog text");
    r.Space();
    r.Space();
    const std::size_t out = r.Count("the output state");
    const std::string name =
        r.Prefix() + Indexed("dialog", i) + " " + std::string(id) + " (" + state(in) + " → " + state(out) + ")";
    r.NameLastBlock(0, name + "/conditions");
    r.Space();
    r.Block(name + "/consequences");
    // The voice-over is written as it stands, so it may hold blanks; the
    // line ends with the blank after it.
    // A voice-over that began with a number would be operations the
    // consequences' count left out.
    const std::size_t voice = r.pos();
    const std::size_t lineEnd = r.LineEnd();
    if ((r.Peek() >= '0' && r.Peek() <= '9') || r.Peek() == '-') r.Expected("the voice-over");
    r.Word("the voice-over");
    r.Seek(lineEnd);
    if (lineEnd - voice < 2 || r.Before() != ' ') r.Expected("a blank after the voice-over");
    r.Newline();
  }
  r.EndOfFile();
}

void ReadPresentations(Reader& r) {
  r.Literal("presentationsfile version 1");
  r.Newline();
  r.Space();
  const std::size_t count = r.Count("the presentation count");
  r.Newline();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string owner = r.Prefix() + Indexed(r.Word("a presentation id"), i);
    r.Space();
    r.Int("the presentation flags");
    r.Space();
    r.Int("the presentation mesh");
    r.Space();
    r.TriggerList(owner);
    r.Newline();
  }
  r.EndOfFile();
}

void ReadItems(Reader& r) {
  r.Literal("itemsfile version 3");
  r.Newline();
  const std::size_t count = r.Count("the item count");
  r.Newline();
  for (std::size_t i = 0; i < count; ++i) {
    r.Space();
    const std::string owner = r.Prefix() + Indexed(r.Word("an item id"), i);
    r.Space();
    r.Word("the item name", true);
    r.Space();
    r.Word("the item's second name", true);
    r.Space();
    const std::size_t meshes = r.Count("the mesh count");
    r.Space();
    for (std::size_t m = 0; m < meshes; ++m) {
      r.Space();
      r.RawField("a mesh name", [&] {
        r.Space();
        r.Int("the mesh's modifier bits");
        r.Space();
        if (r.Peek() != ' ') r.Expected("a blank");  // before the next mesh or the flags
      });
    }
    r.Space();
    static constexpr const char* kStats[] = {
        "the item flags", "the capabilities", "the value", "the modifiers", "the weight",
        "the abundance", "the head armour", "the body armour", "the leg armour", "the difficulty",
        "the hit points", "the speed", "the missile speed", "the length", "the maximum ammunition",
        "the thrust damage", "the swing damage"};
    for (std::size_t k = 0; k < std::size(kStats); ++k) {
      if (k) r.Space();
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
    const std::size_t factions = r.Count("the faction count");
    r.Newline();
    if (factions > 0 || r.AtLineEnd()) {
      for (std::size_t f = 0; f < factions; ++f) {
        r.Space();
        r.Int("a faction");
      }
      r.Newline();
    }
    r.TriggerList(owner);
  }
  r.EndOfFile();
}

void ReadSceneProps(Reader& r) {
  r.Literal("scene_propsfile version 1");
  r.Newline();
  r.Space();
  const std::size_t count = r.Count("the scene prop count");
  r.Newline();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string owner = r.Prefix() + Indexed(r.Word("a scene prop id"), i);
    r.Space();
    r.Int("the scene prop flags");
    r.Space();
    r.Int("the hit points");
    r.Space();
    // The mesh and the physics object are written as they stand: the
    // trigger count is the line's last field.
    const std::size_t start = r.pos();
    const std::size_t lineEnd = r.LineEnd();
    const std::string_view line = r.Slice(start, lineEnd);
    const std::size_t blank = line.rfind(' ');
    if (blank == std::string_view::npos || blank == 0 || line.substr(0, blank).find(' ') == std::string_view::npos) {
      r.Expected("the mesh, the physics object and the trigger count");
    }
    r.Seek(start + blank + 1);
    r.TriggerList(owner);
    r.Newline();
  }
  r.EndOfFile();
}

void ReadMapIcons(Reader& r) {
  r.Literal("map_icons_file version 1");
  r.Newline();
  const std::size_t count = r.Count("the icon count");
  r.Newline();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string owner = r.Prefix() + Indexed(Renamed(r.Word("an icon id"), "", "icon_"), i);
    r.Space();
    r.Int("the icon flags");
    r.Space();
    // The mesh is written as it stands; the six fields after it are read
    // from the line's end: scale, sound, the offset and the trigger count.
    const std::size_t start = r.pos();
    const std::size_t lineEnd = r.LineEnd();
    const std::string_view line = r.Slice(start, lineEnd);
    std::size_t tail[6];
    std::size_t end = line.size();
    for (int k = 5; k >= 0; --k) {
      const std::size_t blank = end == 0 ? std::string_view::npos : line.rfind(' ', end - 1);
      if (blank == std::string_view::npos || blank == 0) {
        r.Expected("the mesh, scale, sound, offset and trigger count");
      }
      tail[k] = start + blank + 1;
      end = blank;
    }
    r.Seek(tail[0]);
    r.Float("the icon scale");
    r.Space();
    r.Int("the icon sound");
    r.Space();
    // The offset is three floats, or 0 0 0 when the icon gives none.
    if (r.Slice(tail[2], tail[5]) == "0 0 0 ") {
      r.Seek(tail[5]);
    } else {
      for (const char* what : {"the x offset", "the y offset", "the z offset"}) {
        r.Float(what);
        r.Space();
      }
    }
    r.TriggerList(owner);
    r.Newline();
  }
  r.EndOfFile();
}

void ReadTableaus(Reader& r) {
  const std::size_t count = r.Count("the tableau count");
  r.Newline();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string owner = r.Prefix() + Indexed(Renamed(r.Word("a tableau id"), "tab_", "tableau_"), i);
    r.Space();
    r.Int("the tableau flags");
    r.Space();
    r.RawField("the tableau material", [&] {
      for (const char* what : {"the width", "the height", "the minimum x", "the minimum y", "the maximum x",
                               "the maximum y"}) {
        r.Space();
        r.Int(what);
      }
      r.Block(owner);
      r.Newline();
    });
  }
  r.EndOfFile();
}

}  // namespace

std::string BlockFileError::Message() const {
  return file + ", line " + std::to_string(line) + ", byte " + std::to_string(byte) + ": " + reason;
}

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
  Reader r(fileName, file.bytes, file.blocks);
  try {
    r.CheckLineEnds();
    if (fileName == "scripts.txt") {
      ReadScripts(r);
    } else if (fileName == "simple_triggers.txt") {
      ReadSimpleTriggers(r);
    } else if (fileName == "triggers.txt") {
      ReadTriggers(r);
    } else if (fileName == "mission_templates.txt") {
      ReadMissionTemplates(r);
    } else if (fileName == "menus.txt") {
      ReadMenus(r);
    } else if (fileName == "conversation.txt") {
      ReadConversation(r, dialogStates);
    } else if (fileName == "presentations.txt") {
      ReadPresentations(r);
    } else if (fileName == "item_kinds1.txt") {
      ReadItems(r);
    } else if (fileName == "scene_props.txt") {
      ReadSceneProps(r);
    } else if (fileName == "map_icons.txt") {
      ReadMapIcons(r);
    } else if (fileName == "tableau_materials.txt") {
      ReadTableaus(r);
    } else {
      throw Fault{0, "no operation blocks are read from this file"};
    }
  } catch (const Fault& f) {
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
      unread.error = BlockFileError{unread.name, 0, 0, e.what()};
      module.files.push_back(std::move(unread));
      continue;
    }
    module.files.push_back(ReadBlockFile(name, std::move(bytes), module.dialogStates));
  }
  return module;
}

BlockPatch ReplaceBlock(const BlockFile& file, const OperationBlock& block, std::string_view blockText,
                        const std::vector<std::string>& dialogStates) {
  BlockPatch patch;
  std::string bytes;
  bytes.reserve(file.bytes.size() - (block.end - block.begin) + blockText.size());
  bytes.append(file.bytes, 0, block.begin);
  bytes.append(blockText);
  bytes.append(file.bytes, block.end);
  // Read the result back: the same blocks, by name, and the new one as given.
  const BlockFile back = ReadBlockFile(file.name, bytes, dialogStates);
  if (back.error) {
    patch.error = back.error;
    return patch;
  }
  bool same = back.blocks.size() == file.blocks.size();
  for (std::size_t i = 0; same && i < back.blocks.size(); ++i) same = back.blocks[i].name == file.blocks[i].name;
  const auto it = std::find_if(back.blocks.begin(), back.blocks.end(),
                               [&](const OperationBlock& b) { return b.name == block.name; });
  if (!same || it == back.blocks.end() || back.Text(*it) != blockText) {
    patch.error = BlockFileError{file.name, block.line, block.begin,
                                 "the new block does not read back as the block it replaces"};
    return patch;
  }
  patch.bytes = std::move(bytes);
  return patch;
}

}  // namespace torvane
