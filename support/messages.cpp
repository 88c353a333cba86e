/*
 * Keeps the two language forms of the program's messages and renders a Message, an id with its
 * arguments, as Chinese or English text. The language is chosen only at rendering: Render starts
 * an empty string, and RenderTo finds the row through Form and fills its holes, calling itself for
 * arguments that are messages too. Form computes the row from the id, so compile-time checks tie
 * the table to the enum. Clipped sets a length limit that RenderTo applies, and JoinMessages makes
 * one message of a list. Language names, including the one in TORVANE_LANG, are parsed here as
 * well.
 */
#include "support/messages.h"

#include <cctype>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "support/text_util.h"

namespace torvane {

namespace {

using Id = MessageId;

// Every message of the core and the console, in the order of MessageId, with
// its Chinese and English forms. A text is only ever shown from its id:
// nothing here is looked up by its Chinese.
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
     "The module has no {}: {} not written; use your module system's own."},
    {Id::kExportWritten, "已写出{}：{}条记录。", "Written {}: {} records."},
    {Id::kExportNotWritten, "{}未写出。", "{} is not written."},
    {Id::kExportKeepsOtherFiles, "文件夹{}中本次不写出的文件保持原样。",
     "The files in {} that this export does not write are left as they were."},
    {Id::kExportDone, "导出源码完成！{}个文件写入{}，用时{}毫秒。", "Source exported: {} files written to {} in {} ms."},
    {Id::kExportDoneRefused, "导出源码未全部完成：{}个文件写入{}，{}个文件未写出。",
     "Source exported in part: {} files written to {}, {} not written."},
    {Id::kExportDiscarded, "导出源码失败！{}中没有写出任何文件。", "Export of the source failed: nothing is written to {}."},
    {Id::kExportStoppedInPlace, "导出源码中止！{}中只有上面列出的已写出文件被替换。",
     "Export of the source stopped: in {}, only the files listed above as written are replaced."},
    {Id::kExportNoModuleData, "MOD数据未能加载，含操作块的文件无法导出。",
     "The MOD data could not be loaded, so files with operation blocks cannot be decompiled."},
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
    {Id::kTipFlaggedOperation, "{}操作 {}", "{}Operation {}"},  // the flags written as MS code prefixes them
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
    {Id::kTipLines, "{}\n{}", "{}\n{}"},  // the lines of one tooltip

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
    {Id::kNothingToFindUses, "光标处没有可查找引用的名称或数字：{}", "Nothing under the cursor to find the uses of: {}"},
    {Id::kUsesFound, "查找引用：{}，共{}处，在{}个代码块中。", "Uses of {}: {} in {} blocks."},
    {Id::kCompareLoadFailed, "无法载入要比较的MOD：{}", "The MOD to compare with could not be loaded: {}"},
    {Id::kModulesCompared, "比较模组：{} 对 {}", "Modules compared: {} against {}"},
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
    {Id::kCliUnknownName, "torvane-cli：MOD中没有名字{}", "torvane-cli: the module names nothing {}"},
    {Id::kCliNotAScript, "torvane-cli：{}不是脚本", "torvane-cli: {} is no script"},
    {Id::kCliNoSuchFolder, "torvane-cli：没有文件夹{}", "torvane-cli: no folder {}"},
    {Id::kRefsSummary, "{}处使用，共{}个块", "{} uses in {} blocks"},
    {Id::kRefsPlainHeading, "# 另有操作数规则所指的普通数字{}处，共{}个块：", "# and {} plain numbers the operand rules name, in {} blocks:"},
    {Id::kCallersSummary, "{}处调用，共{}个块", "{} calls in {} blocks"},
    {Id::kCallsRecursion, "{}（递归）", "{} (recursion)"},
    {Id::kCallsRepeated, "{}（见上）", "{} (see above)"},
    {Id::kCallsSummary, "共调用{}个脚本", "{} scripts called"},
    {Id::kUnusedScripts, "没有块调用的脚本（{}个）：", "Scripts no block calls ({}):"},
    {Id::kUnusedEntryPoints, "没有块调用、由引擎调用的入口脚本（{}个）：", "Engine entry points no block calls; the engine calls them ({}):"},
    {Id::kUnusedStrings, "没有用到的字符串（{}个）：", "Strings never used ({}):"},
    {Id::kUnusedQuickStrings, "没有用到的快速字符串（{}个）：", "Quick strings never used ({}):"},
    {Id::kUnusedGlobalsWrittenOnly, "只写不读的全局变量（{}个）：", "Globals written but never read ({}):"},
    {Id::kUnusedGlobalsReadOnly, "只读不写的全局变量（{}个）：", "Globals read but never written ({}):"},
    {Id::kUnusedGlobalsNeverUsed, "从未用到的全局变量（{}个）：", "Globals never used ({}):"},
    {Id::kUnusedSummary, "共{}项未用（引擎入口脚本不计）", "{} unused in all (engine entry points not counted)"},
    {Id::kSlotReads, "读{}次", "{} reads"},
    {Id::kSlotWrites, "写{}次", "{} writes"},
    {Id::kSlotsSummary, "{}个槽位号，读{}次，写{}次", "{} slot numbers, {} reads, {} writes"},
    {Id::kDiffBlockAdded, "新增代码块：{}", "block added: {}"},
    {Id::kDiffBlockRemoved, "删除代码块：{}", "block removed: {}"},
    {Id::kDiffRecordChanged, "记录改动：{}/{}", "record changed: {}/{}"},
    {Id::kDiffRecordAdded, "新增记录：{}/{}", "record added: {}/{}"},
    {Id::kDiffRecordRemoved, "删除记录：{}/{}", "record removed: {}/{}"},

