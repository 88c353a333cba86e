/*
 * Checks the block reader and patcher against small hand-written files, malformed files and, where
 * the folder exists, a real module. Tables of fixtures feed the tests: each text goes through
 * ReadBlockFile, and the names, byte ranges, counts and lines that come back are compared with the
 * table. A second reader, TxtBlockReader, walks the same ranges, so that two parsers have to agree
 * on where an operation ends. The patch tests write a block with ReplaceBlock, read the result
 * again and compare the bytes on both sides of it. Tests pick some fixtures by position, so the
 * order of kSmallFiles matters.
 */
#include "moddata/block_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

#include "moddata/load_test_support.h"
#include "moddata/txt_block.h"
#include "support/chinese_for_tests.h"
#include "support/messages.h"
#include "support/text_files.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;
using load_test::TempFolder;

// Fixtures are written with "\n"; the files of real modules end their lines
// in CR LF.
std::string Crlf(std::string_view lf) {
  // Every "\n" gains a "\r", with no look at what stands before it, so the input must be LF only:
  // "\r\n" would come out as "\r\r\n".
  std::string out;
  for (char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The position in this list is the number conversation.txt uses: the fixture's "4095 0 … 2" reads
// as start → lord_talk. There is no entry 9, so the third dialog keeps the bare number in its
// name, "(lord_talk → 9)".
const std::vector<std::string> kStates = {"start", "close_window", "lord_talk"};

struct Expected {
  std::string name;
  // Begins with the operation count, which the test also parses from here, and ends with the blank
  // after the last number; an empty block is "0 " and not "0".
  std::string text;  // the block's bytes
};

// The blocks stand in the order the reader must give them, since they are compared index by index.
// Entries 0, 4 and 5 (scripts, menus, conversation) are used by index in later tests, so new
// fixtures belong at the end, as the two with empty texts do.
struct SmallFile {
  const char* file;
  const char* bytes;  // with "\n" line ends
  std::vector<Expected> blocks;
};

// One small file of each kind, laid out as the compiler writes it.
const SmallFile kSmallFiles[] = {
    {"scripts.txt",
     "scriptsfile version 1\n2\ngame_start -1\n 1 2133 2 144115188075855872 0 \nempty -1\n 0 \n",
     {{"scripts.txt/script_game_start[0]", "1 2133 2 144115188075855872 0 "}, {"scripts.txt/script_empty[1]", "0 "}}},
    {"simple_triggers.txt",
     "simple_triggers_file version 1\n2\n-6.000000  0 \n24.500000  1 2147483678 0 \n",
     {{"simple_triggers.txt/trigger[0] (-6)", "0 "}, {"simple_triggers.txt/trigger[1] (24.5)", "1 2147483678 0 "}}},
    {"triggers.txt",
     "triggersfile version 1\n1\n0.100000 0.000000 100000000.000000  1 37 1 0  1 1120 1 216172782113783828 \n",
     {{"triggers.txt/trigger[0] (0.1, 0, 100000000)/conditions", "1 37 1 0 "},
      {"triggers.txt/trigger[0] (0.1, 0, 100000000)/consequences", "1 1120 1 216172782113783828 "}}},
    {"mission_templates.txt",
     "missionsfile version 1\n 2\n"
     "mst_town_default town_default 0  -1\nDefault_town_visit \n\n"
     "2 0 4100 256 0 1 2  159 158 \n1 4100 256 0 1 0  \n"
     "1\n1.000000 0.000000 0.000000  0  1 1 1 -5 \n\n\n"
     "mst_camera_test camera_test 0  -1\nCamera_test \n\n"
     "0 1\n-20.000000 0.000000 0.000000  1 12 0  0 \n\n\n",
     {{"mission_templates.txt/mt_town_default[0]/trigger 0/conditions", "0 "},
      {"mission_templates.txt/mt_town_default[0]/trigger 0/consequences", "1 1 1 -5 "},
      {"mission_templates.txt/mt_camera_test[1]/trigger 0/conditions", "1 12 0 "},
      {"mission_templates.txt/mt_camera_test[1]/trigger 0/consequences", "0 "}}},
    {"menus.txt",
     "menusfile version 1\n 2\n"
     "menu_town 18374686479671624192 You_are_in_town. none 1 2031 1 1441 2\n"
     " mno_leave  0  Leave.  1 2060 1 8646911284551352320  .  mno_leave  1 31 2 1 2  Go_back  0  door_x \n"
     "menu_empty 0 Nothing. mesh with blank  0 0\n\n",
     {{"menus.txt/mnu_town[0]", "1 2031 1 1441 "},
      {"menus.txt/mnu_town[0]/option 0 mno_leave/conditions", "0 "},
      {"menus.txt/mnu_town[0]/option 0 mno_leave/consequences", "1 2060 1 8646911284551352320 "},
      {"menus.txt/mnu_town[0]/option 1 mno_leave/conditions", "1 31 2 1 2 "},
      {"menus.txt/mnu_town[0]/option 1 mno_leave/consequences", "0 "},
      {"menus.txt/mnu_empty[1]", "0 "}}},
    {"conversation.txt",
     "dialogsfile version 2\n3\n"
     "dlga_start:lord_talk 4095 0  1 2200 1 144115188075855987 Hello.  2  0 NO_VOICEOVER \n"
     "dlga_start:lord_talk 4095 0  0 Hello.  2  1 2201 0 NO_VOICEOVER \n"
     "dlga_lord_talk:x 69632 2  0 Bye.  9  0 voice with blanks \n",
     {{"conversation.txt/dialog[0] dlga_start:lord_talk (start → lord_talk)/conditions", "1 2200 1 144115188075855987 "},
      {"conversation.txt/dialog[0] dlga_start:lord_talk (start → lord_talk)/consequences", "0 "},
      {"conversation.txt/dialog[1] dlga_start:lord_talk (start → lord_talk)/conditions", "0 "},
      {"conversation.txt/dialog[1] dlga_start:lord_talk (start → lord_talk)/consequences", "1 2201 0 "},
      {"conversation.txt/dialog[2] dlga_lord_talk:x (lord_talk → 9)/conditions", "0 "},
      {"conversation.txt/dialog[2] dlga_lord_talk:x (lord_talk → 9)/consequences", "0 "}}},
    {"presentations.txt",
     "presentationsfile version 1\n 1\nprsnt_credits 1 53 2\n-60.000000  1 2133 2 1 -1 \n-61.000000  0 \n\n\n",
     {{"presentations.txt/prsnt_credits[0]/trigger 0 (-60)", "1 2133 2 1 -1 "},
      {"presentations.txt/prsnt_credits[0]/trigger 1 (-61)", "0 "}}},
    {"item_kinds1.txt",
     "itemsfile version 3\n3\n"
     " itm_spear Spear Spear 1  spear 0  1 2 3 0 4.500000 100 0 0 0 0 0 80 0 158 0 275 0\n 0\n0\n\n"
     " itm_sword \xC9\xED Sword 2  sword_viking_c_scabbard  0  sword 1  1 2 3 0 1.000000 100 0 0 0 0 0 80 0 158 0 275 0\n"
     " 2\n 3 4\n1\n-50.000000  1 1 0 \n\n"
     " itm_spear Spear Spear 1  spear 0  1 2 3 0 4.500000 100 0 0 0 0 0 80 0 158 0 275 0\n 0\n\n1\n-51.000000  0 \n\n",
     {{"item_kinds1.txt/itm_sword[1]/trigger 0 (-50)", "1 1 0 "}, {"item_kinds1.txt/itm_spear[2]/trigger 0 (-51)", "0 "}}},
    {"scene_props.txt",
     "scene_propsfile version 1\n 2\nspr_light 16384 0 light_sphere 0 1\n-40.000000  1 1 0 \n\n\n"
     "spr_chest 0 0 chest bo chest 0\n\n\n",
     {{"scene_props.txt/spr_light[0]/trigger 0 (-40)", "1 1 0 "}}},
    {"map_icons.txt",
     "map_icons_file version 1\n2\n"
     "player 0 player 0.150000 17 0.150000 0.173000 0.000000 0\n\n\n"
     "town 0 map town 0.300000 1 0 0 0 1\n-70.000000  1 1 0 \n\n\n",
     {{"map_icons.txt/icon_town[1]/trigger 0 (-70)", "1 1 0 "}}},
    {"tableau_materials.txt",
     "2\ntab_sheet 0 tableau_with_transparency 1024 1024 0 0 266 532 1 21 1 1224979098644774912 \n"
     "tab_banner 0 banner mat 512 256 0 0 0 0 0 \n",
     {{"tableau_materials.txt/tableau_sheet[0]", "1 21 1 1224979098644774912 "},
      {"tableau_materials.txt/tableau_banner[1]", "0 "}}},
    // Texts the source left empty: two blanks where the text would stand.
    {"menus.txt",
     "menusfile version 1\n 1\nmenu_blank 0  none 0 1\n mno_x  1 31 0    0  . \n",
     {{"menus.txt/mnu_blank[0]", "0 "},
      {"menus.txt/mnu_blank[0]/option 0 mno_x/conditions", "1 31 0 "},
      {"menus.txt/mnu_blank[0]/option 0 mno_x/consequences", "0 "}}},
    {"item_kinds1.txt",
     "itemsfile version 3\n1\n itm_x   1  m 0  1 2 3 0 4.500000 100 0 0 0 0 0 80 0 158 0 275 0\n 0\n1\n-50.000000  0 \n\n",
     {{"item_kinds1.txt/itm_x[0]/trigger 0 (-50)", "0 "}}},
};

// Both line ends run over the same table because the expected names and block bytes hold no line
// end and so must come out alike; only the offsets differ.
TEST(BlockFiles, EachKindOfFileGivesItsBlocksWithNamesCountsAndBytes) {
  for (const SmallFile& small : kSmallFiles) {
    for (const bool crlf : {true, false}) {
      SCOPED_TRACE(std::string(small.file) + (crlf ? " CR LF" : " LF"));
      const std::string bytes = crlf ? Crlf(small.bytes) : std::string(small.bytes);
      const BlockFile file = ReadBlockFile(small.file, bytes, kStates);
      // The streamed part is evaluated only when the assertion fails, that is when an error is
      // present, so the empty optional is not dereferenced on success.
      ASSERT_FALSE(file.error) << file.error->Describe().Render(Language::kChinese);
      // Has to stop the test on a mismatch, since the loop below indexes both lists with the same
      // i.
      ASSERT_EQ(file.blocks.size(), small.blocks.size());
      for (std::size_t i = 0; i < small.blocks.size(); ++i) {
        const OperationBlock& b = file.blocks[i];
        EXPECT_EQ(b.name, small.blocks[i].name);
        EXPECT_EQ(file.Text(b), small.blocks[i].text);
        // std::stoul stops at the first blank, so "1 2133 2 …" gives 1, the block's own count.
        EXPECT_EQ(b.operations, std::stoul(small.blocks[i].text));
        EXPECT_EQ(b.line, 1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + b.begin, '\n')));
      }
    }
  }
}

