<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>torvane::AboutWindow</name>
    <message>
        <source>程序名称：Torvane</source>
        <translation>Program: Torvane</translation>
    </message>
    <message>
        <source>当前版本：V%1</source>
        <translation>Version: V%1</translation>
    </message>
    <message>
        <source>发布时间：2024年10月28日</source>
        <translation>Released: 28 October 2024</translation>
    </message>
    <message>
        <source>作    者：Brannoc</source>
        <translation>Author: Brannoc</translation>
    </message>
    <message>
        <source>联系方式：项目的问题跟踪器（issue&#xa0;tracker）</source>
        <translation>Contact: the project's issue&#xa0;tracker</translation>
    </message>
    <message>
        <source>许可协议：MIT 许可证</source>
        <translation>Licence: the MIT License</translation>
    </message>
    <message>
        <source>关于程序</source>
        <translation>About the program</translation>
    </message>
    <message>
        <source>关 闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>torvane::BlockChooser</name>
    <message>
        <source>（没有此文件）</source>
        <translation> (no such file)</translation>
    </message>
    <message>
        <source>（读取失败）</source>
        <translation> (could not be read)</translation>
    </message>
    <message>
        <source>（%1个块）</source>
        <translation> (%1 blocks)</translation>
    </message>
    <message>
        <source>代码块</source>
        <translation>Code blocks</translation>
    </message>
    <message>
        <source>筛选：输入名称中的文字，如 menus mno_ 或 lord_talk conditions</source>
        <translation>Filter: type part of a name, such as menus mno_ or lord_talk conditions</translation>
    </message>
    <message>
        <source>操作数</source>
        <translation>Operations</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>写回文件…</source>
        <translation>Write back…</translation>
    </message>
    <message>
        <source>把MS代码框中的代码编译后替换当前块，写入另选的文件夹（不会写入MOD文件夹）</source>
        <translation>Compiles the code of the MS editor in place of the current block and writes the file to a folder you choose (never into the MOD folder)</translation>
    </message>
    <message>
        <source>重新读取</source>
        <translation>Read again</translation>
    </message>
    <message>
        <source>当前块：（尚未打开）</source>
        <translation>Current block: (none opened yet)</translation>
    </message>
    <message>
        <source>当前块：</source>
        <translation>Current block: </translation>
    </message>
    <message>
        <source>%1（%2/%3个块）</source>
        <translation>%1 (%2/%3 blocks)</translation>
    </message>
</context>
<context>
    <name>torvane::ConsoleView</name>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>全部复制</source>
        <translation>Copy all</translation>
    </message>
</context>
<context>
    <name>torvane::FindBar</name>
    <message>
        <source>查找：</source>
        <translation>Find:</translation>
    </message>
    <message>
        <source>上一个</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>上一个（Shift+Enter）</source>
        <translation>Previous (Shift+Enter)</translation>
    </message>
    <message>
        <source>下一个</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>下一个（Enter）</source>
        <translation>Next (Enter)</translation>
    </message>
    <message>
        <source>区分大小写</source>
        <translation>Match case</translation>
    </message>
    <message>
        <source>关闭（Esc）</source>
        <translation>Close (Esc)</translation>
    </message>
    <message>
        <source>第 %1 处，共 %2 处</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>无匹配</source>
        <translation>No match</translation>
    </message>
    <message>
        <source>共 %1 处</source>
        <translation>%1 found</translation>
    </message>