    // General forms, joining parts that are messages or data of their own.
    {Id::kLineJoin, "{} / {}", "{} / {}"},
    {Id::kBracketed, "{}（{}）", "{} ({})"},
    {Id::kColonJoined, "{}：{}", "{}: {}"},
    {Id::kCommaJoined, "{}，{}", "{}, {}"},
};


// Subtracting this from an id gives its row. The enum may therefore hold values that have no row,
// such as kVerbatim, whose text travels in the Message itself. If another message is put first in
// the table, this constant must name that one instead.
constexpr std::size_t kFirstInTable = static_cast<std::size_t>(MessageId::kSpaced);

// Runs in the compiler, which is why kMessages is constexpr. Row i must carry the id kFirstInTable
// + i, so two swapped rows, a repeated row or one left out in the middle all make it false.
// Without this guarantee Form would return the text of some other message, and nothing at run time
// would notice.
constexpr bool InIdOrder() {
  for (std::size_t i = 0; i < std::size(kMessages); ++i) {
    if (static_cast<std::size_t>(kMessages[i].id) != kFirstInTable + i) return false;
  }
  return true;
}
// A new message needs its enum value and its row at the same place in both lists, or the build
// stops here.
static_assert(InIdOrder(), "the table of messages stands in the order of MessageId");
// Catches what the order check cannot see: if the last row were left out, the remaining rows would
// still be in order, but the sum would fall one short of kEndOfMessages. That enumerator must
// therefore stay directly behind the id of the last row.
static_assert(kFirstInTable + std::size(kMessages) == static_cast<std::size_t>(MessageId::kEndOfMessages),
              "every MessageId has its entry in the table");

// Constant-time lookup without a bounds check. The id must have a row: for a value below
// kFirstInTable the unsigned subtraction would wrap to a huge index. RenderTo keeps to this by
// dealing with kVerbatim before it calls Form. The reference points into the static table, so it
// stays valid for the whole run.
const MessageText& Form(MessageId id) { return kMessages[static_cast<std::size_t>(id) - kFirstInTable]; }

// The mark for an argument's place. Holes carry no number and are filled from left to right, so
// the Chinese and the English form of a message must take their arguments in the same order.
constexpr std::string_view kHole = "{}";

// The middle of a two-hole form: "{} and {}" gives " and ".
std::string_view Separator(std::string_view form) { return form.substr(kHole.size(), form.size() - 2 * kHole.size()); }