// One broken text with the place and the wording of its first fault. The place is given as a line
// and the text found there, so that no byte offset has to be worked out by hand.
struct Malformed {
  const char* file;
  const char* bytes;  // "\n" line ends, turned into CR LF
  std::size_t line;
  // Compared over its own length only. An empty string matches anywhere, as in the
  // presentations.txt entry, where the fault is at the end of the file and the line and reason pin
  // it down.
  const char* at;  // the text the fault begins with on that line
  const char* reason;  // part of the reason
};

// One entry for each of the eleven files. In the first, the count says 2 but "2133 2 1 0" is the
// only operation, so the fault is the CR where the second opcode is due. In conversation.txt the
// count is 1 and "2201 0" uses it up, so "2202" stands where the voice-over is expected.
const Malformed kMalformed[] = {
    {"scripts.txt", "scriptsfile version 1\n1\ngame_start -1\n 2 2133 2 1 0 \n", 4, "\r\n", "第2条操作（共2条"},
    {"simple_triggers.txt", "simple_triggers_file version 1\n1\n-6.000000 0 \n", 3, "0 \r", "应为空格，实为\"0\""},
    {"triggers.txt", "triggersfile version 1\n1\n0.1 0.000000 1.000000  0  0 \n", 3, "0.1 ", "六位小数"},
    {"mission_templates.txt", "missionsfile version 1\n 1\nmst_a a 0  -1\nA \n\n0 1\n0.000000 0.000000 0.000000  0  01 1 0 \n\n\n",
     7, "01 1", "以0开头"},
    {"menus.txt", "menusfile version 1\n 1\nmenu_a 0 A none 0 1\n mno_b  0  B  0 .\n", 4, ".\r\n", "应为空格，实为\".\""},
    {"conversation.txt", "dialogsfile version 2\n1\ndlga_a:b 0 0  0 A.  1  1 2201 0 2202 0 NO_VOICEOVER \n", 3, "2202 0",
     "应为配音，实为\"2202\""},
    {"presentations.txt", "presentationsfile version 1\n 1\nprsnt_a 0 0 1\n-60.000000  0 \n\n", 6, "", "应为行尾，实为文件末尾"},
    {"item_kinds1.txt", "itemsfile version 3\n1\n itm_a A A 1  m 0  1 2 3 0 4 100 0 0 0 0 0 80 0 158 0 275 0\n 0\n0\n\n", 3,
     "4 100", "重量"},
    {"scene_props.txt", "scene_propsfile version 1\n 1\nspr_a 0 0 mesh 0 -1\n\n\n", 3, "-1", "为负数"},
    {"map_icons.txt", "map_icons_file version 1\n1\nplayer 0 player 0.15 17 0 0 0 0\n\n\n", 3, "0.15", "应为图标比例（六位小数的数）"},
    {"tableau_materials.txt", "1\ntab_a 0 mat 1 1 0 0 0 0 1 21 1 \n", 2, "\r\n", "第1个参数（共1个"},
};

