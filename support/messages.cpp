#include "support/messages.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace torvane {

namespace {

// Every message text of the core and the console with its English form. The
// most specific entry that matches a text wins, so the general ones at the
// end (a detail in brackets, a text after a colon) only catch what nothing
// else names.
constexpr MessageText kMessages[] = {
    // The error report and the error descriptions.
    {"出错了：{}", "Error: {}"},
    {"错误号：{}", "Error number: {}"},
    {"无效的过程调用或参数", "Invalid procedure call or argument"},
    {"溢出", "Overflow"},
    {"内存不足", "Out of memory"},
    {"下标越界", "Subscript out of range"},
    {"类型不匹配", "Type mismatch"},
    {"文件未找到", "File not found"},
    {"文件正被其他程序使用", "The file is in use by another program"},
    {"磁盘已满", "Disk full"},
    {"设备 I/O 错误", "Device I/O error"},
    {"没有权限", "Permission denied"},
    {"路径/文件访问错误", "Path/file access error"},
    {"对象变量未设置", "Object variable not set"},
    {"未知错误", "Unknown error"},
    {"{}：文件不存在", "{}: the file is missing"},
    {"{}：文件为空", "{}: the file is empty"},
    {"{} 第{}行：{}", "{}, line {}: {}"},
    {"{} 第{}行", "{}, line {}"},
    // Str10to16's message box.
    {"出错了", "Error"},
    {"函数：Str10to16", "Function: Str10to16"},  // the box's text, line by line
    {"错误代号：{}", "Error code: {}"},
    {"错误描述：{}", "Description: {}"},

    // The load.
    {"开始加载mod，请稍候……", "Loading the mod, please wait…"},
    {"成功加载操作号共{}条。", "Operation numbers loaded: {}."},
    {"成功读取模块系统文件夹的常量共{}个（跳过{}条，与内置词表不同{}个）。",
     "Module-system folder constants read: {} ({} statements skipped, {} differ from the built-in vocabulary)."},
    {"成功加载兵种数据共{}条。", "Troops loaded: {}."},
    {"成功加载物品数据共{}条。", "Items loaded: {}."},
    {"成功加载队伍数据共{}条。", "Parties loaded: {}."},
    {"成功加载队伍模板数据共{}条。", "Party templates loaded: {}."},
    {"成功加载模型素材数据共{}条。", "Meshes loaded: {}."},
    {"成功加载阵营数据共{}条。", "Factions loaded: {}."},
    {"成功加载脚本数据共{}条。", "Scripts loaded: {}."},
    {"成功加载音乐共{}条。", "Music tracks loaded: {}."},
    {"成功加载字符串共{}条。", "Strings loaded: {}."},
    {"成功加载快速字符串共{}条。", "Quick strings loaded: {}."},
    {"成功加载全局变量共{}条。", "Global variables loaded: {}."},
    {"成功加载大地图图标数据共{}条。", "Map icons loaded: {}."},
    {"成功加载场景数据共{}条。", "Scenes loaded: {}."},
    {"成功加载场景模型数据共{}条。", "Scene props loaded: {}."},
    {"成功加载tableau信息共{}条。", "Tableaus loaded: {}."},
    {"成功加载界面数据共{}条。", "Presentations loaded: {}."},
    {"成功加载任务信息共{}条。", "Quests loaded: {}."},
    {"成功加载声音数据共{}条。", "Sounds loaded: {}."},
    {"成功加载菜单数据共{}条。", "Menus loaded: {}."},
    {"成功加载战场触发器数据共{}条。", "Mission templates loaded: {}."},
    {"成功加载技能数据共{}条。", "Skills loaded: {}."},
    {"成功加载动作数据共{}条。", "Animations loaded: {}."},
    {"成功加载粒子数据共{}条。", "Particle systems loaded: {}."},
    {"正在加载MOD自定义操作号……", "Loading the MOD's custom operation numbers…"},
    {"成功加载mod自定义操作号共{}条。", "Custom operation numbers loaded: {}."},
    {"成功加载module所有数据，可以编译。", "All module data loaded, ready to compile."},
    {"有{}个名字由多条记录共用，MS码里的名字只指第一条：{}",
     "{} names are shared by several records; such a name in MS code means the first of them: {}"},
    {"所选的MOD未能记住，下次启动需重新选择：{}",
     "The chosen MOD could not be remembered; choose it again at the next start: {}"},
    {"{} 和 {}", "{} and {}"},
    {"{}、{}", "{}, {}"},
    {"{}；{}", "{}; {}"},

    // The translations.
    {"没有加载任何MOD！", "No MOD loaded!"},
    {"开始编译，请稍候……", "Compiling, please wait…"},
    {"成功编译{}条txt代码！用时{}毫秒。", "TXT code compiled! Lines: {}, time: {} ms."},
    {"成功编译{}条ms代码！用时{}毫秒。", "MS code compiled! Lines: {}, time: {} ms."},
    {"无可用TXT代码。", "No usable TXT code."},
    {"没有可编译的txt代码！", "No TXT code to compile!"},
    {"没有可编译的MS代码！", "No MS code to compile!"},
    {"没有可编译的ms代码！", "No MS code to compile!"},
    {"编译失败！{}：第{}个数据“{}”", "Compiling failed! {}: token {} “{}”"},
    {"操作码之后缺少参数个数", "no operand count after the opcode"},
    {"参数个数不是数字", "the operand count is not a number"},
    {"参数个数超过剩余的数据", "the operand count exceeds the tokens left"},
    {"操作码不是数字", "the opcode is not a number"},
    {"操作码超过3000", "the opcode is above 3000"},
    {"这段TXT码的第一个数据似乎是它的操作条数（后面正好有{}条操作）；{}就按条数读它。",
     "The first number of this TXT code seems to be its operation count (exactly {} operations follow); {} to read it as the count."},
    {"勾选“显示数字”", "tick “Count”"},
    {"加上 --count ", "add --count"},
    {"编译失败！未找到操作码：{}", "Compiling failed! Operation not found: {}"},
    {"编译失败！未找到数据：{}", "Compiling failed! Name not found: {}"},
    {"{}的记录数与模块的不同，新的{}条没有追加。",
     "{} holds another number of records than the module's; the {} new ones were not appended."},
    {"已写入{}：追加{}条。", "Written {}: {} appended."},
    {"全局变量“{}”不在模块的variables.txt中，按追加编为第{}号。",
     "The global \"{}\" is not in the module's variables.txt; numbered {} as if appended."},
    {"快速字符串“{}”不在模块的quick_strings.txt中，按追加编为{}（第{}号）。",
     "The quick string \"{}\" is not in the module's quick_strings.txt; numbered as if appended: {} (number {})."},
    {"错误行号：{}", "Error in line: {}"},
    {"请仔细检查ms代码，确保代码格式正确。", "Please check the MS code carefully and make sure it is well formed."},

    // Writing a block back.
    {"写回失败！没有这个块：{}", "Writing back failed! No such block: {}"},
    {"写回失败！不能写入MOD文件夹或其中的文件夹，请另选一个文件夹。",
     "Writing back failed! The MOD folder and the folders inside it are never written; please choose another folder."},
    {"写回失败！MOD中没有文件{}。", "Writing back failed! The MOD has no file {}."},
    {"写回失败！{}不是文件夹，请指定一个文件夹，写回的文件放在其中。",
     "Writing back failed! {} is not a folder; name a folder, and the file is written into it."},
    {"写回失败！MS代码框中已不是块{}的代码，请在代码块窗口中重新打开这个块。",
     "Writing back failed! The MS editor no longer holds the code of block {}: open that block again in the code block window."},
    {"写回块{}到{}……", "Writing block {} back to {}…"},
    {"写回失败！另一个写回仍在写入{}，请稍后再试。",
     "Writing back failed! Another write back is still writing into {}; please try again later."},
    {"写回失败！{}中的{}是另一个MOD的文件，其中没有块{}；请另选一个文件夹。",
     "Writing back failed! In {} the {} is another MOD's file, without the block {}; please choose another folder."},
    {"写回失败！代码中没有一条操作，块{}没有写入。",
     "Writing back failed! The code holds no operation; the block {} was not written."},
    {"加上 --allow-empty 可写入没有操作的空块。", "Add --allow-empty to write the block with no operation."},
    {"写回失败！{}在读取之后被其他程序改动过，没有写入；请重试。",
     "Writing back failed! {} was changed by another program after it was read, so nothing was written; please try again."},
    {"写回失败！{}", "Writing back failed! {}"},
    {"已写入{}（在此前写回的副本上）：块{}，{}条操作。", "Written to {} (on the copy written back before): block {}, {} operations."},
    {"已写入{}：块{}，{}条操作。", "Written to {}: block {}, {} operations."},

    // What a number of TXT code means, shown when the mouse rests on it.
    {"操作码", "Opcode"},
    {"操作码 {}", "Opcode {}"},
    {"操作码 {}：{}", "Opcode {}: {}"},
    {"操作码 {} = 0x{}", "Opcode {} = 0x{}"},
    {"标志：无", "Flags: none"},
    {"标志：{}", "Flags: {}"},
    {"操作 {}", "Operation {}"},
    {"操作 {}：{}", "Operation {}: {}"},
    {"载入的数据里没有它的名字", "not named in the loaded data"},
    {"名字：{}", "Name: {}"},
    {"{}（{}），编号 {}", "{} ({}), id {}"},
    {"普通数字", "plain number"},
    {"不是数字：原样照抄", "not a number: copied as it stands"},
    {"{} 的参数个数", "{}, operand count"},
    {"{} 的参数个数：{}", "{}, operand count: {}"},
    {"{} 的第{}个参数", "{}, operand {}"},
    {"操作条数：读时跳过，不作检查", "Operation count: skipped when read, not checked"},
    {"编译到这里就会停下：{}", "Compiling stops here: {}"},
    {"读不到这里：编译停在第{}个数据，{}", "Not reached: compiling stops at token {}, {}"},
    {"操作码不是整数", "the opcode is not a whole number"},
    {"操作码太长，无法解释", "the opcode is too long to explain"},
    {"操作号超过3000", "the operation number is above 3000"},
    {"参数个数不是整数", "the operand count is not a whole number"},
    {"后面没有数据了", "no tokens follow"},
    {"后面只剩{}个数据", "only {} tokens follow"},
    {"脚本：{}", "Script: {}"},
    {"槽位：{}", "Slot: {}"},
    {"对象：{}", "Object: {}"},
    {"位置寄存器：{}", "Position register: {}"},
    {"字符串寄存器：{}", "String register: {}"},
    {"界面：{}", "Presentation: {}"},
    {"颜色：{}", "Colour: {}"},
    {"场景：{}", "Scene: {}"},

    // The window's console lines.
    {"当前选择MOD：{}", "Selected MOD: {}"},
    {"MOD路径：{}", "MOD path: {}"},
    {"文件太大，未载入：{}", "File too large, not loaded: {}"},
    {"不是文本文件，未载入：{}", "Not a text file, not loaded: {}"},
    {"读取代码块失败！{}", "Reading the code blocks failed! {}"},
    // Layout faults of the block files (moddata/block_files).
    {"{} 第{}行，字节位置{}：{}", "{}, line {}, byte {}: {}"},
    {"应为{}，实为{}", "expected {}, found {}"},
    {"第{}条操作（共{}条，按块的操作数）", "operation {} of the {} the block's count gives"},
    {"第{}个参数（共{}个，按操作的参数个数）", "argument {} of the {} the operation's count gives"},
    {"{}（六位小数的数）", "{} (a number with six decimals)"},
    {"{}过大（超过9位数字）", "{} too large"},
    {"{}为负数", "{} below zero"},
    {"{}以0开头", "{} with a leading zero"},
    {"{}写成了-0", "{} written -0"},
    {"块的操作数", "the block's operation count"},
    {"操作号", "an opcode"},
    {"参数个数", "an argument count"},
    {"触发器数", "the trigger count"},
    {"触发器的事件码", "the trigger's event code"},
    {"脚本名", "a script name"},
    {"“-1”或数字", "\"-1\" or a number"},
    {"触发器的间隔", "the trigger's interval"},
    {"检查间隔", "the check interval"},
    {"延迟间隔", "the delay interval"},
    {"重置间隔", "the rearm interval"},
    {"间隔", "an interval"},
    {"模板数", "the template count"},
    {"模板ID", "a template id"},
    {"模板名", "the template name"},
    {"模板标志", "the template flags"},
    {"模板类型", "the template type"},
    {"说明文字", "the description"},
    {"组数", "the group count"},
    {"入口点", "the entry point"},
    {"生成标志", "the spawn flags"},
    {"更改标志", "the alter flags"},
    {"AI标志", "the AI flags"},
    {"兵种数", "the troop count"},
    {"物品替换数", "the item override count"},
    {"物品替换", "an item override"},
    {"菜单数", "the menu count"},
    {"菜单ID", "a menu id"},
    {"菜单标志", "the menu flags"},
    {"菜单文字", "the menu text"},
    {"菜单模型", "the menu mesh"},
    {"选项数", "the option count"},
    {"选项ID", "an option id"},
    {"选项文字", "the option text"},
    {"门名", "the door name"},
    {"对话行数", "the dialog line count"},
    {"对话ID", "a dialog id"},
    {"说话者", "the speaker"},
    {"输入状态", "the input state"},
    {"对话文字", "the dialog text"},
    {"输出状态", "the output state"},
    {"配音", "the voice-over"},
    {"配音后的空格", "a blank after the voice-over"},
    {"界面数", "the presentation count"},
    {"界面ID", "a presentation id"},
    {"界面标志", "the presentation flags"},
    {"界面模型", "the presentation mesh"},
    {"物品数", "the item count"},
    {"物品ID", "an item id"},
    {"物品名", "the item name"},
    {"物品的第二个名字", "the item's second name"},
    {"模型数", "the mesh count"},
    {"模型名", "a mesh name"},
    {"模型的修饰位", "the mesh's modifier bits"},
    {"物品标志", "the item flags"},
    {"物品能力", "the capabilities"},
    {"价值", "the value"},
    {"修饰符", "the modifiers"},
    {"重量", "the weight"},
    {"丰度", "the abundance"},
    {"头部护甲", "the head armour"},
    {"身体护甲", "the body armour"},
    {"腿部护甲", "the leg armour"},
    {"难度", "the difficulty"},
    {"生命值", "the hit points"},
    {"速度", "the speed"},
    {"飞行速度", "the missile speed"},
    {"长度", "the length"},
    {"最大弹药量", "the maximum ammunition"},
    {"刺击伤害", "the thrust damage"},
    {"挥砍伤害", "the swing damage"},
    {"阵营数", "the faction count"},
    {"阵营", "a faction"},
    {"场景物品数", "the scene prop count"},
    {"场景物品ID", "a scene prop id"},
    {"场景物品标志", "the scene prop flags"},
    {"模型、物理对象和触发器数", "the mesh, the physics object and the trigger count"},
    {"图标数", "the icon count"},
    {"图标ID", "an icon id"},
    {"图标标志", "the icon flags"},
    {"模型、比例、声音、偏移和触发器数", "the mesh, scale, sound, offset and trigger count"},
    {"图标比例", "the icon scale"},
    {"图标声音", "the icon sound"},
    {"x偏移", "the x offset"},
    {"y偏移", "the y offset"},
    {"z偏移", "the z offset"},
    {"tableau数", "the tableau count"},
    {"tableau的ID", "a tableau id"},
    {"tableau标志", "the tableau flags"},
    {"tableau材质", "the tableau material"},
    {"宽度", "the width"},
    {"高度", "the height"},
    {"最小x", "the minimum x"},
    {"最小y", "the minimum y"},
    {"最大x", "the maximum x"},
    {"最大y", "the maximum y"},
    {"空格", "a blank"},
    {"行尾", "the line end"},
    {"文件末尾", "the end of the file"},
    {"回车（CR）后没有换行（LF）", "a carriage return without a line feed"},
    {"换行（LF）前没有回车（CR）（文件的行以CR LF结尾）", "a line feed without a carriage return (the file's lines end in CR LF)"},
    {"多余的回车（CR）（文件的行只以LF结尾）", "a carriage return (the file's lines end in LF alone)"},
    {"脚本数", "the script count"},
    {"此文件不含可读取的代码块", "no operation blocks are read from this file"},
    {"新块读回后与它替换的块不同", "the new block does not read back as the block it replaces"},
    {"成功读取代码块共{}个。", "Code blocks read: {}."},
    {"代码块：{}（{}条操作）", "Code block: {} ({} operations)"},
    {"没有选择MOD！请先点“选择MOD文件夹”，选中放MOD的文件夹。",
     "No MOD selected! Press “MOD folder…” first and choose the folder that holds your MODs."},
    {"所选的文件夹本身就是一个MOD（里面有module.ini），请选择放MOD的上一级文件夹。",
     "The chosen folder is itself a MOD (it holds module.ini): choose the folder above it, the one that holds your MODs."},

    // The round trip's report of a failed way there or back, or of a token
    // that came back otherwise.
    {"TXT→MS: {}", "TXT→MS: {}"},
    {"MS→TXT: {}", "MS→TXT: {}"},
    {"局部变量按首次出现的次序重新编号", "locals are numbered afresh in the order they first occur"},
    {"{}也指{}，读回时读成了它", "{} also names {}, which it is read back as"},

    // torvane-cli's own lines.
    {"torvane-cli：没有MOD文件夹{}", "torvane-cli: no module folder {}"},
    {"torvane-cli：{}超过1 GiB，比任何代码块都大，不予编译",
     "torvane-cli: {} holds more than 1 GiB, more than any code block; not translated"},
    {"torvane-cli：{}中没有任何代码块文件（{}）", "torvane-cli: {} holds none of the block files ({})"},
    {"torvane-cli：没有块{}（blocks --list 列出所有块）", "torvane-cli: no block {} (blocks --list names them)"},
    {"torvane-cli：输出未能完整写入（磁盘满了吗？）", "torvane-cli: the output could not be written in full (is the disk full?)"},
    {"torvane-cli：输出文件中留有不完整的部分结果，未能截回",
     "torvane-cli: the output file holds part of a result that is not whole; it could not be cut back"},
    {"{}：MOD中没有此文件", "{}: not in the module"},
    {"{}：未能读取：{}", "{}: not read: {}"},
    {"{}：第{}个数据“{}”译回后成了“{}”", "{}: token {} \"{}\" came back as \"{}\""},
    {"{}：第{}个数据“{}”译回后成了“{}”（{}）", "{}: token {} \"{}\" came back as \"{}\" ({})"},
    {"{}个脚本译回后不变（共{}个）", "{} of {} scripts identical"},
    {"{}个块译回后不变（共{}个）", "{} of {} blocks identical"},
    {"{}：{}个块译回后不变（共{}个）", "{}: {} of {} blocks identical"},

    // General forms, for details the entries above do not name.
    {"{} / {}", "{} / {}"},
    {"{}（{}）", "{} ({})"},
    {"{}：{}", "{}: {}"},
    {"{}，{}", "{}, {}"},
};

constexpr std::string_view kHole = "{}";

// Whether a hole holds whole bracketed parts, so that "下标越界（a 第1行：b）"
// splits at its outer brackets rather than inside them.
bool Balanced(std::string_view text) {
  constexpr std::string_view kOpen = "（", kClose = "）";
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, kOpen.size(), kOpen) == 0) {
      ++depth;
    } else if (text.compare(i, kClose.size(), kClose) == 0 && --depth < 0) {
      return false;
    }
  }
  return depth == 0;
}

