/*
 * Runs the text readers, the encoders and the file-replacing routines against real files and
 * checks both results and failures. The fixture gives every test that uses it an empty folder
 * under the system's temporary directory; a test writes raw bytes there, hands the path to a
 * routine and compares what comes back. Failures are compared as numbers, so a thrown TorvaneError
 * becomes a plain value to test. The last fixture test also starts a second process and kills it
 * in the middle of a write into that folder.
 */
#include "support/text_files.h"

#include <gtest/gtest.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#undef DeleteFile  // the test calls the tool's own
#else
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/errors.h"

namespace torvane {
namespace {

namespace fs = std::filesystem;

class TextFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time apart, and the test's name does
    // so for tests within one process.
    dir_ = fs::temp_directory_path() /
           ("torvane_text_files_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A killed run never reaches TearDown, so a folder left under the same name is cleared first;
    // tests that count or list entries rely on an empty start.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // path is handed to a reader. Binary mode keeps "\r\n" and "\n" as given on Windows.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

// Gives the number of the TorvaneError that `f` throws, or 0 when it returns normally. An
// exception of another type passes through and fails the test.
int ErrorNumberOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const TorvaneError& e) {
    return e.number();
  }
  return 0;
}

TEST_F(TextFiles, ReadTextAnsiDecodesGbk) {
  // Literals are split before a letter such as "b" because a hex escape takes in every hex digit
  // that follows it. In the fourth case the blank is no valid trail byte, so only 0x97 is replaced
  // and the blank stays. In the last, the four bytes pair up as EF BB and BF 61, so the "a"
  // becomes the second half of a character.
  const std::pair<std::string, std::string> cases[] = {
      {"abc\r\n", "abc\r\n"},
      {"\xC4\xE3", "\xE4\xBD\xA0"},                    // U+4F60
      {"a\xC4\xE3" "b", "a\xE4\xBD\xA0" "b"},
      {"x\x97 y", "x\xEF\xBF\xBD y"},                  // a lead byte with no valid trail
      {"\xFF", "\xEF\xBF\xBD"},
      {"\xC4", "\xEF\xBF\xBD"},                        // cut short at the end
      {"\xEF\xBB\xBF" "a", "\xE9\x94\x98\xE7\xB8\x9C"},  // no byte-order mark in GBK: two characters
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(ReadTextAnsi(Write("f.txt", bytes)), text);
  }
}

TEST_F(TextFiles, ReadTextAnsiFailsWithNineOnMissingOrEmptyAndCreatesNothing) {
  const std::string missing = Path("missing.txt");
  EXPECT_EQ(ErrorNumberOf([&] { ReadTextAnsi(missing); }), kErrSubscriptOutOfRange);
  EXPECT_FALSE(fs::exists(missing));
  const std::string empty = Write("empty.txt", "");
  EXPECT_EQ(ErrorNumberOf([&] { ReadTextAnsi(empty); }), kErrSubscriptOutOfRange);
  // A folder exists, yet it fails with the same number as a missing file.
  EXPECT_EQ(ErrorNumberOf([&] { ReadTextAnsi(dir_.string()); }), kErrSubscriptOutOfRange);
#ifdef _WIN32
  EXPECT_EQ(ErrorNumberOf([&] { ReadTextAnsi("NUL"); }), kErrSubscriptOutOfRange);  // a device
#else
  const std::string fifo = Path("fifo");
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a reader
  // that simply opened the path would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ErrorNumberOf([&] { ReadTextAnsi(fifo); }), kErrSubscriptOutOfRange);  // and does not block
#endif
}

// Whole files of every size around the read's own boundaries, and on Linux
// one that says it is empty while it holds bytes (the files of /proc).
TEST_F(TextFiles, ReadFileBytesReadsEveryByte) {
  for (const std::size_t size : {std::size_t{1}, std::size_t{4095}, std::size_t{4096}, std::size_t{4097},
                                 std::size_t{65536}, (std::size_t{1} << 22) + 1}) {
    std::string bytes(size, '\0');
    // The pattern's period, 23, divides no power of two, so a block lost or repeated at a buffer
    // boundary shows. Byte 4096, for instance, is 'c' (4096 % 23 is 2), not the 'a' the text began
    // with.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
    EXPECT_EQ(ReadFileBytes(Write("f.bin", bytes)), bytes) << size;
  }
#ifdef __linux__
  const std::string status = ReadFileBytes("/proc/self/status");
  EXPECT_NE(status.find("Name:"), std::string::npos);
  // The closing line break shows that the read went on to the end and did not stop after a first
  // piece.
  EXPECT_EQ(status.back(), '\n');
#endif
}

TEST_F(TextFiles, ReadTextUtf8) {
  EXPECT_EQ(ReadTextUtf8(""), "");
  EXPECT_EQ(ReadTextUtf8(Path("missing.txt")), "");
  EXPECT_EQ(ReadTextUtf8(Write("bom.txt", "\xEF\xBB\xBF" "abc")), "abc");
  EXPECT_EQ(ReadTextUtf8(Write("cjk.txt", "\xE4\xBD\xA0\r\n")), "\xE4\xBD\xA0\r\n");
  // The lone 0xFF gives one U+FFFD, and the overlong pair C0 AF gives two, one for each byte.
  EXPECT_EQ(ReadTextUtf8(Write("bad.txt", "a\xFF" "b\xC0\xAF")), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(ReadTextUtf8(Write("empty.txt", "")), "");
  // The file has content, but its leading "." makes it no ordinary file, so the reader gives the
  // empty text.
  EXPECT_EQ(ReadTextUtf8(Write(".hidden", "abc")), "");
}

TEST_F(TextFiles, ReadTextUtf8ReplacesEachByteOfAMalformedSequence) {
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  // The well-formed cases at the end sit right on the limits that the malformed ones cross: F4 8F
  // BF BF (U+10FFFF) is kept whole, while F4 90 80 80 becomes four U+FFFD.
  const struct {
    const char* name;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"overlong 2-byte", "\xC1\xBF", r + r},
      {"overlong 3-byte", "\xE0\x80\xAF", r + r + r},
      {"overlong 3-byte below U+0800", "\xE0\x9F\xBF", r + r + r},
      {"overlong 4-byte", "\xF0\x8F\xBF\xBF", r + r + r + r},
      {"surrogate", "\xED\xA0\x80", r + r + r},
      {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
      {"cut short at the end", "a\xE4\xBD", "a" + r + r},
      {"lone continuation byte", "\x80" "a", r + "a"},
      {"smallest 2-byte", "\xC2\x80", "\xC2\x80"},
      {"smallest 3-byte", "\xE0\xA0\x80", "\xE0\xA0\x80"},
      {"largest 3-byte", "\xEF\xBF\xBF", "\xEF\xBF\xBF"},
      {"smallest 4-byte", "\xF0\x90\x80\x80", "\xF0\x90\x80\x80"},
      {"largest 4-byte", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadTextUtf8(Write("utf8.txt", c.bytes)), c.text) << c.name;
}

TEST_F(TextFiles, ReadTextUtf8OrGbkTakesTheEncodingThatReadsCleanly) {
  // The UTF-16 texts hold zero bytes, so their lengths are passed explicitly; without them the
  // string would end at the first zero. The little-endian text is 18 bytes: the mark's 2 and eight
  // 2-byte units, the last two being the pair D83D DE00. A changed text needs its length counted
  // again.
  const struct {
    const char* name;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"UTF-8", "(eq, \"\xE7\x94\xB2\", 1),", "(eq, \"\xE7\x94\xB2\", 1),"},
      {"GBK", "# \xC4\xE3\r\n", "# \xE4\xBD\xA0\r\n"},
      // U+FFFD written in UTF-8 is no GBK text either: UTF-8 it stays.
      {"UTF-8 with U+FFFD", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
      {"neither", "\xFF\xFF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"UTF-8 with its mark", "\xEF\xBB\xBF# \xE4\xBD\xA0", "# \xE4\xBD\xA0"},
      // "4 0" CR LF, 你 and U+1F600 (a surrogate pair) after the mark.
      {"UTF-16 LE", std::string("\xFF\xFE" "4\0 \0" "0\0\r\0\n\0\x60\x4F\x3D\xD8\x00\xDE", 18),
       "4 0\r\n\xE4\xBD\xA0\xF0\x9F\x98\x80"},
      {"UTF-16 BE", std::string("\xFE\xFF" "\0" "4\0 \0" "0\x4F\x60", 10), "4 0\xE4\xBD\xA0"},
      {"UTF-16, a lone surrogate and an odd byte", std::string("\xFF\xFE" "\x3D\xD8" "4\0" "x", 7),
       "\xEF\xBF\xBD" "4\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadTextUtf8OrGbk(Write("dropped.txt", c.bytes)), c.text) << c.name;
    // The same bytes decoded in memory must give the same text as the file did.
    EXPECT_EQ(DecodeUnknownText(c.bytes), c.text) << c.name;
  }
  // Unlike ReadTextAnsi, this reader does not throw for a missing file.
  EXPECT_EQ(ReadTextUtf8OrGbk(Path("missing.txt")), "");
}

TEST_F(TextFiles, OrdinaryFiles) {
  const std::string file = Write("module.ini", "x");
  Write(".hidden", "x");
  fs::create_directories(dir_ / "folder");
  EXPECT_TRUE(IsOrdinaryFile(file));
#ifndef _WIN32  // links need a privilege on Windows
  fs::create_symlink(file, dir_ / "link.ini");
  // A link can be made to a target that does not exist, which is how the broken link comes about.
  fs::create_symlink(dir_ / "nowhere", dir_ / "broken.ini");
  EXPECT_TRUE(IsOrdinaryFile(Path("link.ini")));
  EXPECT_FALSE(IsOrdinaryFile(Path("broken.ini")));
  EXPECT_FALSE(IsOrdinaryFile("/dev/null"));
#else
  EXPECT_FALSE(IsOrdinaryFile("NUL"));
#endif
  EXPECT_FALSE(IsOrdinaryFile(Path(".hidden")));
  EXPECT_FALSE(IsOrdinaryFile(Path("folder")));
  EXPECT_FALSE(IsOrdinaryFile(Path("missing")));
  EXPECT_FALSE(IsOrdinaryFile(""));

  EXPECT_TRUE(HasOrdinaryFile(dir_.string()));
  fs::create_directories(dir_ / "only_folders" / "sub");
  // The folder holds only another folder, and a subfolder does not count as a file.
  EXPECT_FALSE(HasOrdinaryFile((dir_ / "only_folders").string()));
  EXPECT_FALSE(HasOrdinaryFile(Path("missing")));
}

#ifdef _WIN32
// On Windows the hidden and the system attribute make a file no ordinary file.
TEST_F(TextFiles, HiddenOrSystemFilesAreNotOrdinary) {
  for (const char* attribute : {"+h", "+s"}) {
    SCOPED_TRACE(attribute);
    const std::string file = Write("module.ini", "x");
    // Checked before the attribute is set, so that the refusals below can only come from the
    // attribute.
    ASSERT_TRUE(IsOrdinaryFile(file));
    ASSERT_EQ(std::system(("attrib " + std::string(attribute) + " \"" + file + "\"").c_str()), 0);
    EXPECT_FALSE(IsOrdinaryFile(file));
    // module.ini is the only file in the folder, so the folder now holds no ordinary file.
    EXPECT_FALSE(HasOrdinaryFile(dir_.string()));
    EXPECT_EQ(ReadTextUtf8(file), "");
    // Clears both attributes so that the file can be removed and the next pass starts with a plain
    // one.
    ASSERT_EQ(std::system(("attrib -h -s \"" + file + "\"").c_str()), 0);
    fs::remove(file);
  }
}
#endif

TEST_F(TextFiles, EncodeAnsiRoundTripsThroughTheAnsiReader) {
  const std::string text = "/home/用户/模组\r\nNative\r\n";
  const std::string bytes = EncodeAnsi(text);
  EXPECT_EQ(bytes.substr(0, 6), "/home/");
  // 0xE7 is the first UTF-8 byte of 用, so finding it would mean that the text was not converted.
  EXPECT_EQ(bytes.find("\xE7"), std::string::npos);  // no UTF-8 left
  EXPECT_EQ(ReadTextAnsi(Write("ini", bytes)), text);
  // A character of four UTF-8 bytes becomes a single "?", not four.
  EXPECT_EQ(EncodeAnsi("a\xF0\x9F\x98\x80" "b"), "a?b");  // not in GBK
  // A "?" that stands in the text itself is an exact character and must not be taken for a
  // replaced one.
  EXPECT_EQ(EncodeAnsiExactly("a?\xE6\xA8\xA1"), std::optional<std::string>("a?\xC4\xA3"));
  EXPECT_EQ(EncodeAnsiExactly("a\xF0\x9F\x98\x80" "b"), std::nullopt);
  EXPECT_EQ(EncodeAnsiExactly("J\xC3\xB6rg"), std::nullopt);  // ö: no GBK, and no best-fit o either
  EXPECT_EQ(DecodeAnsi("\xC4\xA3"), "\xE6\xA8\xA1");
}

TEST_F(TextFiles, ReplaceFileAtomically) {
  const std::string path = Path("Module_path.ini");
  // The first call finds no file and creates it; the second replaces what the first wrote.
  ReplaceFileAtomically(path, "old\r\n");
  ReplaceFileAtomically(path, "new\r\n");
  EXPECT_EQ(ReadTextAnsi(path), "new\r\n");

  // A rename that fails (the target is a folder with content) leaves the
  // target and no temporary behind.
  fs::create_directories(dir_ / "taken" / "x");
  // The error number depends on the system, so the test asks only that there is one.
  EXPECT_NE(ErrorNumberOf([&] { ReplaceFileAtomically(Path("taken"), "data"); }), 0);
  EXPECT_TRUE(fs::is_directory(dir_ / "taken"));
  int entries = 0;
  // Counts everything except the folder "taken"; a temporary left behind would make the count 2.
  for (const auto& e : fs::directory_iterator(dir_)) entries += e.path().filename() != "taken";
  EXPECT_EQ(entries, 1);  // only Module_path.ini

  WriteFileBytes(Path("plain"), "abc");
  EXPECT_EQ(ReadTextAnsi(Path("plain")), "abc");
  DeleteFile(Path("plain"));
  DeleteFile(Path("plain"));  // already gone: no error
  EXPECT_FALSE(fs::exists(Path("plain")));
}

// A writer killed half-way through leaves the old file whole: the bytes go
// to a temporary first, and only a finished temporary is renamed over it.
TEST_F(TextFiles, ReplaceFileAtomicallyKilledHalfWayKeepsTheOldFile) {
  const std::string path = Path("Module_path.ini");
  // 256 MiB, so that the write lasts long enough for the polling below to catch it under way.
  constexpr std::size_t kBig = 256u << 20;
  // Waits until the temporary exists and has started to fill.
  const auto waitForTemporary = [&] {
    // Up to 5000 polls with a sleep of 1 ms after each, so it gives up after five seconds or a
    // little more.
    for (int i = 0; i < 5000; ++i) {
      for (const auto& e : fs::directory_iterator(dir_)) {
        std::error_code ec;
        if (e.path().filename().string().find(".tmp-") != std::string::npos && fs::file_size(e.path(), ec) > 0) {
          return true;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  };
#ifdef _WIN32
  // The writer is this test program again, running only this test, told by
  // the environment which file to replace.
  constexpr const char* kWriterVariable = "TORVANE_TEST_KILLED_WRITER";
  // Only the child sees the variable. It does the big write into the parent's folder and returns
  // before the steps meant for the parent.
  if (const char* target = std::getenv(kWriterVariable)) {
    ReplaceFileAtomically(target, std::string(kBig, 'x'));
    return;
  }
  ReplaceFileAtomically(path, "/old/root\r\nNative\r\n");
  wchar_t exe[MAX_PATH] = {};
  ASSERT_GT(::GetModuleFileNameW(nullptr, exe, MAX_PATH), 0u);
  // CreateProcessW may write into its command line, so this is a modifiable string. The quotes
  // keep a program path with blanks in one piece.
  std::wstring command = L"\"" + std::wstring(exe) +
                         L"\" --gtest_filter=TextFiles.ReplaceFileAtomicallyKilledHalfWayKeepsTheOldFile";
  // Set before the child starts, because the child inherits the environment as it is at that
  // moment, and removed again right after.
  ASSERT_TRUE(::SetEnvironmentVariableA(kWriterVariable, path.c_str()));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  const BOOL started = ::CreateProcessW(exe, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &child);
  ::SetEnvironmentVariableA(kWriterVariable, nullptr);
  ASSERT_TRUE(started);
  const bool writing = waitForTemporary();
  ::TerminateProcess(child.hProcess, 9);
  ::WaitForSingleObject(child.hProcess, INFINITE);
  ::CloseHandle(child.hThread);
  ::CloseHandle(child.hProcess);
  // The child's own empty test folder, which it had no time to remove.
  std::error_code ignored;
  // This name must be built just as SetUp builds it, with the child's process id in place of the
  // parent's.
  fs::remove_all(fs::temp_directory_path() /
                     ("torvane_text_files_" + std::to_string(child.dwProcessId) +
                      "_ReplaceFileAtomicallyKilledHalfWayKeepsTheOldFile"),
                 ignored);
  EXPECT_TRUE(writing) << "the writer never began its temporary";
  EXPECT_EQ(ReadTextAnsi(path), "/old/root\r\nNative\r\n");
#else
  ReplaceFileAtomically(path, "/old/root\r\nNative\r\n");
  int pipefd[2];
  ASSERT_EQ(::pipe(pipefd), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child has a copy of the fixture with the same folder path. It ends with _exit, since
  // running on would take it into TearDown, which deletes the folder the parent is still checking.
  if (child == 0) {
    ::close(pipefd[0]);
    // Built before the signal, so that the parent's polling time is not spent on filling the
    // string.
    const std::string big(kBig, 'x');
    ::write(pipefd[1], "s", 1);  // about to write
    ReplaceFileAtomically(path, big);
    ::_exit(0);
  }
  ::close(pipefd[1]);
  char c;
  // Waits for the child's signal. Because the parent has closed its own write end, a child that
  // dies early gives end of file, and the read returns 0 instead of waiting forever.
  ASSERT_EQ(::read(pipefd[0], &c, 1), 1);
  // Kept for a check after the kill: if the writer never began, the old file would be whole anyway
  // and the test would prove nothing.
  const bool writing = waitForTemporary();
  ::kill(child, SIGKILL);
  // Waiting for the child means it is gone, and can write no more, before the file is read.
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(pipefd[0]);
  EXPECT_TRUE(writing) << "the writer never began its temporary";
  EXPECT_EQ(ReadTextAnsi(path), "/old/root\r\nNative\r\n");
#endif
}

TEST(JoinPathTest, OneSeparator) {
#ifdef _WIN32
  EXPECT_EQ(JoinPath("C:\\a\\b", "c.txt"), "C:\\a\\b\\c.txt");
  EXPECT_EQ(JoinPath("C:\\a\\b\\", "c.txt"), "C:\\a\\b\\c.txt");
  // The folder's own "/" is kept, and no backslash is added after it.
  EXPECT_EQ(JoinPath("C:/a/b/", "c.txt"), "C:/a/b/c.txt");
  EXPECT_EQ(JoinPath("C:\\", "c.txt"), "C:\\c.txt");
#else
  EXPECT_EQ(JoinPath("/a/b", "c.txt"), "/a/b/c.txt");
  EXPECT_EQ(JoinPath("/a/b/", "c.txt"), "/a/b/c.txt");
#endif
  // An empty folder adds no separator; with one, a relative name would turn into a path from the
  // root.
  EXPECT_EQ(JoinPath("", "c.txt"), "c.txt");
}

}  // namespace
}  // namespace torvane
