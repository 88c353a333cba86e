/*
 * Checks OutputFolder against real files and folders on disk. Each test gets a temporary tree of
 * its own, with an "out" folder to write into and a "module" folder that stands for the one to be
 * kept apart from it. The replace tests call Read first, because Replace compares the file on disk
 * with the stamp that Read left in the same object. They then judge the outcome by file contents
 * and folder listings, not by the return value alone. The last part depends on the system: files
 * held open on Windows, permission bits elsewhere.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <thread>
#else
#include <sys/stat.h>
#endif

#include "support/errors.h"
#include "support/platform.h"

namespace torvane::platform {
namespace {

namespace fs = std::filesystem;

class OutputFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock count and the test's name keep one test's tree from meeting that of another test
    // or an earlier run.
    root_ = fs::temp_directory_path() /
            ("torvane_output_folder_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "out");
    fs::create_directories(root_ / "module" / "sub");
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code form does not throw, so a tree that cannot be removed does not fail the test.
    // A link in the tree is removed itself, not what it points to.
    fs::remove_all(root_, ec);
  }
  std::string Path(const std::string& name) const { return (root_ / name).string(); }
  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file before the next line looks at it.
  static void Put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  // A missing file also reads as "", so a caller that must tell the two apart checks fs::exists
  // first.
  static std::string Get(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Names(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root_ / folder)) names.push_back(e.path().filename().string());
    // A directory iterator gives no fixed order; sorting lets the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
};

TEST_F(OutputFolderTest, WritesIntoTheFolderItOpenedWhateverThePathNamesLater) {
  Put(root_ / "module" / "menus.txt", "module's own");
  OutputFolder folder(Path("out"));
  EXPECT_FALSE(folder.Read("menus.txt"));
  // The folder is moved away and a link to the module put where it stood
  // (Windows refuses to move a folder that is open).
  std::error_code moved;
  fs::rename(root_ / "out", root_ / "out.old", moved);
  if (!moved) {
    std::error_code linked;
    fs::create_directory_symlink(root_ / "module", root_ / "out", linked);
    // Where links may not be made, a plain folder takes the place, so the path still names a
    // different folder from the opened one.
    if (linked) fs::create_directories(root_ / "out");
  }
  ASSERT_TRUE(folder.Replace("menus.txt", "patched"));
  EXPECT_EQ(Get(root_ / "module" / "menus.txt"), "module's own");
  // `moved` holds an error when the rename was refused: the opened folder is then still "out",
  // otherwise it is now "out.old".
  EXPECT_EQ(Get(root_ / (moved ? "out" : "out.old") / "menus.txt"), "patched");
}

TEST_F(OutputFolderTest, KnowsTheModuleFolderByIdentity) {
  std::error_code linked;
  fs::create_directory_symlink(root_ / "module", root_ / "link", linked);
  fs::create_directories(root_ / "module_patched");
  struct Case {
    std::string opened;
    bool inside;
  };
  // "module_patched" begins with the same text as "module" yet lies outside it, and
  // "module/sub/.." is module itself by a longer spelling. "." is the tree's root, which contains
  // module but is not inside it.
  std::vector<Case> cases = {{"module", true}, {"module/sub", true}, {"module/sub/..", true},
                             {"module_patched", false}, {"out", false}, {".", false}};
  if (!linked) cases.insert(cases.end(), {{"link", true}, {"link/sub", true}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opened);
    EXPECT_EQ(OutputFolder(Path(c.opened)).IsOrInside(Path("module")), c.inside);
  }
  EXPECT_FALSE(OutputFolder(Path("out")).IsOrInside(Path("missing")));
  EXPECT_THROW(OutputFolder(Path("missing")), std::exception);
}

TEST_F(OutputFolderTest, RefusesToReplaceACopyChangedSinceItWasRead) {
  struct Case {
    const char* what;
    bool before;  // a copy there when it is read
    void (*change)(const fs::path&);
  };
  // On POSIX the stamp holds device, inode, size and modification time. The rewrite keeps the
  // inode but grows the file from 5 bytes to 26. The rename brings in another 5-byte file, "other"
  // for "first", so the size cannot tell them apart but the inode does.
  const Case cases[] = {
      {"rewritten in place", true, [](const fs::path& p) { Put(p, "someone else's longer text"); }},
      {"replaced by a rename", true,
       [](const fs::path& p) {
         Put(fs::path(p) += ".new", "other");
         fs::rename(fs::path(p) += ".new", p);
       }},
      {"removed", true, [](const fs::path& p) { fs::remove(p); }},
      {"made where none was", false, [](const fs::path& p) { Put(p, "other"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = root_ / "out" / "scripts.txt";
    std::error_code ec;
    fs::remove(file, ec);
    if (c.before) Put(file, "first");
    OutputFolder folder(Path("out"));
    ASSERT_EQ(folder.Read("scripts.txt").has_value(), c.before);
    c.change(file);
    // Taken after the change and before Replace, so the comparison below shows that a refused
    // replace left the other program's result alone, a removed file included.
    const std::string left = fs::exists(file) ? Get(file) : "(none)";
    EXPECT_FALSE(folder.Replace("scripts.txt", "mine"));
    EXPECT_EQ(fs::exists(file) ? Get(file) : "(none)", left);
  }
  // Unchanged, it is replaced, and the next change builds on the new copy.
  OutputFolder folder(Path("out"));
  // "other" is what the last case above left behind, so this part depends on the order of the
  // cases.
  ASSERT_EQ(folder.Read("scripts.txt").value_or(""), "other");
  EXPECT_TRUE(folder.Replace("scripts.txt", "mine"));
  // Works without another Read because a successful Replace stamps the file it has just written.
  EXPECT_TRUE(folder.Replace("scripts.txt", "mine again"));
  EXPECT_EQ(Get(root_ / "out" / "scripts.txt"), "mine again");
  EXPECT_EQ(Names("out"), std::vector<std::string>{"scripts.txt"});
}

TEST_F(OutputFolderTest, OneWriterAtATimeHoldsTheLock) {
  OutputFolder first(Path("out"));
  ASSERT_TRUE(first.Lock(1));
  {
    OutputFolder second(Path("out"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(second.Lock(1));
    // The limit is a little under the full second asked for, to leave room for timing differences.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900)) << "the second one waits";
  }
  OutputFolder other(Path("module"));
  // Zero seconds still makes one attempt: the lock is tried before the deadline is looked at.
  EXPECT_TRUE(other.Lock(0)) << "another folder has a lock of its own";
}

TEST_F(OutputFolderTest, TheLockGoesWithTheValue) {
  {
    OutputFolder first(Path("out"));
    ASSERT_TRUE(first.Lock(0));
  }
  // `first` has been destroyed here, and closing its folder released the lock, so one attempt is
  // enough.
  OutputFolder second(Path("out"));
  EXPECT_TRUE(second.Lock(0));
}

TEST_F(OutputFolderTest, RemovesOnlyItsOwnStaleTemporaries) {
  // Two minutes is past the one-minute age at which a temporary counts as abandoned.
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(2);
  // Left by killed writes of scripts.txt long ago, by one going on now, and
  // files that only look alike.
  const std::vector<std::string> stale = {"scripts.txt.tmp-a1B2c3", "scripts.txt.tmp-ZZZZZZ"};
  // Each name fails one test for removal: "fresh1" fits the pattern but is new, "toolong" has
  // seven characters and "ab_12" five where six are needed, and the last two are not temporaries
  // of scripts.txt.
  const std::vector<std::string> kept = {"scripts.txt.tmp-fresh1", "scripts.txt.tmp-toolong", "scripts.txt.tmp-ab_12",
                                         "menus.txt.tmp-a1B2c3", "scripts.txt.bak"};
  for (const std::string& name : stale) Put(root_ / "out" / name, "x");
  for (const std::string& name : kept) Put(root_ / "out" / name, "x");
  for (const std::string& name : stale) fs::last_write_time(root_ / "out" / name, old);
  for (const std::string& name : kept) {
    // The look-alikes are aged as well, so that only their names can save them.
    if (name != "scripts.txt.tmp-fresh1") fs::last_write_time(root_ / "out" / name, old);
  }
  OutputFolder folder(Path("out"));
  folder.Read("scripts.txt");
  ASSERT_TRUE(folder.Replace("scripts.txt", "new"));
  std::vector<std::string> want = kept;
  want.push_back("scripts.txt");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Names("out"), want);
}

#ifdef _WIN32
// An antivirus or an indexer holds a file open for a moment; an editor may
// hold it for good. The first is waited for, the second named as such.
TEST_F(OutputFolderTest, AFileHeldOpenIsWaitedForThenNamedAsInUse) {
  const fs::path file = root_ / "out" / "scripts.txt";
  // FILE_SHARE_DELETE is left out, so Windows refuses to replace the file while this handle is
  // open.
  const auto hold = [&] {
    return ::CreateFileW(file.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  };
  Put(file, "old");
  {
    OutputFolder folder(Path("out"));
    folder.Read("scripts.txt");
    const HANDLE held = hold();
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::thread release([held] {
      ::Sleep(300);
      ::CloseHandle(held);
    });
    // An exception is caught here as a test failure, so the join below is still reached;
    // destroying a thread not yet joined would end the process.
    EXPECT_NO_THROW(EXPECT_TRUE(folder.Replace("scripts.txt", "new")));
    release.join();
    EXPECT_EQ(Get(file), "new");
  }
  // Held for good. (A file this user may not replace stays "no permission";
  // wine replaces a read-only file all the same, so that case is not here.)
  OutputFolder folder(Path("out"));
  folder.Read("scripts.txt");
  const HANDLE held = hold();
  // Stays 0 if Replace throws nothing, which the check of the number then reports.
  int number = 0;
  try {
    folder.Replace("scripts.txt", "newer");
  } catch (const TorvaneError& e) {
    number = e.number();
  }
  ::CloseHandle(held);
  EXPECT_EQ(number, kErrFileInUse);
  EXPECT_EQ(Get(file), "new");
  EXPECT_EQ(Names("out"), std::vector<std::string>{"scripts.txt"}) << "no temporary is left";
}
#else
TEST_F(OutputFolderTest, AReplacedFileKeepsItsModeAndANewOneHonoursTheUmask) {
  const fs::path file = root_ / "out" / "scripts.txt";
  struct Case {
    const char* what;
    bool before;
    mode_t existing;
    mode_t umask;
    mode_t want;
  };
  // New files are created with 0666 less the umask: 0666 without 022 gives 0644, without 077 gives
  // 0600. A replaced file's mode is set with fchmod, which ignores the umask, so 0664 survives
  // 077.
  const Case cases[] = {
      {"private copy", true, 0600, 022, 0600},
      {"group-writable copy", true, 0664, 077, 0664},
      {"new file, umask 022", false, 0, 022, 0644},
      {"new file, umask 077", false, 0, 077, 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    fs::remove(file, ec);
    if (c.before) {
      Put(file, "old");
      ::chmod(file.c_str(), c.existing);
    }
    // The umask belongs to the whole process, so the earlier one is kept and put back after the
    // write.
    const mode_t saved = ::umask(c.umask);
    {
      OutputFolder folder(Path("out"));
      folder.Read("scripts.txt");
      EXPECT_TRUE(folder.Replace("scripts.txt", "new"));
    }
    ::umask(saved);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file-type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 07777, c.want);
  }
}
#endif

}  // namespace
}  // namespace torvane::platform