</context>
<context>
    <name>torvane::MainWindow</name>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>这只是个测试按钮。^-^ </source>
        <translation>This is just a test button. ^-^ </translation>
    </message>
    <message>
        <source>选择MOD文件夹</source>
        <translation>MOD folder…</translation>
    </message>
    <message>
        <source>载入MOD数据</source>
        <translation>Load MOD data</translation>
    </message>
    <message>
        <source>代码块……</source>
        <translation>Code blocks…</translation>
    </message>
    <message>
        <source>导出源码…</source>
        <translation>Export source…</translation>
    </message>
    <message>
        <source>导出源码：请选择文件夹（不能是MOD文件夹）</source>
        <translation>Export source: choose a folder (not the MOD's folder)</translation>
    </message>
    <message>
        <source>导出源码</source>
        <translation>Export source</translation>
    </message>
    <message>
        <source>文件夹%1不是空的。要把源码写进去、替换同名文件吗？</source>
        <translation>The folder %1 is not empty. Write the source into it, replacing files of the same names?</translation>
    </message>
    <message>
        <source>正在导出源码……</source>
        <translation>Exporting source…</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>关于……</source>
        <translation>About…</translation>
    </message>
    <message>
        <source>不换行</source>
        <translation>&amp;No line breaks</translation>
    </message>
    <message>
        <source>换行</source>
        <translation>&amp;One operation a line</translation>
    </message>
    <message>
        <source>源码格式写作：%1</source>
        <translation>Module-system form writes: %1</translation>
    </message>
    <message>
        <source>源码格式</source>
        <translation>&amp;Module-system form</translation>
    </message>
    <message>
        <source>选择模块系统文件夹…</source>
        <translation>Choose module-system folder…</translation>
    </message>
    <message>
        <source>未选择模块系统文件夹</source>
        <translation>No module-system folder chosen</translation>
    </message>
    <message>
        <source>模块系统文件夹：%1</source>
        <translation>Module-system folder: %1</translation>
    </message>
    <message>
        <source>不用模块系统文件夹</source>
        <translation>Use no module-system folder</translation>
    </message>
    <message>
        <source>请选择模块系统文件夹</source>
        <translation>Choose the module-system folder</translation>
    </message>
    <message>
        <source>显示数字</source>
        <translation>&amp;With count</translation>
    </message>
    <message>
        <source>清屏</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>编译MS码</source>
        <translation>Compile MS</translation>
    </message>
    <message>
        <source>编译TXT码</source>
        <translation>Compile TXT</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>#请在此输入MS代码</source>
        <translation># Enter MS code here</translation>
    </message>
    <message>
        <source>请选择Module目录</source>
        <translation>Choose the Module folder</translation>
    </message>
    <message>
        <source>把块%1写回%2：请选择文件夹（不能是MOD文件夹）</source>
        <translation>Write block %1 back to %2: choose the folder (not the MOD folder)</translation>
    </message>
    <message>
        <source>写回空块</source>
        <translation>Write back an empty block</translation>
    </message>
    <message>
        <source>MS代码框中没有任何操作。要把块%1写成空块（0条操作）吗？</source>
        <translation>The MS editor holds no operation. Write block %1 back as an empty block (0 operations)?</translation>
    </message>
    <message>
        <source>查找引用</source>
        <translation>Find uses</translation>
    </message>
    <message>
        <source>比较模组…</source>
        <translation>Compare modules…</translation>
    </message>
    <message>
        <source>比较模组：请选择另一个MOD的文件夹</source>
        <translation>Compare modules: choose the folder of the other MOD</translation>
    </message>
</context>
<context>
    <name>torvane::ModuleCompare</name>
    <message>
        <source>比较模组：%1 对 %2</source>
        <translation>Compare modules: %1 against %2</translation>
    </message>
    <message>
        <source>代码块</source>
        <translation>Block</translation>
    </message>
    <message>
        <source>改动</source>
        <translation>Changed</translation>
    </message>
    <message>
        <source>新增</source>
        <translation>Added</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Removed</translation>
    </message>
    <message>
        <source>打开此块</source>
        <translation>Open this block</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>torvane::OperationLine</name>
    <message>
        <source>普通数字</source>
        <translation>a plain number</translation>
    </message>
    <message>
        <source>寄存器</source>
        <translation>a register</translation>
    </message>
    <message>
        <source>全局变量</source>
        <translation>a global variable</translation>
    </message>
    <message>
        <source>字符串</source>
        <translation>a string</translation>
    </message>
    <message>
        <source>物品</source>
        <translation>an item</translation>
    </message>
    <message>
        <source>兵种</source>
        <translation>a troop</translation>
    </message>
    <message>
        <source>阵营</source>
        <translation>a faction</translation>
    </message>
    <message>
        <source>任务</source>
        <translation>a quest</translation>
    </message>
    <message>
        <source>部队模板</source>
        <translation>a party template</translation>
    </message>
    <message>
        <source>部队</source>
        <translation>a party</translation>
    </message>
    <message>
        <source>场景</source>
        <translation>a scene</translation>
    </message>
    <message>
        <source>战斗模板</source>
        <translation>a mission template</translation>
    </message>
    <message>
        <source>菜单</source>
        <translation>a menu</translation>
    </message>
    <message>
        <source>脚本</source>
        <translation>a script</translation>
    </message>
    <message>
        <source>粒子系统</source>
        <translation>a particle system</translation>
    </message>
    <message>
        <source>场景道具</source>
        <translation>a scene prop</translation>
    </message>
    <message>
        <source>声音</source>
        <translation>a sound</translation>
    </message>
    <message>
        <source>局部变量</source>
        <translation>a local variable</translation>
    </message>
    <message>
        <source>地图图标</source>
        <translation>a map icon</translation>
    </message>
    <message>
        <source>技能</source>
        <translation>a skill</translation>
    </message>
    <message>
        <source>网格</source>
        <translation>a mesh</translation>
    </message>
    <message>
        <source>界面</source>
        <translation>a presentation</translation>
    </message>
    <message>
        <source>快速字符串</source>
        <translation>a quick string</translation>
    </message>
    <message>
        <source>音乐</source>
        <translation>a music track</translation>
    </message>
    <message>
        <source>画布材质</source>
        <translation>a tableau material</translation>
    </message>
    <message>
        <source>动作</source>
        <translation>an animation</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>something else</translation>
    </message>
    <message>
        <source>操作数%1：%2，%3/%4次</source>
        <translation>operand %1: %2 in %3 of %4 uses</translation>
    </message>
    <message>
        <source>操作数%1：模组中未见</source>
        <translation>operand %1: not seen in the module</translation>
    </message>
</context>
<context>
    <name>torvane::UsesPanel</name>
    <message>
        <source>代码块</source>
        <translation>Block</translation>
    </message>
    <message>
        <source>第几条</source>
        <translation>N</translation>
    </message>
    <message>
        <source>MS代码</source>
        <translation>MS code</translation>
    </message>
    <message>
        <source>查找引用</source>
        <translation>Find uses</translation>
    </message>
    <message>
        <source>停靠回主窗口（双击标题也可）</source>
        <translation>Dock in the main window (or double-click the title)</translation>
    </message>
    <message>
        <source>浮动为单独的窗口（双击标题也可）</source>
        <translation>Float as a window of its own (or double-click the title)</translation>
    </message>
    <message>
        <source>（写）</source>
        <translation> (writes)</translation>
    </message>
</context>
</TS>