TEST(BlockFiles, AMalformedFileOfEachKindNamesItsLineAndByte) {
  for (const Malformed& m : kMalformed) {
    SCOPED_TRACE(m.file);
    // The CR LF form is needed: several entries expect the fault to begin at, or run into, a "\r".
    const std::string bytes = Crlf(m.bytes);
    const BlockFile file = ReadBlockFile(m.file, bytes, kStates);
    ASSERT_TRUE(file.error);
    EXPECT_TRUE(file.blocks.empty());
    EXPECT_EQ(file.error->file, m.file);
    EXPECT_EQ(file.error->line, m.line) << file.error->Describe().Render(Language::kChinese);
    // The offset may equal the size when the fault is the end of the file. Beyond that, substr
    // below would throw instead of failing the check.
    ASSERT_LE(file.error->byte, bytes.size());
    EXPECT_EQ(bytes.substr(file.error->byte, std::strlen(m.at)), m.at) << file.error->Describe().Render(Language::kChinese);
    // Only part of the reason is looked for, so the table need not repeat the whole sentence; the
    // full message is put together from its pieces further down.
    EXPECT_NE(file.error->reason.Render(Language::kChinese).find(m.reason), std::string::npos) << file.error->Describe().Render(Language::kChinese);
    const std::string message = file.error->Describe().Render(Language::kChinese);
    EXPECT_EQ(message, std::string(m.file) + " 第" + std::to_string(m.line) + "行，字节位置" + std::to_string(file.error->byte) +
                           "：" + file.error->reason.Render(Language::kChinese));
    // The English interface gets it whole in English.
    const std::string english = file.error->Describe().Render(Language::kEnglish);
    // rfind with start position 0 can match only at the very beginning, which makes this a prefix
    // test.
    EXPECT_EQ(english.rfind(std::string(m.file) + ", line " + std::to_string(m.line) + ", byte " +
                                std::to_string(file.error->byte) + ": ", 0),
              0u)
        << english;
    EXPECT_FALSE(torvane::testing::HasChinese(english)) << english;
  }
}

