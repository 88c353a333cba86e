#include "support/messages.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "support/text_util.h"

namespace torvane {

namespace {

using Id = MessageId;

// Every message of the core and the console, in the order of MessageId, with
// its Chinese and English forms. The fallback that matches a front end's
// unnamed texts reads the same table: there the most specific entry that
// matches a text wins, so the general forms at the end (a detail in
// brackets, a text after a colon) only catch what nothing else names.
constexpr MessageText kMessages[] = {
    {Id::kSpaced, "{} {}", "{} {}"},
    // The error report and the error descriptions.
    {Id::kErrorReport, "出错了：{}", "Error: {}"},
    {Id::kErrorNumber, "错误号：{}", "Error number: {}"},
    {Id::kInvalidProcedureCallOrArgument, "无效的过程调用或参数", "Invalid procedure call or argument"},
    {Id::kOverflow, "溢出", "Overflow"},
    {Id::kOutOfMemory, "内存不足", "Out of memory"},
    {Id::kSubscriptOutOfRange, "下标越界", "Subscript out of range"},
    {Id::kTypeMismatch, "类型不匹配", "Type mismatch"},
    {Id::kFileNotFound, "文件未找到", "File not found"},
    {Id::kFileInUse, "文件正被其他程序使用", "The file is in use by another program"},
    {Id::kDiskFull, "磁盘已满", "Disk full"},
    {Id::kDeviceIOError, "设备 I/O 错误", "Device I/O error"},
    {Id::kPermissionDenied, "没有权限", "Permission denied"},
    {Id::kPathAccessError, "路径/文件访问错误", "Path/file access error"},
    {Id::kObjectVariableNotSet, "对象变量未设置", "Object variable not set"},
    {Id::kUnknownError, "未知错误", "Unknown error"},
    {Id::kFileMissing, "{}：文件不存在", "{}: the file is missing"},
    {Id::kFileEmpty, "{}：文件为空", "{}: the file is empty"},
    {Id::kFileLineDetail, "{} 第{}行：{}", "{}, line {}: {}"},
    {Id::kFileLine, "{} 第{}行", "{}, line {}"},
    // Str10to16's message box.
    {Id::kErrorBoxTitle, "出错了", "Error"},
    {Id::kStr10to16Failure, "函数：Str10to16\r\n错误代号：{}\r\n错误描述：{}",
     "Function: Str10to16\r\nError code: {}\r\nDescription: {}"},

    // The load.
    {Id::kLoadStarted, "开始加载mod，请稍候……", "Loading the mod, please wait…"},
    {Id::kOperationNumbersLoaded, "成功加载操作号共{}条。", "Operation numbers loaded: {}."},
    {Id::kTroopsLoaded, "成功加载兵种数据共{}条。", "Troops loaded: {}."},
    {Id::kItemsLoaded, "成功加载物品数据共{}条。", "Items loaded: {}."},
    {Id::kPartiesLoaded, "成功加载队伍数据共{}条。", "Parties loaded: {}."},
    {Id::kPartyTemplatesLoaded, "成功加载队伍模板数据共{}条。", "Party templates loaded: {}."},
    {Id::kMeshesLoaded, "成功加载模型素材数据共{}条。", "Meshes loaded: {}."},
    {Id::kFactionsLoaded, "成功加载阵营数据共{}条。", "Factions loaded: {}."},
    {Id::kScriptsLoaded, "成功加载脚本数据共{}条。", "Scripts loaded: {}."},
    {Id::kMusicTracksLoaded, "成功加载音乐共{}条。", "Music tracks loaded: {}."},
    {Id::kStringsLoaded, "成功加载字符串共{}条。", "Strings loaded: {}."},
    {Id::kQuickStringsLoaded, "成功加载快速字符串共{}条。", "Quick strings loaded: {}."},
    {Id::kGlobalVariablesLoaded, "成功加载全局变量共{}条。", "Global variables loaded: {}."},
    {Id::kMapIconsLoaded, "成功加载大地图图标数据共{}条。", "Map icons loaded: {}."},
    {Id::kScenesLoaded, "成功加载场景数据共{}条。", "Scenes loaded: {}."},
    {Id::kScenePropsLoaded, "成功加载场景模型数据共{}条。", "Scene props loaded: {}."},
    {Id::kTableausLoaded, "成功加载tableau信息共{}条。", "Tableaus loaded: {}."},
    {Id::kPresentationsLoaded, "成功加载界面数据共{}条。", "Presentations loaded: {}."},
    {Id::kQuestsLoaded, "成功加载任务信息共{}条。", "Quests loaded: {}."},
    {Id::kSoundsLoaded, "成功加载声音数据共{}条。", "Sounds loaded: {}."},
    {Id::kMenusLoaded, "成功加载菜单数据共{}条。", "Menus loaded: {}."},
    {Id::kMissionTemplatesLoaded, "成功加载战场触发器数据共{}条。", "Mission templates loaded: {}."},
    {Id::kSkillsLoaded, "成功加载技能数据共{}条。", "Skills loaded: {}."},
    {Id::kAnimationsLoaded, "成功加载动作数据共{}条。", "Animations loaded: {}."},
    {Id::kParticleSystemsLoaded, "成功加载粒子数据共{}条。", "Particle systems loaded: {}."},
    {Id::kLoadingCustomOperations, "正在加载MOD自定义操作号……", "Loading the MOD's custom operation numbers…"},
    {Id::kCustomOperationNumbersLoaded, "成功加载mod自定义操作号共{}条。", "Custom operation numbers loaded: {}."},
    {Id::kLoadFinished, "成功加载module所有数据，可以编译。", "All module data loaded, ready to compile."},
    {Id::kSharedNames, "有{}个名字由多条记录共用，MS码里的名字只指第一条：{}",
     "{} names are shared by several records; such a name in MS code means the first of them: {}"},
    {Id::kChoiceNotRemembered, "所选的MOD未能记住，下次启动需重新选择：{}",
     "The chosen MOD could not be remembered; choose it again at the next start: {}"},
    {Id::kListAnd, "{} 和 {}", "{} and {}"},
    {Id::kListComma, "{}、{}", "{}, {}"},
    {Id::kListSemicolon, "{}；{}", "{}; {}"},

    // The translations.
    {Id::kNoModuleLoaded, "没有加载任何MOD！", "No MOD loaded!"},
    {Id::kCompileStarted, "开始编译，请稍候……", "Compiling, please wait…"},
    {Id::kTxtCompiled, "成功编译{}条txt代码！用时{}毫秒。", "TXT code compiled! Lines: {}, time: {} ms."},
    {Id::kMsCompiled, "成功编译{}条ms代码！用时{}毫秒。", "MS code compiled! Lines: {}, time: {} ms."},
    {Id::kNoUsableTXTCode, "无可用TXT代码。", "No usable TXT code."},
    {Id::kNoTxtToCompile, "没有可编译的txt代码！", "No TXT code to compile!"},
    {Id::kNoMsToCompileUpper, "没有可编译的MS代码！", "No MS code to compile!"},
    {Id::kNoMsToCompile, "没有可编译的ms代码！", "No MS code to compile!"},
    {Id::kCompileFailedAtToken, "编译失败！{}：第{}个数据“{}”", "Compiling failed! {}: token {} “{}”"},
    {Id::kNoOperandCountAfterOpcode, "操作码之后缺少参数个数", "no operand count after the opcode"},
    {Id::kOperandCountNotNumber, "参数个数不是数字", "the operand count is not a number"},
    {Id::kOperandCountExceedsTokensLeft, "参数个数超过剩余的数据", "the operand count exceeds the tokens left"},
    {Id::kOpcodeNotNumber, "操作码不是数字", "the opcode is not a number"},
    {Id::kOpcodeAbove3000, "操作码超过3000", "the opcode is above 3000"},
    {Id::kCountFirstHint, "这段TXT码的第一个数据似乎是它的操作条数（后面正好有{}条操作）；{}就按条数读它。",
     "The first number of this TXT code seems to be its operation count (exactly {} operations follow); {} to read it as the count."},
    {Id::kCountHintWindow, "勾选“显示数字”", "tick “Count”"},
    {Id::kCountHintCli, "加上 --count ", "add --count"},
    {Id::kOperationNotFound, "编译失败！未找到操作码：{}", "Compiling failed! Operation not found: {}"},
    {Id::kNameNotFound, "编译失败！未找到数据：{}", "Compiling failed! Name not found: {}"},
    {Id::kErrorLineNumber, "错误行号：{}", "Error in line: {}"},
    {Id::kCheckMsCode, "请仔细检查ms代码，确保代码格式正确。", "Please check the MS code carefully and make sure it is well formed."},

    // Writing a block back.
    {Id::kPatchNoSuchBlock, "写回失败！没有这个块：{}", "Writing back failed! No such block: {}"},
    {Id::kExportIntoModule, "导出源码失败！不能写入MOD文件夹或其中的文件夹，请另选一个文件夹。",
     "Export of the source failed: the module's folder and the folders inside it cannot be written to; choose another folder."},
    {Id::kExportNotFolder, "导出源码失败！{}不是文件夹，请指定一个文件夹，源码放在其中。",
     "Export of the source failed: {} is not a folder; give a folder to put the source in."},
    {Id::kExportNotEmpty, "导出源码失败！文件夹{}不是空的；要覆盖其中的文件，请加--force。",
     "Export of the source failed: the folder {} is not empty; add --force to overwrite its files."},
    {Id::kExportNoObjectFile, "MOD中没有{}，{}未写出，请用模块系统自己的。",
     "The module has no {}: {} is not written; use your module system's own."},
    {Id::kExportWritten, "已写出{}：{}条记录。", "Written {}: {} records."},
    {Id::kExportNotWritten, "{}未写出。", "{} is not written."},
    {Id::kPatchIntoModule, "写回失败！不能写入MOD文件夹或其中的文件夹，请另选一个文件夹。",
     "Writing back failed! The MOD folder and the folders inside it are never written; please choose another folder."},
    {Id::kPatchNoFile, "写回失败！MOD中没有文件{}。", "Writing back failed! The MOD has no file {}."},
    {Id::kPatchNotFolder, "写回失败！{}不是文件夹，请指定一个文件夹，写回的文件放在其中。",
     "Writing back failed! {} is not a folder; name a folder, and the file is written into it."},
    {Id::kPatchEditorChanged, "写回失败！MS代码框中已不是块{}的代码，请在代码块窗口中重新打开这个块。",
     "Writing back failed! The MS editor no longer holds the code of block {}: open that block again in the code block window."},
    {Id::kPatchStarted, "写回块{}到{}……", "Writing block {} back to {}…"},
    {Id::kPatchBusy, "写回失败！另一个写回仍在写入{}，请稍后再试。",
     "Writing back failed! Another write back is still writing into {}; please try again later."},
    {Id::kPatchOtherModule, "写回失败！{}中的{}是另一个MOD的文件，其中没有块{}；请另选一个文件夹。",
     "Writing back failed! In {} the {} is another MOD's file, without the block {}; please choose another folder."},
    {Id::kPatchEmpty, "写回失败！代码中没有一条操作，块{}没有写入。",
     "Writing back failed! The code holds no operation; the block {} was not written."},
    {Id::kPatchAllowEmptyHint, "加上 --allow-empty 可写入没有操作的空块。", "Add --allow-empty to write the block with no operation."},
    {Id::kPatchChangedMeanwhile, "写回失败！{}在读取之后被其他程序改动过，没有写入；请重试。",
     "Writing back failed! {} was changed by another program after it was read, so nothing was written; please try again."},
    {Id::kPatchFailed, "写回失败！{}", "Writing back failed! {}"},
    {Id::kPatchWrittenOnCopy, "已写入{}（在此前写回的副本上）：块{}，{}条操作。", "Written to {} (on the copy written back before): block {}, {} operations."},
    {Id::kPatchWritten, "已写入{}：块{}，{}条操作。", "Written to {}: block {}, {} operations."},

    // What a number of TXT code means, shown when the mouse rests on it.
    {Id::kTipOpcodeWord, "操作码", "Opcode"},
    {Id::kTipOpcode, "操作码 {}", "Opcode {}"},
    {Id::kTipOpcodeNamed, "操作码 {}：{}", "Opcode {}: {}"},
    {Id::kTipOpcodeHex, "操作码 {} = 0x{}", "Opcode {} = 0x{}"},
    {Id::kTipFlagsNone, "标志：无", "Flags: none"},
    {Id::kTipFlags, "标志：{}", "Flags: {}"},
    {Id::kTipOperation, "操作 {}", "Operation {}"},
    {Id::kTipOperationNamed, "操作 {}：{}", "Operation {}: {}"},
    {Id::kTipNotNamed, "载入的数据里没有它的名字", "not named in the loaded data"},
    {Id::kTipName, "名字：{}", "Name: {}"},
    {Id::kTipTagged, "{}（{}），编号 {}", "{} ({}), id {}"},
    {Id::kTipPlainNumber, "普通数字", "plain number"},
    {Id::kTipNotNumber, "不是数字：原样照抄", "not a number: copied as it stands"},
    {Id::kTipOperandCount, "{} 的参数个数", "{}, operand count"},
    {Id::kTipOperandCountValue, "{} 的参数个数：{}", "{}, operand count: {}"},
    {Id::kTipOperand, "{} 的第{}个参数", "{}, operand {}"},
    {Id::kTipOperationCount, "操作条数：读时跳过，不作检查", "Operation count: skipped when read, not checked"},
    {Id::kTipStopsHere, "编译到这里就会停下：{}", "Compiling stops here: {}"},
    {Id::kTipNotReached, "读不到这里：编译停在第{}个数据，{}", "Not reached: compiling stops at token {}, {}"},
    {Id::kTipOpcodeNotWhole, "操作码不是整数", "the opcode is not a whole number"},
    {Id::kTipOpcodeTooLong, "操作码太长，无法解释", "the opcode is too long to explain"},
    {Id::kTipOpcodeAbove3000, "操作号超过3000", "the operation number is above 3000"},
    {Id::kTipCountNotWhole, "参数个数不是整数", "the operand count is not a whole number"},
    {Id::kTipNoTokensFollow, "后面没有数据了", "no tokens follow"},
    {Id::kTipOnlyTokensFollow, "后面只剩{}个数据", "only {} tokens follow"},
    {Id::kTipScript, "脚本：{}", "Script: {}"},
    {Id::kTipSlot, "槽位：{}", "Slot: {}"},
    {Id::kTipObject, "对象：{}", "Object: {}"},
    {Id::kTipPositionRegister, "位置寄存器：{}", "Position register: {}"},
    {Id::kTipStringRegister, "字符串寄存器：{}", "String register: {}"},
    {Id::kTipPresentation, "界面：{}", "Presentation: {}"},
    {Id::kTipColour, "颜色：{}", "Colour: {}"},
    {Id::kTipScene, "场景：{}", "Scene: {}"},

    // The window's console lines.
    {Id::kSelectedModule, "当前选择MOD：{}", "Selected MOD: {}"},
    {Id::kModulePath, "MOD路径：{}", "MOD path: {}"},
    {Id::kFileTooLargeNotLoaded, "文件太大，未载入：{}", "File too large, not loaded: {}"},
    {Id::kNotTextFileNotLoaded, "不是文本文件，未载入：{}", "Not a text file, not loaded: {}"},
    {Id::kReadingCodeBlocksFailed, "读取代码块失败！{}", "Reading the code blocks failed! {}"},
    // Layout faults of the block files (moddata/block_files).
    {Id::kLayoutFault, "{} 第{}行，字节位置{}：{}", "{}, line {}, byte {}: {}"},
    {Id::kExpectedFound, "应为{}，实为{}", "expected {}, found {}"},
    {Id::kFieldNthOperation, "第{}条操作（共{}条，按块的操作数）", "operation {} of the {} the block's count gives"},
    {Id::kFieldNthArgument, "第{}个参数（共{}个，按操作的参数个数）", "argument {} of the {} the operation's count gives"},
    {Id::kFieldSixDecimals, "{}（六位小数的数）", "{} (a number with six decimals)"},
    {Id::kFaultTooLarge, "{}过大（超过9位数字）", "{} too large"},
    {Id::kFaultBelowZero, "{}为负数", "{} below zero"},
    {Id::kFaultLeadingZero, "{}以0开头", "{} with a leading zero"},
    {Id::kFaultMinusZero, "{}写成了-0", "{} written -0"},
    {Id::kFieldBlockOperationCount, "块的操作数", "the block's operation count"},
    {Id::kFieldOpcode, "操作号", "an opcode"},
    {Id::kFieldArgumentCount, "参数个数", "an argument count"},
    {Id::kFieldTriggerCount, "触发器数", "the trigger count"},
    {Id::kFieldTriggerEventCode, "触发器的事件码", "the trigger's event code"},
    {Id::kFieldScriptName, "脚本名", "a script name"},
    {Id::kFieldMinusOneOrNumber, "“-1”或数字", "\"-1\" or a number"},
    {Id::kFieldTriggerInterval, "触发器的间隔", "the trigger's interval"},
    {Id::kFieldCheckInterval, "检查间隔", "the check interval"},
    {Id::kFieldDelayInterval, "延迟间隔", "the delay interval"},
    {Id::kFieldRearmInterval, "重置间隔", "the rearm interval"},
    {Id::kFieldInterval, "间隔", "an interval"},
    {Id::kFieldTemplateCount, "模板数", "the template count"},
    {Id::kFieldTemplateId, "模板ID", "a template id"},
    {Id::kFieldTemplateName, "模板名", "the template name"},
    {Id::kFieldTemplateFlags, "模板标志", "the template flags"},
    {Id::kFieldTemplateType, "模板类型", "the template type"},
    {Id::kFieldDescription, "说明文字", "the description"},
    {Id::kFieldGroupCount, "组数", "the group count"},
    {Id::kFieldEntryPoint, "入口点", "the entry point"},
    {Id::kFieldSpawnFlags, "生成标志", "the spawn flags"},
    {Id::kFieldAlterFlags, "更改标志", "the alter flags"},
    {Id::kFieldAIFlags, "AI标志", "the AI flags"},
    {Id::kFieldTroopCount, "兵种数", "the troop count"},
    {Id::kFieldItemOverrideCount, "物品替换数", "the item override count"},
    {Id::kFieldItemOverride, "物品替换", "an item override"},
    {Id::kFieldMenuCount, "菜单数", "the menu count"},
    {Id::kFieldMenuId, "菜单ID", "a menu id"},
    {Id::kFieldMenuFlags, "菜单标志", "the menu flags"},
    {Id::kFieldMenuText, "菜单文字", "the menu text"},
    {Id::kFieldMenuMesh, "菜单模型", "the menu mesh"},
    {Id::kFieldOptionCount, "选项数", "the option count"},
    {Id::kFieldOptionId, "选项ID", "an option id"},
    {Id::kFieldOptionText, "选项文字", "the option text"},
    {Id::kFieldDoorName, "门名", "the door name"},
    {Id::kFieldDialogLineCount, "对话行数", "the dialog line count"},
    {Id::kFieldDialogId, "对话ID", "a dialog id"},
    {Id::kFieldSpeaker, "说话者", "the speaker"},
    {Id::kFieldInputState, "输入状态", "the input state"},
    {Id::kFieldDialogText, "对话文字", "the dialog text"},
    {Id::kFieldOutputState, "输出状态", "the output state"},
    {Id::kFieldVoiceOver, "配音", "the voice-over"},
    {Id::kFieldBlankAfterVoiceOver, "配音后的空格", "a blank after the voice-over"},
    {Id::kFieldPresentationCount, "界面数", "the presentation count"},
    {Id::kFieldPresentationId, "界面ID", "a presentation id"},
    {Id::kFieldPresentationFlags, "界面标志", "the presentation flags"},
    {Id::kFieldPresentationMesh, "界面模型", "the presentation mesh"},
    {Id::kFieldItemCount, "物品数", "the item count"},
    {Id::kFieldItemId, "物品ID", "an item id"},
    {Id::kFieldItemName, "物品名", "the item name"},
    {Id::kFieldItemSecondName, "物品的第二个名字", "the item's second name"},
    {Id::kFieldMeshCount, "模型数", "the mesh count"},
    {Id::kFieldMeshName, "模型名", "a mesh name"},
    {Id::kFieldMeshModifierBits, "模型的修饰位", "the mesh's modifier bits"},
    {Id::kFieldItemFlags, "物品标志", "the item flags"},
    {Id::kFieldCapabilities, "物品能力", "the capabilities"},
    {Id::kFieldValue, "价值", "the value"},
    {Id::kFieldModifiers, "修饰符", "the modifiers"},
    {Id::kFieldWeight, "重量", "the weight"},
    {Id::kFieldAbundance, "丰度", "the abundance"},
    {Id::kFieldHeadArmour, "头部护甲", "the head armour"},
    {Id::kFieldBodyArmour, "身体护甲", "the body armour"},
    {Id::kFieldLegArmour, "腿部护甲", "the leg armour"},
    {Id::kFieldDifficulty, "难度", "the difficulty"},
    {Id::kFieldHitPoints, "生命值", "the hit points"},
    {Id::kFieldSpeed, "速度", "the speed"},
    {Id::kFieldMissileSpeed, "飞行速度", "the missile speed"},
    {Id::kFieldLength, "长度", "the length"},
    {Id::kFieldMaximumAmmunition, "最大弹药量", "the maximum ammunition"},
    {Id::kFieldThrustDamage, "刺击伤害", "the thrust damage"},
    {Id::kFieldSwingDamage, "挥砍伤害", "the swing damage"},
    {Id::kFieldFactionCount, "阵营数", "the faction count"},
    {Id::kFieldFaction, "阵营", "a faction"},
    {Id::kFieldScenePropCount, "场景物品数", "the scene prop count"},
    {Id::kFieldScenePropId, "场景物品ID", "a scene prop id"},
    {Id::kFieldScenePropFlags, "场景物品标志", "the scene prop flags"},
    {Id::kFieldMeshPhysicsObjectTriggerCount, "模型、物理对象和触发器数", "the mesh, the physics object and the trigger count"},
    {Id::kFieldIconCount, "图标数", "the icon count"},
    {Id::kFieldIconId, "图标ID", "an icon id"},
    {Id::kFieldIconFlags, "图标标志", "the icon flags"},
    {Id::kFieldMeshScaleSoundOffsetTrigger, "模型、比例、声音、偏移和触发器数", "the mesh, scale, sound, offset and trigger count"},
    {Id::kFieldIconScale, "图标比例", "the icon scale"},
    {Id::kFieldIconSound, "图标声音", "the icon sound"},
    {Id::kFieldXOffset, "x偏移", "the x offset"},
    {Id::kFieldYOffset, "y偏移", "the y offset"},
    {Id::kFieldZOffset, "z偏移", "the z offset"},
    {Id::kFieldTableauCount, "tableau数", "the tableau count"},
    {Id::kFieldTableauId, "tableau的ID", "a tableau id"},
    {Id::kFieldTableauFlags, "tableau标志", "the tableau flags"},
    {Id::kFieldTableauMaterial, "tableau材质", "the tableau material"},
    {Id::kFieldWidth, "宽度", "the width"},
    {Id::kFieldHeight, "高度", "the height"},
    {Id::kFieldMinimumX, "最小x", "the minimum x"},
    {Id::kFieldMinimumY, "最小y", "the minimum y"},
    {Id::kFieldMaximumX, "最大x", "the maximum x"},
    {Id::kFieldMaximumY, "最大y", "the maximum y"},
    {Id::kFieldBlank, "空格", "a blank"},
    {Id::kFieldLineEnd, "行尾", "the line end"},
    {Id::kFieldEndOfFile, "文件末尾", "the end of the file"},
    {Id::kFaultCrWithoutLf, "回车（CR）后没有换行（LF）", "a carriage return without a line feed"},
    {Id::kFaultLfWithoutCr, "换行（LF）前没有回车（CR）（文件的行以CR LF结尾）", "a line feed without a carriage return (the file's lines end in CR LF)"},
    {Id::kFaultStrayCr, "多余的回车（CR）（文件的行只以LF结尾）", "a carriage return (the file's lines end in LF alone)"},
    {Id::kFieldScriptCount, "脚本数", "the script count"},
    {Id::kFaultNoBlocks, "此文件不含可读取的代码块", "no operation blocks are read from this file"},
    {Id::kFaultPatchReadsBack, "新块读回后与它替换的块不同", "the new block does not read back as the block it replaces"},
    {Id::kCodeBlocksRead, "成功读取代码块共{}个。", "Code blocks read: {}."},
    {Id::kCodeBlockChosen, "代码块：{}（{}条操作）", "Code block: {} ({} operations)"},
    {Id::kNoModuleChosen, "没有选择MOD！请先点“选择MOD文件夹”，选中放MOD的文件夹。",
     "No MOD selected! Press “MOD folder…” first and choose the folder that holds your MODs."},
    {Id::kRootIsAModule, "所选的文件夹本身就是一个MOD（里面有module.ini），请选择放MOD的上一级文件夹。",
     "The chosen folder is itself a MOD (it holds module.ini): choose the folder above it, the one that holds your MODs."},

    // The round trip's report of a failed way there or back, or of a token
    // that came back otherwise.
    {Id::kRoundTripTxtToMs, "TXT→MS: {}", "TXT→MS: {}"},
    {Id::kRoundTripMsToTxt, "MS→TXT: {}", "MS→TXT: {}"},
    {Id::kWhyLocalsRenumbered, "局部变量按首次出现的次序重新编号", "locals are numbered afresh in the order they first occur"},
    {Id::kWhySharedName, "{}也指{}，读回时读成了它", "{} also names {}, which it is read back as"},

    // torvane-cli's own lines.
    {Id::kCliNoModuleFolder, "torvane-cli：没有MOD文件夹{}", "torvane-cli: no module folder {}"},
    {Id::kCliNoModuleSystemFolder, "torvane-cli：没有模块系统文件夹{}", "torvane-cli: no module-system folder {}"},
    {Id::kCliTooLarge, "torvane-cli：{}超过1 GiB，比任何代码块都大，不予编译",
     "torvane-cli: {} holds more than 1 GiB, more than any code block; not translated"},
    {Id::kCliNoBlockFiles, "torvane-cli：{}中没有任何代码块文件（{}）", "torvane-cli: {} holds none of the block files ({})"},
    {Id::kCliNoBlock, "torvane-cli：没有块{}（blocks --list 列出所有块）", "torvane-cli: no block {} (blocks --list names them)"},
    {Id::kCliOutputIncomplete, "torvane-cli：输出未能完整写入（磁盘满了吗？）", "torvane-cli: the output could not be written in full (is the disk full?)"},
    {Id::kCliPartialOutputLeft, "torvane-cli：输出文件中留有不完整的部分结果，未能截回",
     "torvane-cli: the output file holds part of a result that is not whole; it could not be cut back"},
    {Id::kFileNotInModule, "{}：MOD中没有此文件", "{}: not in the module"},
    {Id::kDiffSummary, "{}个代码块改动，{}个新增，{}个删除；{}条记录改动，{}条新增，{}条删除",
     "{} blocks changed, {} added, {} removed; {} records changed, {} added, {} removed"},
    {Id::kModuleSystemConstantsRead, "成功读取模块系统文件夹的常量共{}个（跳过{}条，与内置词表不同{}个）。",
     "Module-system folder constants read: {} ({} statements skipped, {} differ from the built-in vocabulary)."},
    {Id::kAppendCountDiffers, "{}的记录数与模块的不同，新的{}条没有追加。",
     "{} holds another number of records than the module's; the {} new ones were not appended."},
    {Id::kAppendedWritten, "已写入{}：追加{}条。", "Written {}: {} appended."},
    {Id::kGlobalAppended, "全局变量“{}”不在模块的variables.txt中，按追加编为第{}号。",
     "The global \"{}\" is not in the module's variables.txt; numbered {} as if appended."},
    {Id::kQuickStringAppended, "快速字符串“{}”不在模块的quick_strings.txt中，按追加编为{}（第{}号）。",
     "The quick string \"{}\" is not in the module's quick_strings.txt; numbered as if appended: {} (number {})."},
    {Id::kFileNotRead, "{}：未能读取：{}", "{}: not read: {}"},
    {Id::kRoundTripDiffers, "{}：第{}个数据“{}”译回后成了“{}”", "{}: token {} \"{}\" came back as \"{}\""},
    {Id::kRoundTripDiffersWhy, "{}：第{}个数据“{}”译回后成了“{}”（{}）", "{}: token {} \"{}\" came back as \"{}\" ({})"},
    {Id::kScriptsIdentical, "{}个脚本译回后不变（共{}个）", "{} of {} scripts identical"},
    {Id::kBlocksIdentical, "{}个块译回后不变（共{}个）", "{} of {} blocks identical"},
    {Id::kFileBlocksIdentical, "{}：{}个块译回后不变（共{}个）", "{}: {} of {} blocks identical"},

    // General forms, for details the entries above do not name.
    {Id::kLineJoin, "{} / {}", "{} / {}"},
    {Id::kBracketed, "{}（{}）", "{} ({})"},
    {Id::kColonJoined, "{}：{}", "{}: {}"},
    {Id::kCommaJoined, "{}，{}", "{}, {}"},
};


constexpr std::size_t kFirstInTable = static_cast<std::size_t>(MessageId::kSpaced);

constexpr bool InIdOrder() {
  for (std::size_t i = 0; i < std::size(kMessages); ++i) {
    if (static_cast<std::size_t>(kMessages[i].id) != kFirstInTable + i) return false;
  }
  return true;
}
static_assert(InIdOrder(), "the table of messages stands in the order of MessageId");

const MessageText& Form(MessageId id) { return kMessages[static_cast<std::size_t>(id) - kFirstInTable]; }

// ---------------------------------------------------------------------------
// The fallback: a front end's texts that name no id yet are matched against
// the table's forms. Nothing that names its id comes here.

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
    if (m.id == Id::kSpaced) continue;  // a blank is no message of the old texts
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

Message Message::Unmatched(std::string chinese) {
  Message m;
  m.id_ = MessageId::kUnmatched;
  m.text_ = std::move(chinese);
  return m;
}

Message Message::Clipped(std::size_t chars) && {
  Message m(std::move(*this));
  m.clip_ = chars;
  return m;
}

std::string Message::Render(Language language) const {
  std::string out;
  RenderTo(language, out);
  return out;
}

void Message::RenderTo(Language language, std::string& out) const {
  if (clip_ != 0) {
    // A console line is one line: the text is cut to a readable length, at a
    // character boundary, and line breaks in it are shown as blanks.
    Message whole(*this);
    whole.clip_ = 0;
    const std::string text = whole.Render(language);
    std::size_t chars = 0;
    for (const char c : text) {
      if (StartsChar(c) && ++chars > clip_) {
        out += "…";
        break;
      }
      out += (c == '\r' || c == '\n') ? ' ' : c;
    }
    return;
  }
  switch (id_) {
    case MessageId::kVerbatim:
      out += text_;
      return;
    case MessageId::kUnmatched:
      out += Translate(language, text_);
      return;
    default:
      break;
  }
  const MessageText& form = Form(id_);
  std::string_view pattern = language == Language::kEnglish ? form.english : form.chinese;
  // A list form, "{}、{}" and the like, joins any number of items.
  if (args_.size() > 2 && pattern.starts_with(kHole) && pattern.ends_with(kHole) &&
      pattern.find(kHole, kHole.size()) == pattern.size() - kHole.size()) {
    const std::string_view separator = Separator(pattern);
    for (std::size_t i = 0; i < args_.size(); ++i) {
      if (i > 0) out.append(separator);
      args_[i].RenderTo(language, out);
    }
    return;
  }
  for (const Message& arg : args_) {
    const std::size_t at = pattern.find(kHole);
    if (at == std::string_view::npos) break;
    out.append(pattern.substr(0, at));
    arg.RenderTo(language, out);
    pattern.remove_prefix(at + kHole.size());
  }
  out.append(pattern);
}

Message JoinMessages(MessageId form, std::vector<Message> items) {
  if (items.size() < 2) return items.empty() ? Message() : std::move(items.front());
  return Message(form, std::move(items));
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