// A hole between quotation marks may be empty (a token that is empty text);
// any other holds at least one byte.
bool Quoted(std::string_view before, std::string_view after) {
  return (before.ends_with("“") && after.starts_with("”")) || (before.ends_with("\"") && after.starts_with("\""));
}

// Whether `text` has the shape of `pattern`, each hole at least one byte but
// a quoted one, every literal piece but the last taken at its first place
// after the hole before it. Fills `holes`, the number of literal bytes matched and whether
// every hole holds whole bracketed parts. The pattern is walked in place:
// this runs for every entry on every line.
bool Match(std::string_view pattern, std::string_view text, std::vector<std::string_view>& holes,
           std::size_t& literal, bool& balanced) {
  holes.clear();
  balanced = true;
  std::size_t cut = pattern.find(kHole);
  if (cut == std::string_view::npos) {
    literal = text.size();
    return text == pattern;
  }
  const std::string_view first = pattern.substr(0, cut);
  const std::string_view last = pattern.substr(pattern.rfind(kHole) + kHole.size());
  if (!text.starts_with(first) || !text.ends_with(last)) return false;
  const std::size_t end = text.size() - last.size();
  std::size_t pos = first.size();
  literal = first.size() + last.size();
  std::string_view before = first;
  for (;;) {
    pattern.remove_prefix(cut + kHole.size());
    cut = pattern.find(kHole);
    if (cut == std::string_view::npos) break;  // what is left is `last`
    const std::string_view piece = pattern.substr(0, cut);
    const std::size_t at = text.find(piece, Quoted(before, piece) ? pos : pos + 1);
    if (at == std::string_view::npos || at + piece.size() > end) return false;
    holes.push_back(text.substr(pos, at - pos));
    pos = at + piece.size();
    literal += piece.size();
    before = piece;
  }
  if (end < pos || (end == pos && !Quoted(before, last))) return false;
  holes.push_back(text.substr(pos, end - pos));
  for (std::string_view hole : holes) balanced = balanced && Balanced(hole);
  return true;
}