// Each block's bytes, read as TXT code with its count, hold exactly its
// operations: the layout and TxtBlockReader agree on every token.
void ExpectTxtReaderAgrees(const BlockFile& file) {
  // The ASSERT macros here return from this helper alone: a failure is recorded, but the calling
  // test carries on with its next file.
  for (const OperationBlock& b : file.blocks) {
    const std::string_view text = file.Text(b);
    // Must come before back() and size() - 1, neither of which is valid on an empty view.
    ASSERT_FALSE(text.empty()) << b.name;
    ASSERT_EQ(text.back(), ' ') << b.name;
    // The final blank is part of the block but is left out of what this reader gets. The text
    // still starts with the count, which the reader hands back through leadingCount().
    TxtBlockReader reader(text.substr(0, text.size() - 1), /*isCodeNum=*/true);
    std::size_t operations = 0;
    std::string_view operand;
    while (!reader.AtEnd()) {
      TxtOperation op;
      ASSERT_EQ(reader.ReadUndecodedOperation(op), TxtFault::kNone) << b.name;
      // The operands have to be consumed before the next operation is read. In "1 2133 2
      // 144115188075855872 0" the opcode 2133 wants 2 operands; left unread, the first of them
      // would be taken for an opcode.
      for (std::size_t a = 0; a < op.wanted; ++a) ASSERT_TRUE(reader.NextOperand(operand)) << b.name;
      ++operations;
    }
    // Compares the operations really walked with the count the layout reader stored; the next
    // check compares the count as written, digit for digit.
    EXPECT_EQ(operations, b.operations) << b.name;
    EXPECT_EQ(reader.leadingCount(), std::to_string(b.operations)) << b.name;
  }
}

