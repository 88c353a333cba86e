#ifndef TORVANE_SUPPORT_PLATFORM_H_
#define TORVANE_SUPPORT_PLATFORM_H_

// The operating system behind one seam. platform_posix.cpp and
// platform_windows.cpp implement these calls; CMake builds the one that fits
// the target, and no other file of the core includes a system header. Paths
// are UTF-8 text on every platform: the Windows side converts them to UTF-16
// and uses the wide calls, so any Unicode path works whatever the machine's
// ANSI code page is. Failures throw TorvaneError with the number the rest of
// the tool reports: 9 for a path that names no such file, 70 for permission
// denied, 75 for any other refusal of the path, 57 for a failed read or write.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::platform {

// What a path names, following symbolic links. A broken link names nothing.
struct PathInfo {
  bool exists = false;
  bool isFolder = false;
  bool isRegularFile = false;  // a plain file: no folder, device, pipe or socket
  bool hidden = false;         // the hidden or system attribute, where the system has them
  std::uint64_t size = 0;      // bytes, for regular files
};
PathInfo Inspect(const std::string& path);

// The whole file in one buffer, with one read of its known size (and more
// reads only when it grew meanwhile). A path that names no regular file fails
// with 9; the call never creates anything, and never waits on a pipe or a
// device. An empty file gives the empty string.
std::string ReadFileBytes(const std::string& path);
// The same into `bytes`, in place of what it held (lost on failure too), in
// the memory it already has where that is large enough: a caller reading
// file after file touches fresh memory for the largest one only.
void ReadFileBytes(const std::string& path, std::string& bytes);

// The immediate entries of `folder`, "." and ".." left out, in the order the
// system lists them. A folder that cannot be listed throws 70 when permission
// is denied and 75 otherwise, with the folder as detail.
struct FolderEntry {
  std::string name;
  bool isFolder = false;  // a link to a folder counts as a folder
};
std::vector<FolderEntry> ListFolder(const std::string& folder);

// Gives `buffer` room for at least `bytes` bytes, as reserve() does, its
// contents and size unchanged. For room of several megabytes it also asks the
// system, where it has them, for large memory pages: filling 40 MB of fresh
// memory then takes a few dozen page faults instead of ten thousand, which
// otherwise cost as much as translating the text that fills them. Only
// advice: where it is refused nothing else changes.
void ReserveLargeBuffer(std::string& buffer, std::size_t bytes);
// The same advice for the `bytes` bytes at `data`, memory this process has
// allocated and not yet filled: a table of a few megabytes read all over,
// which large pages let the processor find without a page-table walk.
void AdviseLargePages(void* data, std::size_t bytes);

// Creates or truncates `path` and writes `bytes`.
void WriteFileBytes(const std::string& path, std::string_view bytes);

// Writes a temporary in the folder of `path`, flushes it to the disk and moves
// it over `path` in one step, so a reader sees the old file or the new one and
// a failed write leaves the old file whole. The temporary never outlives a
// failure.
void ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// A folder that files are written into, opened once: every read, write and
// rename goes through the folder that was opened and checked, whatever its
// path names by then (another folder, or a link to the module's folder,
// swapped in meanwhile). On POSIX systems the folder's descriptor is what
// the calls are relative to; on Windows the open handle keeps the folder from
// being moved or removed, and each file made in it is checked to stand in it.
// Failures throw TorvaneError as the calls above do.
class OutputFolder {
 public:
  // Opens the folder `path` names (a link to a folder is followed once, when
  // it is opened). Throws 9 when there is no such folder.
  explicit OutputFolder(const std::string& path);
  ~OutputFolder();
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  // Whether the opened folder is the folder `container` names or lies
  // anywhere inside it, told by the folders' identities (device and inode,
  // volume and file id), not by how their paths are spelt. False when
  // `container` names no folder.
  bool IsOrInside(const std::string& container) const;

  // Takes the folder's write lock, so that one read, change and write of a
  // file in it runs at a time. Waits up to about `seconds` for another
  // writer to finish; false when it still holds the lock then. The lock
  // goes with the value.
  bool Lock(int seconds);

  // The bytes of the regular file `name` in the folder, or nothing when it
  // holds none of that name. The copy read is remembered for Replace.
  std::optional<std::string> Read(const std::string& name);

  // Replaces `name` as ReplaceFileAtomically does, in this folder: a file it
  // replaces keeps its permissions, a new one gets those new files get (the
  // umask). Temporaries of `name` that a killed write left more than a
  // minute ago are removed first. Writes nothing and returns false when the
  // file on disk is no longer what Read found (another program changed,
  // replaced, made or removed it meanwhile). A file held open by another
  // program is retried for about two seconds.
  bool Replace(const std::string& name, std::string_view bytes);