// Tells whether a language name begins with word, ignoring the case of name. The word itself must
// be given in lower case, since only name is folded. What may follow depends on the word's length:
// a two-letter code must end there or be followed by '_', '-' or '.', so "en_US" and "en.UTF-8"
// match "en" but "enx" does not. A longer word may be followed by anything.
bool StartsWithWord(std::string_view name, std::string_view word) {
  // Also keeps the loop below within name; an empty name fails here for every word in use.
  if (name.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    // The cast is needed because std::tolower is undefined for negative values other than EOF, and
    // a byte outside ASCII may be negative as a plain char.
    if (std::tolower(static_cast<unsigned char>(name[i])) != word[i]) return false;
  }
  // The size comparison must come first: when the two are equally long there is no character at
  // name[word.size()], and the short circuit keeps it from being read.
  return name.size() == word.size() || name[word.size()] == '_' || name[word.size()] == '-' ||
         name[word.size()] == '.' || word.size() > 2;
}

}  // namespace

// Takes a full English name or a locale-like code in any letter case: "English", "EN", "zh_CN" and
// "zh-TW" are all understood. An empty or unknown name gives nullopt, which leaves the choice of a
// default to the caller.
std::optional<Language> ParseLanguage(std::string_view name) {
  // Both spellings are needed. "english" does begin with "en", but the letter after it is no
  // separator, so the short code alone would turn the full name down.
  if (StartsWithWord(name, "english") || StartsWithWord(name, "en")) return Language::kEnglish;
  if (StartsWithWord(name, "chinese") || StartsWithWord(name, "zh")) return Language::kChinese;
  return std::nullopt;
}

// Both results are read back by ParseLanguage as the same language, so a code written out with
// this can be parsed again; keep that true if a code changes. The returned literals live as long
// as the program and must not be freed.
const char* LanguageCode(Language language) { return language == Language::kEnglish ? "en" : "zh_CN"; }

// An unset variable and one with an unknown value give the same nullopt, so a caller cannot tell a
// misspelt language from none. The environment is read again on every call, nothing is cached.
std::optional<Language> LanguageFromEnvironment() {
  const char* value = std::getenv("TORVANE_LANG");
  // This must come before the call below, because building a string_view from a null pointer is
  // undefined.
  if (value == nullptr) return std::nullopt;
  return ParseLanguage(value);
}

// Callable only on an rvalue, as in std::move(detail).Clipped(80): the text and arguments are
// moved into the result instead of copied, and the source should not be used afterwards. The
// cutting itself waits until RenderTo, because the length depends on the language.
Message Message::Clipped(std::size_t chars) && {
  Message m(std::move(*this));
  // Zero stands for no limit in RenderTo, so Clipped(0) takes a limit away rather than giving an
  // empty text.
  m.clip_ = chars;
  return m;
}

// The entry point for a complete text. RenderTo only appends, so the string has to start empty
// here, and a whole tree of nested messages is written into this one buffer.
std::string Message::Render(Language language) const {
  std::string out;
  RenderTo(language, out);
  return out;
}