// The layout names no operation: any number stands as an opcode, also one
// the translator refuses (above 3000 without flags, or too long to decode).
TEST(BlockFiles, AnyNumberIsAnOpcodeAndEveryBlockReadsAsTxtCode) {
  // The count of 4 covers "5000 1 7", "1073741854 2 -1 0", the 30-digit number with no operands,
  // and "2133 0". That third opcode does not fit in 64 bits, so the reader has to step over it as
  // text.
  const std::string bytes = Crlf(
      "scriptsfile version 1\n1\ngame_start -1\n 4 5000 1 7 1073741854 2 -1 0 "
      "123456789012345678901234567890 0 2133 0 \n");
  const BlockFile file = ReadBlockFile("scripts.txt", bytes, {});
  ASSERT_FALSE(file.error) << file.error->Describe().Render(Language::kChinese);
  ASSERT_EQ(file.blocks.size(), 1u);
  EXPECT_EQ(file.blocks[0].operations, 4u);
  ExpectTxtReaderAgrees(file);
  for (const SmallFile& small : kSmallFiles) {
    SCOPED_TRACE(small.file);
    ExpectTxtReaderAgrees(ReadBlockFile(small.file, Crlf(small.bytes), kStates));
  }
  const std::string native = std::string(TORVANE_SHARED_DIR) + "/modules/Native";
  // Skipping returns from the test at this point, so the fixture checks above have already run on
  // a machine without the module.
  if (!fs::is_directory(native)) GTEST_SKIP() << "no real module at " << native;
  // The loop runs over a data member of the returned temporary, which keeps the whole ModuleBlocks
  // alive until the loop ends.
  for (const BlockFile& real : ReadModuleBlocks(native).files) {
    SCOPED_TRACE(real.name);
    // A file with an error carries no blocks, so this also catches a real file that left the
    // layout; without it the helper would pass with nothing to check.
    ASSERT_FALSE(real.blocks.empty());
    ExpectTxtReaderAgrees(real);
  }
}

