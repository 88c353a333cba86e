#include "support/messages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "support/chinese_for_tests.h"
#include "support/console.h"
#include "support/errors.h"

namespace torvane {
namespace {

using testing::HasChinese;

std::size_t Holes(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t at = text.find("{}"); at != std::string_view::npos; at = text.find("{}", at + 2)) ++n;
  return n;
}

TEST(Messages, EveryEntryHasAnEnglishFormWithItsHoles) {
  std::size_t count = 0;
  const MessageText* table = MessageTable(count);
  ASSERT_GT(count, 50u);
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_FALSE(HasChinese(table[i].english)) << table[i].english;
    EXPECT_EQ(Holes(table[i].chinese), Holes(table[i].english)) << table[i].chinese;
    EXPECT_EQ(std::string(table[i].chinese).find("{}{}"), std::string::npos) << table[i].chinese;
    for (std::size_t j = 0; j < i; ++j) EXPECT_STRNE(table[i].chinese, table[j].chinese);
  }
}

// Module data may hold any number of the table's own separators and forms;
// it is shown as it stands, in one pass, in either language.
TEST(Messages, DataFullOfSeparatorsStaysData) {
  std::string name;
  for (int i = 0; i < 20000; ++i) name += "：（，{}溢出";
  EXPECT_EQ(Msg(MessageId::kNameNotFound, name).Render(Language::kEnglish), "Compiling failed! Name not found: " + name);
  EXPECT_EQ(Msg(MessageId::kNameNotFound, name).Render(Language::kChinese), "编译失败！未找到数据：" + name);
}

// A message names its id: the arguments are data, shown as they stand in
// either language, or messages of their own, shown by their ids.
TEST(Messages, AMessageIsShownByItsIdInEitherLanguage) {
  using Id = MessageId;
  const struct {
    Message message;
    const char* chinese;
    const char* english;
  } cases[] = {
      {Msg(Id::kTroopsLoaded, 1072), "成功加载兵种数据共1072条。", "Troops loaded: 1072."},
      // A module's name that happens to read as a message stays data.
      {Msg(Id::kSelectedModule, "溢出"), "当前选择MOD：溢出", "Selected MOD: 溢出"},
      {Msg(Id::kNameNotFound, "下标越界（a：b）"), "编译失败！未找到数据：下标越界（a：b）",
       "Compiling failed! Name not found: 下标越界（a：b）"},
      {Msg(Id::kErrorReport, TorvaneError(kErrSubscriptOutOfRange, Msg(Id::kFileMissing, "troops.txt")).message()),
       "出错了：下标越界（troops.txt：文件不存在）", "Error: Subscript out of range (troops.txt: the file is missing)"},
      {Msg(Id::kCompileFailedAtToken, Msg(Id::kOperandCountNotNumber), 2, ""),
       "编译失败！参数个数不是数字：第2个数据“”", "Compiling failed! the operand count is not a number: token 2 “”"},
      {Msg(Id::kStr10to16Failure, 6, ErrorDescription(kErrOverflow)), "函数：Str10to16\r\n错误代号：6\r\n错误描述：溢出",
       "Function: Str10to16\r\nError code: 6\r\nDescription: Overflow"},
      // A list form joins any number of items; one item stands alone.
      {JoinMessages(Id::kListComma, {Message(1), Message(2), Message(3)}), "1、2、3", "1, 2, 3"},
      {JoinMessages(Id::kListSemicolon, {Message("a")}), "a", "a"},
      {Msg(Id::kLayoutFault, "menus.txt", 4, 62, Msg(Id::kExpectedFound, Msg(Id::kFieldBlank), "\".\"")),
       "menus.txt 第4行，字节位置62：应为空格，实为\".\"", "menus.txt, line 4, byte 62: expected a blank, found \".\""},
      {Msg(Id::kTypeMismatch).Clipped(80), "类型不匹配", "Type mismatch"},
      {Msg(Id::kCompileFailedAtToken, Msg(Id::kOperandCountNotNumber), 2, "x"), "编译失败！参数个数不是数字：第2个数据“x”",
       "Compiling failed! the operand count is not a number: token 2 “x”"},
      {Msg(Id::kSharedNames, 2,
           JoinMessages(Id::kListSemicolon,
                        {Msg(Id::kSpaced, "trp_a", Msg(Id::kListAnd, 1, 2)),
                         Msg(Id::kSpaced, "itm_b", Msg(Id::kListAnd, JoinMessages(Id::kListComma, {Message(3), Message(4)}), 5))})),
       "有2个名字由多条记录共用，MS码里的名字只指第一条：trp_a 1 和 2；itm_b 3、4 和 5",
       "2 names are shared by several records; such a name in MS code means the first of them: "
       "trp_a 1 and 2; itm_b 3, 4 and 5"},
      {Msg(Id::kRoundTripDiffersWhy, "menus.txt/m[0]", 4, "2", "1", Msg(Id::kWhySharedName, "script_b", 1)),
       "menus.txt/m[0]：第4个数据“2”译回后成了“1”（script_b也指1，读回时读成了它）",
       "menus.txt/m[0]: token 4 \"2\" came back as \"1\" (script_b also names 1, which it is read back as)"},
      {Msg(Id::kFileBlocksIdentical, "scripts.txt", 601, 601), "scripts.txt：601个块译回后不变（共601个）",
       "scripts.txt: 601 of 601 blocks identical"},
      {Msg(Id::kTipLines, Msg(Id::kTipOperand, "troop_get_slot", 2), Msg(Id::kTipTagged, "tag_troop", 5, "194")),
       "troop_get_slot 的第2个参数\ntag_troop（5），编号 194", "troop_get_slot, operand 2\ntag_troop (5), id 194"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.message.Render(Language::kChinese), c.chinese);
    EXPECT_EQ(c.message.Render(Language::kEnglish), c.english);
  }
  // An error's detail fits a line: cut after 80 characters in the language shown.
  const Message long_detail = TorvaneError(kErrTypeMismatch, Msg(Id::kColonJoined, "f.py", std::string(100, 'x') + "\n")).message();
  EXPECT_EQ(long_detail.Render(Language::kChinese), "类型不匹配（f.py：" + std::string(75, 'x') + "…）");
  EXPECT_EQ(long_detail.Render(Language::kEnglish), "Type mismatch (f.py: " + std::string(74, 'x') + "…)");
}

