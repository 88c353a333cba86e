// The English console end to end: a load, a failed load, both translations
// with their refusals and failures; no line holds a Chinese character.

#include <gtest/gtest.h>

#include <filesystem>

#include "moddata/module_load.h"
#include "moddata/object_files.h"
#include "moddata/symbol_tables.h"
#include "support/chinese_for_tests.h"
#include "support/console.h"
#include "support/program_folder.h"
#include "translate/ms_to_txt.h"
#include "translate/sample_block.h"
#include "translate/txt_to_ms.h"

namespace torvane {
namespace {

TEST(EnglishConsole, NoLineHoldsAChineseCharacter) {
  const std::string example = std::string(TORVANE_SOURCE_DIR) + "/examples/modules/Example/";
  if (!std::filesystem::exists(example + "module.ini")) GTEST_SKIP() << "no example module at " << example;
  Console console;
  console.MsgLineMax = 1 << 20;
  console.SetLanguage(Language::kEnglish);
  SymbolTables tables;
  TranslateOptions options;
  // A fixed clock keeps real time out of the translators' run.
  options.clock = [] { return std::uint32_t{0}; };
  std::vector<std::string> boxes;
  // Collects the text of message boxes, so that it is checked below like the console's lines.
  options.messageBox = [&](const Message& title, const Message& text) {
    boxes.push_back(title.Render(Language::kEnglish) + "\n" + text.Render(Language::kEnglish));
  };

  EXPECT_FALSE(TxtToMs("520 3 1 2 3 ", tables, options, console).text);  // nothing loaded yet
  LoadRequest request;
  request.programFolder = ProgramFolder();
  request.modPath = example + "missing/";
  EXPECT_FALSE(LoadModuleData(request, tables, console));
  request.modPath = example;
  ASSERT_TRUE(LoadModuleData(request, tables, console));

  const auto ms = TxtToMs(kSampleTxtBlock, tables, options, console);
  ASSERT_TRUE(ms.text);
  EXPECT_TRUE(MsToTxt(*ms.text, tables, options, console).text);
  // Malformed blocks, run for their messages alone: "520 9 1 2" announces nine operands and gives
  // two, "520 3 1 " three and gives one, and 0xZZ is no number.
  for (const char* txt : {"", "x", "520 x 1", "520 9 1 2", "99999 0 ", "520 3 1 ", "1 2133 2 0xZZ 1 "}) {
    TxtToMs(txt, tables, options, console);
  }
  options.IsCrlf = true;
  options.IsCodeNum = true;
  // Nothing to compile twice, then an unknown operation, an unknown name and a hexadecimal number
  // wider than 64 bits.
  for (const char* code : {"", "# only a comment\r\n", "(no_such_operation, 1),\r\n", "(assign, no_such_name, 1),\r\n",
                           "(assign, reg0, 0xFFFFFFFFFFFFFFFFFFFFF),\r\n"}) {
    MsToTxt(code, tables, options, console);
  }

  // Without this the loop below would pass on an empty console.
  ASSERT_GT(console.lines().size(), 40u);
  if (std::getenv("TORVANE_DUMP")) for (const ConsoleLine& l : console.lines()) std::printf("%s\n", l.text.c_str());
  for (const ConsoleLine& line : console.lines()) EXPECT_FALSE(testing::HasChinese(line.text)) << line.text;
  for (const std::string& box : boxes) EXPECT_FALSE(testing::HasChinese(box)) << box;
  // The first line comes from the translation tried before any load, the second from the load of
  // the missing folder.
  EXPECT_EQ(console.lines()[0].text, "No MOD loaded!");
  EXPECT_EQ(console.lines()[1].text, "Loading the mod, please wait…");
}

// The load's line of shared names, as the load builds it, for lists of every
// length and records of two to five ids: all of it English, every name kept.
TEST(EnglishConsole, SharedNamesLineOfAnyLength) {
  for (const std::size_t names : {1u, 2u, 3u, 46u, 300u}) {
    std::vector<SharedName> shared;
    for (std::size_t k = 0; k < names; ++k) {
      SharedName name{"itm_" + std::to_string(k), {}};
      // Record k gets 2 + k % 4 ids counted up from 10k: itm_0 has 0 and 1, itm_3 has the five
      // from 30 to 34.
      for (std::size_t i = 0; i < 2 + k % 4; ++i) name.ids.push_back(k * 10 + i);
      shared.push_back(std::move(name));
    }
    const std::string english = SharedNamesLine(shared).Render(Language::kEnglish);
    EXPECT_FALSE(testing::HasChinese(english)) << names << ": " << english.substr(0, 400);
    // The wording stays plural for a single name too: "1 names are shared".
    EXPECT_TRUE(english.starts_with(std::to_string(names) + " names are shared by several records; ")) << english;
    EXPECT_NE(english.find("itm_0 0 and 1"), std::string::npos) << english;
    // itm_3 exists only in the lists of 46 and 300. Its five ids show commas between the ids and
    // "and" before the last, where the two of itm_0 show "and" alone.
    if (names > 3) {
      EXPECT_NE(english.find("; itm_3 30, 31, 32, 33 and 34"), std::string::npos) << english;
    }
  }
}

}  // namespace
}  // namespace torvane