TEST(BlockFiles, LineEndsFollowTheFirstLine) {
  const BlockFile mixed = ReadBlockFile("scripts.txt", "scriptsfile version 1\r\n1\ngame_start -1\r\n 0 \r\n", {});
  ASSERT_TRUE(mixed.error);
  EXPECT_EQ(mixed.error->line, 2u);
  EXPECT_EQ(mixed.error->byte, 24u);
  // Here the first line ends in LF and takes 22 bytes, so the lone CR after "1" is byte 23.
  const BlockFile bareCr = ReadBlockFile("scripts.txt", "scriptsfile version 1\n1\r2\n", {});
  ASSERT_TRUE(bareCr.error);
  EXPECT_EQ(bareCr.error->byte, 23u);
  // A file cut short inside a block, and trailing bytes after the last record.
  EXPECT_TRUE(ReadBlockFile("scripts.txt", "scriptsfile version 1\n1\na -1\n 3 1 0", {}).error);
  // A count of 0 with nothing after it is a valid file, as the next check shows, so the "x" alone
  // makes this one fail.
  EXPECT_TRUE(ReadBlockFile("scripts.txt", "scriptsfile version 1\n0\nx", {}).error);
  EXPECT_FALSE(ReadBlockFile("scripts.txt", "scriptsfile version 1\n0\n", {}).error);
}

TEST(BlockFiles, ReplacingABlockChangesOnlyItsBytes) {
  const std::string bytes = Crlf(kSmallFiles[4].bytes);  // menus.txt
  // No dialog states are needed, because menu block names do not contain any.
  const BlockFile file = ReadBlockFile("menus.txt", bytes, {});
  ASSERT_FALSE(file.error);
  const OperationBlock& target = file.blocks[2];  // option 0's consequences
  // Two operations, "2060 1 7" and "3 0", with the closing blank. The text is 15 bytes against the
  // old block's 29, so the patch has to move everything behind it.
  const std::string text = "2 2060 1 7 3 0 ";
  const BlockPatch patch = ReplaceBlock(file, target, text, {});
  ASSERT_FALSE(patch.error) << patch.error->Describe().Render(Language::kChinese);
  const BlockFile back = ReadBlockFile("menus.txt", patch.bytes, {});
  ASSERT_FALSE(back.error);
  ASSERT_EQ(back.blocks.size(), file.blocks.size());
  EXPECT_EQ(back.Text(back.blocks[2]), text);
  EXPECT_EQ(back.blocks[2].operations, 2u);
  EXPECT_EQ(patch.bytes.substr(0, target.begin), bytes.substr(0, target.begin));
  // The tail starts at different offsets: after the new text in the patch, after the old block in
  // the original. With 15 bytes for 29 it lies 14 bytes earlier.
  EXPECT_EQ(patch.bytes.substr(target.begin + text.size()), bytes.substr(target.end));

  // A count that does not match its operations, or a line end, never goes out.
  for (const char* bad : {"3 2060 1 7 ", "1 2060 1 7", "0 \r\n", "1 2060 1 07 "}) {
    SCOPED_TRACE(bad);
    // In turn: a count of 3 over one operation; a missing closing blank, which leaves one blank
    // before the "." where the layout wants two; a line end inside the block; and a number with a
    // leading zero.
    EXPECT_TRUE(ReplaceBlock(file, target, bad, {}).error);
  }
}