// How deep the parts of a message are looked up: a message, its detail, the
// detail's parts. Deeper text is data, and the bound keeps the work linear in
// the line whatever a module's names hold (a name of ten thousand "：" would
// otherwise be cut ten thousand times).
constexpr int kMaxNesting = 4;

// The forms that join the items of a list, loosest first: "a 1 和 2；b 3、4 和
// 5" is a list of two at "；", each item a list at " 和 ", its left part one
// at "、"; " / " joins whole console lines. A list is cut at every separator of its loosest kind at once, so
// its length costs no nesting and the item after a tighter separator is
// never taken for a looser list.
constexpr std::string_view kListForms[] = {"{} / {}", "{}；{}", "{} 和 {}", "{}、{}"};

const MessageText* Entry(std::string_view chinese) {
  for (const MessageText& m : kMessages) {
    if (chinese == m.chinese) return &m;
  }
  return nullptr;
}

bool IsListForm(const MessageText& m) {
  return std::find(std::begin(kListForms), std::end(kListForms), std::string_view(m.chinese)) != std::end(kListForms);
}

// The middle of a two-hole form: "{} and {}" gives " and ".
std::string_view Separator(std::string_view form) { return form.substr(kHole.size(), form.size() - 2 * kHole.size()); }

// `line` cut at every `separator` outside brackets.
std::vector<std::string_view> ListItems(std::string_view line, std::string_view separator) {
  constexpr std::string_view kOpen = "（", kClose = "）";
  std::vector<std::string_view> items;
  int depth = 0;
  std::size_t from = 0;
  for (std::size_t i = 0; i < line.size();) {
    if (line.compare(i, kOpen.size(), kOpen) == 0) {
      ++depth;
      i += kOpen.size();
    } else if (line.compare(i, kClose.size(), kClose) == 0) {
      --depth;
      i += kClose.size();
    } else if (depth == 0 && line.compare(i, separator.size(), separator) == 0) {
      items.push_back(line.substr(from, i - from));
      i += separator.size();
      from = i;
    } else {
      ++i;
    }
  }
  items.push_back(line.substr(from));
  return items;
}