// The window shows a line again in another language from what it printed.
TEST(Messages, AConsoleLineKeepsItsMessage) {
  Console console;
  console.MsgLineMax = 10;
  console.Print(Msg(MessageId::kCodeBlocksRead, 3), kWhite);
  console.SetLanguage(Language::kEnglish);
  console.Print(Msg(MessageId::kNoModuleLoaded), kRed);
  ASSERT_EQ(console.lines().size(), 2u);
  EXPECT_EQ(console.lines()[0].text, "成功读取代码块共3个。");
  EXPECT_EQ(console.lines()[0].message.Render(Language::kEnglish), "Code blocks read: 3.");
  EXPECT_EQ(console.lines()[1].text, "No MOD loaded!");
  EXPECT_EQ(console.lines()[1].message.Render(Language::kChinese), "没有加载任何MOD！");
}

TEST(Messages, AnEnglishConsoleKeepsEnglishLines) {
  Console console;
  console.MsgLineMax = 10;
  console.SetLanguage(Language::kEnglish);
  console.ReportError(TorvaneError(kErrSubscriptOutOfRange, "troops.txt"));
  ASSERT_EQ(console.lines().size(), 2u);
  EXPECT_EQ(console.lines()[0].text, "Error: Subscript out of range (troops.txt)");
  EXPECT_EQ(console.lines()[1].text, "Error number: 9");
  EXPECT_EQ(console.lines()[1].colour, kRed);
}

TEST(Messages, LanguageNames) {
  const struct {
    const char* name;
    std::optional<Language> language;
  } cases[] = {
      {"en", Language::kEnglish},     {"EN", Language::kEnglish},   {"en_US.UTF-8", Language::kEnglish},
      {"en-GB", Language::kEnglish},  {"english", Language::kEnglish}, {"zh", Language::kChinese},
      {"zh_CN", Language::kChinese},  {"Chinese", Language::kChinese}, {"", std::nullopt},
      {"de", std::nullopt},           {"enx", std::nullopt},         {"C", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseLanguage(c.name), c.language) << c.name;
  EXPECT_STREQ(LanguageCode(Language::kEnglish), "en");
  EXPECT_EQ(ParseLanguage(LanguageCode(Language::kChinese)), Language::kChinese);
}

// A console text is written once, in the table, and shown by its id: a
// Chinese literal anywhere else in the sources is a text without an id,
// which the English interface would show in Chinese. The window's own texts
// go through tr() and its translation file; the demo's MS code and the
// language choice stand apart.
TEST(Messages, EveryChineseTextOfTheSourcesStandsInTheTable) {
  namespace fs = std::filesystem;
  const fs::path source(TORVANE_SOURCE_DIR);
  const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
  std::size_t scanned = 0, inTable = 0;
  for (const char* folder : {"support", "moddata", "translate", "cli", "app"}) {
    for (const auto& entry : fs::directory_iterator(source / folder)) {
      const std::string name = entry.path().filename().string();
      if (name.find("_test") != std::string::npos || name.find("for_tests") != std::string::npos ||
          name == "test_tables.h" || (std::string_view(folder) == "app" && name == "main.cpp") || name == "screenshot_demo.cpp" || (!name.ends_with(".cpp") && !name.ends_with(".h"))) {
        continue;
      }
      const bool table = std::string_view(folder) == "support" && name == "messages.cpp";
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) {
        if (line.ends_with("// both languages")) continue;  // the language choice names each in its own
        const std::size_t comment = line.find("//");
        const std::string code = line.substr(0, comment == std::string::npos ? line.size() : comment);
        for (std::sregex_iterator m(code.begin(), code.end(), literal), end; m != end; ++m) {
          const std::string before = code.substr(0, static_cast<std::size_t>(m->position()));
          if (before.ends_with("tr(") || before.ends_with("translate(\"torvane::BlockChooser\", ")) continue;
          if (!HasChinese((*m)[1].str())) continue;
          if (table) {
            ++inTable;
            continue;
          }
          ADD_FAILURE() << folder << "/" << name << ": \"" << (*m)[1]
                        << "\" has no id: give the message an id in support/message_ids.h and its Chinese and "
                           "English forms in support/messages.cpp (a window caption goes through tr() instead)";
        }
      }
      ++scanned;
    }
  }
  EXPECT_GT(scanned, 100u);
  EXPECT_GT(inTable, 200u);  // the table itself was read
}

}  // namespace
}  // namespace torvane