// Three of the eleven files are written, one of them cut short, so one folder shows files that
// read well, a faulty one and missing ones together.
TEST(BlockFiles, AModuleFolderListsEveryFileAndKeepsGoingPastABadOne) {
  TempFolder folder("block_files");
  folder.Write("scripts.txt", Crlf(kSmallFiles[0].bytes));
  folder.Write("menus.txt", "menusfile version 1\r\n 1\r\n");  // the menu is missing
  folder.Write("conversation.txt", Crlf(kSmallFiles[5].bytes));
  folder.Write("dialog_states.txt", "start\r\nclose_window\r\nlord_talk\r\n");
  const ModuleBlocks module = ReadModuleBlocks(folder.str());
  ASSERT_EQ(module.files.size(), kBlockFileNames.size());
  EXPECT_EQ(module.dialogStates, kStates);
  for (std::size_t i = 0; i < kBlockFileNames.size(); ++i) EXPECT_EQ(module.files[i].name, kBlockFileNames[i]);
  EXPECT_EQ(module.files[0].blocks.size(), 2u);
  ASSERT_TRUE(module.files[4].error);
  EXPECT_EQ(module.files[4].error->line, 3u);
  EXPECT_EQ(module.files[5].blocks.size(), 6u);
  EXPECT_FALSE(module.files[1].found);
  // Two blocks from scripts.txt and six from conversation.txt; the faulty menus.txt and the
  // missing files add none.
  EXPECT_EQ(module.BlockCount(), 8u);
  // Both results are pointers into `module`, which has to outlive them.
  const auto [file, block] = module.Find("conversation.txt/dialog[2] dlga_lord_talk:x (lord_talk → 9)/consequences");
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(file->name, "conversation.txt");
  // The fixture's dialogs are numbered 0 to 2, so index 3 gives nulls.
  EXPECT_EQ(module.Find("conversation.txt/dialog[3]").second, nullptr);
}

// A state is named in every dialog line that enters or leaves it: a long one
// shows its first 200 characters (not bytes) in the names, so a state file of
// one huge line cannot multiply into every name.
TEST(BlockFiles, ALongDialogStateIsCutInBlockNames) {
  const std::string bytes = kSmallFiles[5].bytes;
  std::string exact, longer, wide;
  for (int i = 0; i < 200; ++i) exact += 's';
  // 200 characters but 600 bytes: a cut made by bytes would end after the 66th character and fail
  // the comparison.
  for (int i = 0; i < 200; ++i) wide += "\xE5\xBC\xA0";  // 张, three bytes a character
  longer = exact + std::string(1 << 20, 'x');
  // Pairs a state with the form expected in the names. Exactly 200 characters stay whole; the
  // 201st brings the "…". The NUL case is built by length, since a literal would end at the first
  // NUL.
  const struct {
    std::string state;
    std::string shown;
  } cases[] = {
      {exact, exact},
      {exact + "t", exact + "…"},
      {longer, exact + "…"},
      {wide + "\xE5\xBC\xA0", wide + "…"},
      {std::string(1 << 20, '\0'), std::string(200, '\0') + "…"},
  };
  for (const auto& c : cases) {
    const BlockFile file = ReadBlockFile("conversation.txt", bytes, {c.state, "close_window", "lord_talk"});
    ASSERT_EQ(file.blocks.size(), 6u);
    EXPECT_EQ(file.blocks[0].name, "conversation.txt/dialog[0] dlga_start:lord_talk (" + c.shown + " → lord_talk)/conditions");
    // The widest state shows 600 bytes plus 3 for the "…", and the longest name around it comes to
    // 680 bytes, so 800 leaves some room while an uncut state would go far past it.
    for (const OperationBlock& block : file.blocks) EXPECT_LT(block.name.size(), 800u);
  }
}