std::string TranslateLine(std::string_view line, int depth);

// `line`, which matched a list form, cut at the loosest separator it holds
// outside brackets; nothing when it holds none there.
std::optional<std::string> TranslateList(std::string_view line, int depth) {
  for (std::string_view form : kListForms) {
    const std::vector<std::string_view> items = ListItems(line, Separator(form));
    if (items.size() < 2) continue;
    const std::string_view english = Separator(Entry(form)->english);
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) out.append(english);
      out.append(TranslateLine(items[i], depth + 1));
    }
    return out;
  }
  return std::nullopt;
}

std::string TranslateLine(std::string_view line, int depth) {
  if (depth > kMaxNesting) return std::string(line);
  // The most specific match among those that split at whole bracketed
  // parts; where brackets in the data leave none, the most specific of all.
  const MessageText* best = nullptr;
  std::size_t bestLiteral = 0;
  bool bestBalanced = false;
  std::vector<std::string_view> bestHoles, holes;
  for (const MessageText& m : kMessages) {
    std::size_t literal = 0;
    bool balanced = true;
    if (!Match(m.chinese, line, holes, literal, balanced)) continue;
    if (best == nullptr || balanced > bestBalanced || (balanced == bestBalanced && literal > bestLiteral)) {
      best = &m;
      bestLiteral = literal;
      bestBalanced = balanced;
      bestHoles = holes;
    }
  }
  if (best == nullptr) return std::string(line);
  if (IsListForm(*best)) {
    if (std::optional<std::string> list = TranslateList(line, depth)) return *std::move(list);
  }
  std::string out;
  std::string_view english = best->english;
  for (std::string_view hole : bestHoles) {
    const std::size_t at = english.find(kHole);
    out.append(english.substr(0, at)).append(TranslateLine(hole, depth + 1));
    english.remove_prefix(at + kHole.size());
  }
  out.append(english);
  return out;
}