 private:
  struct Stamp {
    bool present = false;
    std::uint64_t id[4] = {};
    bool operator==(const Stamp&) const = default;
  };
  Stamp StampOf(const std::string& name) const;

  std::string path_;
  Stamp read_;
#ifdef _WIN32
  void* handle_ = nullptr;
  void* lock_ = nullptr;
  std::wstring final_;  // the folder's own path, as the system names it now
#else
  int fd_ = -1;
  bool locked_ = false;
#endif
};

// A write over a file-size limit fails with its error instead of ending the
// process (SIGXFSZ, where the system has it), so that it can be reported and
// cut back like a full disk.
void ReportFileSizeLimitAsError();

// Removes a file; a missing one is no error.
void RemoveFile(const std::string& path);

// Makes the folder `path`, whose parent must exist; a folder already there is
// no error. Long paths work on Windows as everywhere else.
void CreateFolder(const std::string& path);

// Makes the folder `path`, whose parent must exist, as a new folder: false,
// and nothing made, when something of that name is there already.
bool CreateNewFolder(const std::string& path);

// Removes the folder `path`, which must be empty; a missing one is no error.
void RemoveEmptyFolder(const std::string& path);

// Renames the folder `from` to `to` in one step (both on one volume), so
// that `to` names nothing, or the whole folder. An empty folder at `to` is
// replaced; anything else there is refused.
void MoveFolder(const std::string& from, const std::string& to);

// The folder of the running executable, without a separator at its end (but
// for a drive's root); the current folder when the system cannot tell.
std::string ExecutableFolder();

// The user's configuration folder for the tool (see UserConfigFolder in
// program_folder.h); empty when the system names none.
std::string UserConfigFolder();

// Whether this process can create files in `folder`: false for a folder that
// is missing, read-only to this user or on a read-only volume.
bool IsWritableFolder(const std::string& folder);

// GBK (code page 936) bytes to UTF-8, appended to `out`. Every character that
// code page 936 defines converts; a byte that starts no valid character
// becomes U+FFFD and conversion resumes at the next byte.
void AppendGbkAsUtf8(std::string_view gbk, std::string& out);

// UTF-8 text to GBK bytes, appended to `out`; a character that code page 936
// cannot hold, and an invalid UTF-8 sequence, become one "?".
void AppendUtf8AsGbk(std::string_view utf8, std::string& out);

// The separator that paths built by the tool use: "\" on Windows, "/"
// elsewhere. Both are accepted as separators on Windows.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
inline constexpr std::string_view kPathSeparators = "\\/";
#else
inline constexpr char kPathSeparator = '/';
inline constexpr std::string_view kPathSeparators = "/";
#endif

// Standard streams of a command-line program. While a value lives, standard
// input, output and error pass bytes unchanged (no CR LF translation), a
// console shows UTF-8 text and, where it can, ANSI colour sequences; the
// console's earlier settings come back when the value ends.
class StandardStreams {
 public:
  StandardStreams();
  ~StandardStreams();
  StandardStreams(const StandardStreams&) = delete;
  StandardStreams& operator=(const StandardStreams&) = delete;

 private:
#ifdef _WIN32
  unsigned int savedOutputCodePage_ = 0;
  unsigned long savedErrorMode_ = 0;
  bool restoreErrorMode_ = false;
#endif
};

// True when standard error is a terminal that shows ANSI colour sequences.
bool StandardErrorIsColourTerminal();

// Writes UTF-8 text to standard output or standard error. Redirected to a
// file or a pipe, the bytes go as they are. A Windows console gets the text
// as UTF-16 in one call, so neither its code page nor a character split
// between two writes can garble it.
// False when the bytes could not all be written (a full disk, a closed pipe).
bool WriteStandardOutput(std::string_view utf8);
void WriteStandardError(std::string_view utf8);

// Why the write to standard output that just failed on this thread failed:
// kErrDiskFull (61) for a full disk, a quota or a file-size limit, kErrFileIo
// (57) for anything else. Asked right after the failed write or flush.
int LastOutputErrorNumber();

// Where standard output ends, when it is a file that output may go into while
// the work that makes it goes on, and that can be cut back to this size should
// the work fail: an ordinary file, written at its end, not opened to append
// (another writer may be adding to it) and not also standard error (a cut
// would take the console's lines with it). Empty for anything else: a
// terminal, a pipe, a device.
std::optional<std::uint64_t> StandardOutputFileEnd();

// Cuts standard output back to `size` bytes, where writing goes on; false
// when the system refuses.
bool CutStandardOutput(std::uint64_t size);

// The program's arguments as UTF-8 text, the program's name first. On Windows
// the narrow `argv` holds the ANSI code page, so the wide command line is read
// instead.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace torvane::platform

#endif  // TORVANE_SUPPORT_PLATFORM_H_