// Appends the message to out and leaves what is already there alone, which lets a message write
// its arguments straight into the text around them. There are four ways through: a clipped
// message, a verbatim text, a list of more than two items, and an ordinary form with holes. The
// clip has to be looked at first, since it applies to the result of any of the other three.
void Message::RenderTo(Language language, std::string& out) const {
  if (clip_ != 0) {
    // A console line is one line: the text is cut to a readable length, at a
    // character boundary, and line breaks in it are shown as blanks.
    Message whole(*this);
    // Without this reset the copy would enter the clipping branch again and recurse without end.
    // Only the outer limit is lifted; arguments that have limits of their own keep them.
    whole.clip_ = 0;
    const std::string text = whole.Render(language);
    // Counts characters begun, not bytes written, so a Chinese text and an English one are cut at
    // the same number of characters.
    std::size_t chars = 0;
    for (const char c : text) {
      // Thanks to the short circuit, the count rises only on a byte that begins a character. With
      // a limit of 3, "abcd" writes a, b and c; the d makes the count 4, so the mark is added and
      // the result is "abc…". "abc" never passes the limit and stays whole. The mark comes on top
      // of the limit, so a cut text shows one character more than clip_.
      if (StartsChar(c) && ++chars > clip_) {
        out += "…";
        break;
      }
      // Replaced byte by byte, so a CR LF pair becomes two blanks. The remaining bytes of a longer
      // character go through unchanged.
      out += (c == '\r' || c == '\n') ? ' ' : c;
    }
    return;
  }
  switch (id_) {
    // Text that is the same in both languages, such as data quoted in a message. It is appended as
    // it stands: a "{}" inside it is no hole. This case must return before Form is called, because
    // the id has no row.
    case MessageId::kVerbatim:
      out += text_;
      return;
    default:
      break;
  }
  const MessageText& form = Form(id_);
  // A view into the static table. The loop below shortens the view as it goes, which leaves the
  // table untouched. Any language other than kEnglish gets the Chinese form.
  std::string_view pattern = language == Language::kEnglish ? form.english : form.chinese;
  // A list form, "{}、{}" and the like, joins any number of items.
  if (args_.size() > 2 && pattern.starts_with(kHole) && pattern.ends_with(kHole) &&
      pattern.find(kHole, kHole.size()) == pattern.size() - kHole.size()) {
    // The condition above asks for exactly two holes, one at each end: the first hole found after
    // the opening one must be the closing one. That shape is what Separator relies on; a lone "{}"
    // fails, because no second hole is found. The shape of the text in the chosen language
    // decides, not the id.
    const std::string_view separator = Separator(pattern);
    // With kListComma, three items a, b and c become "a, b, c" in English and "a、b、c" in Chinese.
    // Two items do not need this branch, since the ordinary filling below gives the same text for
    // them.
    for (std::size_t i = 0; i < args_.size(); ++i) {
      if (i > 0) out.append(separator);
      args_[i].RenderTo(language, out);
    }
    return;
  }
  // Each round writes the text before the next hole, then the argument, and drops both from the
  // view. For kFileLine in English with "a.txt" and 12, the first hole is at 0, so "a.txt" is
  // written and ", line {}" remains; the next is at 7, which adds ", line " and 12. Because the
  // search runs over the form and not over out, braces inside an argument's text are never taken
  // for a hole.
  for (const Message& arg : args_) {
    const std::size_t at = pattern.find(kHole);
    // Arguments beyond the last hole are dropped silently. A form with too few holes thus loses
    // data without any error.
    if (at == std::string_view::npos) break;
    out.append(pattern.substr(0, at));
    arg.RenderTo(language, out);
    pattern.remove_prefix(at + kHole.size());
  }
  // The rest after the last filled hole, or the entire form when there are no arguments. If there
  // were fewer arguments than holes, the unfilled "{}" shows up in the output as it is.
  out.append(pattern);
}

// Makes one message of a list and leaves its language open until it is rendered. The form should
// have the two-hole list shape, such as kListComma or kListSemicolon. With another shape the items
// beyond its holes would be lost: kFileMissing given three items would show only the first.
Message JoinMessages(MessageId form, std::vector<Message> items) {
  // No items give a default Message, and a single item is returned as it is without using the
  // form, so no separator is left dangling. items is the function's own copy, which is why its
  // front may be moved out.
  if (items.size() < 2) return items.empty() ? Message() : std::move(items.front());
  // The items become the arguments in their given order. Two of them fill the form's holes
  // directly; three or more take the list branch of RenderTo, which repeats the separator.
  return Message(form, std::move(items));
}

// Gives read access to all rows, with their number in count. The pointer leads to the static
// table: it stays valid for the whole run and the caller does not own it. The index is a row
// number, not an id: row 0 is kSpaced, so the id should be taken from the row itself.
const MessageText* MessageTable(std::size_t& count) {
  count = std::size(kMessages);
  return kMessages;
}

}  // namespace torvane