bool StartsWithWord(std::string_view name, std::string_view word) {
  if (name.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(name[i])) != word[i]) return false;
  }
  return name.size() == word.size() || name[word.size()] == '_' || name[word.size()] == '-' ||
         name[word.size()] == '.' || word.size() > 2;
}

}  // namespace

std::optional<Language> ParseLanguage(std::string_view name) {
  if (StartsWithWord(name, "english") || StartsWithWord(name, "en")) return Language::kEnglish;
  if (StartsWithWord(name, "chinese") || StartsWithWord(name, "zh")) return Language::kChinese;
  return std::nullopt;
}

const char* LanguageCode(Language language) { return language == Language::kEnglish ? "en" : "zh_CN"; }

std::optional<Language> LanguageFromEnvironment() {
  const char* value = std::getenv("TORVANE_LANG");
  if (value == nullptr) return std::nullopt;
  return ParseLanguage(value);
}

std::string Translate(Language language, std::string_view text) {
  if (language == Language::kChinese) return std::string(text);
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (;;) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    const bool cr = lf != std::string_view::npos && !line.empty() && line.back() == '\r';
    if (cr) line.remove_suffix(1);
    out.append(TranslateLine(line, 0));
    if (lf == std::string_view::npos) break;
    out.append(cr ? "\r\n" : "\n");
    text.remove_prefix(lf + 1);
  }
  return out;
}

const MessageText* MessageTable(std::size_t& count) {
  count = std::size(kMessages);
  return kMessages;
}

}  // namespace torvane