TEST(BlockFiles, TheBaseModuleHasTheBlocksItsFilesHold) {
  const std::string native = std::string(TORVANE_SHARED_DIR) + "/modules/Native";
  if (!fs::is_directory(native)) GTEST_SKIP() << "no real module at " << native;
  const ModuleBlocks module = ReadModuleBlocks(native);
  struct Count {
    std::size_t blocks, operations;
  };
  // In the order of kBlockFileNames, since the loop indexes this table and module.files together.
  // Files whose records give a conditions and a consequences block have even counts: 5546 blocks
  // in conversation.txt are 2773 dialog lines.
  const Count kCounts[] = {{610, 36740}, {110, 2713},  {50, 487},  {1168, 11779}, {1325, 8454}, {5546, 11141},
                           {117, 11913}, {32, 97},     {100, 1421}, {3, 18},      {55, 563}};
  std::set<std::string> names;
  std::size_t nonEmpty = 0;
  for (std::size_t i = 0; i < module.files.size(); ++i) {
    const BlockFile& file = module.files[i];
    SCOPED_TRACE(file.name);
    ASSERT_FALSE(file.error) << file.error->Describe().Render(Language::kChinese);
    EXPECT_EQ(file.blocks.size(), kCounts[i].blocks);
    std::size_t operations = 0;
    for (const OperationBlock& b : file.blocks) {
      operations += b.operations;
      // The comparison adds 1 for a block with operations and 0 for an empty one.
      nonEmpty += b.operations > 0;
      // A set drops repeats, so two blocks sharing a name would leave its size below the block
      // count checked after the loop.
      names.insert(b.name);
    }
    EXPECT_EQ(operations, kCounts[i].operations);
  }
  // The sum of the block column in kCounts; a change to that table has to be carried over here.
  EXPECT_EQ(module.BlockCount(), 9116u);
  EXPECT_EQ(nonEmpty, 4839u);
  EXPECT_EQ(names.size(), 9116u) << "every name is the name of one block";
  // Repeated ids stay apart by their index; dialog states are named.
  EXPECT_NE(module.Find("menus.txt/mnu_start_game_0[0]").second, nullptr);
  EXPECT_NE(module.Find("scripts.txt/script_game_start[0]").second, nullptr);
  EXPECT_NE(module.Find("mission_templates.txt/mt_town_default[0]/trigger 4/consequences").second, nullptr);
  EXPECT_NE(module.Find("conversation.txt/dialog[0] dlga_start:close_window (start → close_window)/conditions").second,
            nullptr);

  // An LF-only copy reads the same.
  std::string lf;
  for (char c : module.files[4].bytes) {
    if (c != '\r') lf += c;
  }
  // Must equal the menus.txt entry of kCounts.
  EXPECT_EQ(ReadBlockFile("menus.txt", lf, {}).blocks.size(), 1325u);
}

TEST(BlockFiles, APatchOfTheBaseModuleRereadsWithEveryOtherByteKept) {
  const std::string native = std::string(TORVANE_SHARED_DIR) + "/modules/Native";
  if (!fs::is_directory(native)) GTEST_SKIP() << "no real module at " << native;
  const ModuleBlocks module = ReadModuleBlocks(native);
  for (const BlockFile& file : module.files) {
    SCOPED_TRACE(file.name);
    ASSERT_FALSE(file.blocks.empty());
    // The middle block has other bytes before it and usually after it: of 3 blocks it is index 1,
    // of 32 index 16. The check above makes sure there is one to take.
    const OperationBlock& target = file.blocks[file.blocks.size() / 2];
    const std::string text = "1 2133 2 144115188075855872 -7 ";
    // The same state names serve the patch and the reread. They are part of conversation.txt's
    // block names, so another list would make the lookup by name below fail.
    const BlockPatch patch = ReplaceBlock(file, target, text, module.dialogStates);
    ASSERT_FALSE(patch.error) << patch.error->Describe().Render(Language::kChinese);
    const BlockFile back = ReadBlockFile(file.name, patch.bytes, module.dialogStates);
    const auto it = std::find_if(back.blocks.begin(), back.blocks.end(),
                                 [&](const OperationBlock& b) { return b.name == target.name; });
    ASSERT_NE(it, back.blocks.end());
    EXPECT_EQ(back.Text(*it), text);
    // Besides the bytes, this shows that the block still starts at its old offset, because the two
    // prefixes must have the same length.
    EXPECT_EQ(patch.bytes.substr(0, it->begin), file.bytes.substr(0, target.begin));
    EXPECT_EQ(patch.bytes.substr(it->end), file.bytes.substr(target.end));
  }
}

}  // namespace
}  // namespace torvane
