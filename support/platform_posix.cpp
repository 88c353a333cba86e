// The seam on Linux and other POSIX systems.

#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cctype>
#include <chrono>
#include <thread>

#include "support/errors.h"
#include "support/platform.h"

namespace torvane::platform {

namespace {

constexpr char kReplacementChar[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

int ErrorNumberFor(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return kErrSubscriptOutOfRange;
    case EACCES:
    case EPERM:
    case EROFS:
      return kErrPermissionDenied;
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return kErrDiskFull;
    default:
      return kErrPathAccess;
  }
}

[[noreturn]] void ThrowForErrno(int err, const std::string& path) {
  throw TorvaneError(ErrorNumberFor(err), path);
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowForErrno(errno, path);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}


// The temporaries of a replace are NAME.tmp-XXXXXX, six letters or digits.
constexpr std::string_view kTempMark = ".tmp-";
constexpr std::size_t kTempSuffix = 6;

bool IsTemporaryOf(std::string_view entry, std::string_view name) {
  if (entry.size() != name.size() + kTempMark.size() + kTempSuffix) return false;
  if (entry.substr(0, name.size()) != name || entry.substr(name.size(), kTempMark.size()) != kTempMark) return false;
  for (char c : entry.substr(name.size() + kTempMark.size())) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// A write killed half-way leaves its temporary behind; one more than a
// minute old belongs to no write still going on.
void RemoveStaleTemporaries(int dirfd, const std::string& name) {
  const int listed = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;
  DIR* dir = ::fdopendir(listed);
  if (dir == nullptr) {
    ::close(listed);
    return;
  }
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsTemporaryOf(entry->d_name, name)) continue;
    struct stat st {};
    if (::fstatat(dirfd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        now - st.st_mtime > 60) {
      ::unlinkat(dirfd, entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

// A new temporary NAME.tmp-XXXXXX in the folder, as mkstemp makes one but
// relative to the folder's descriptor.
int CreateTemporary(int dirfd, const std::string& name, mode_t mode, std::string& temp, const std::string& path) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                       (static_cast<std::uint64_t>(::getpid()) << 32);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = name;
    temp += kTempMark;
    for (std::size_t i = 0; i < kTempSuffix; ++i) {
      seed = seed * 6364136223846793005u + 1442695040888963407u;
      temp += kLetters[(seed >> 33) % (sizeof kLetters - 1)];
    }
    const int fd = ::openat(dirfd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST) ThrowForErrno(errno, path);
  }
  ThrowForErrno(EEXIST, path);
}

// Replaces `name` in the folder open as `dirfd`; `path` names it in reports.
void ReplaceIn(int dirfd, const std::string& name, std::string_view bytes, const std::string& path) {
  RemoveStaleTemporaries(dirfd, name);
  // A file replaced keeps its permissions; a new one gets the umask's.
  struct stat old {};
  const bool replacing = ::fstatat(dirfd, name.c_str(), &old, 0) == 0 && S_ISREG(old.st_mode);
  std::string temp;
  FileDescriptor fd(CreateTemporary(dirfd, name, 0666, temp, path));
  try {
    if (replacing) ::fchmod(fd.get(), old.st_mode & 07777);
    WriteAll(fd.get(), bytes, path);
    if (::fsync(fd.get()) != 0) ThrowForErrno(errno, path);
    if (::close(fd.release()) != 0) ThrowForErrno(errno, path);
    if (::renameat(dirfd, temp.c_str(), dirfd, name.c_str()) != 0) ThrowForErrno(errno, path);
  } catch (...) {
    ::unlinkat(dirfd, temp.c_str(), 0);
    throw;
  }
}

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw TorvaneError(kErrInvalidArgument, "iconv CP936");
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `in` and appends to `out`. An unconvertible or incomplete
  // sequence becomes `replacement` and conversion goes on one byte later (or,
  // when `skip_utf8_char`, one whole UTF-8 character later).
  void Append(std::string_view in, std::string& out, std::string_view replacement,
              bool skip_utf8_char) {
    char* src = const_cast<char*>(in.data());
    std::size_t src_left = in.size();
    while (src_left > 0) {
      const std::size_t old_size = out.size();
      const std::size_t room = src_left * 2 + 16;
      out.resize(old_size + room);
      char* dst = out.data() + old_size;
      std::size_t dst_left = room;
      const std::size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
      out.resize(old_size + (room - dst_left));
      if (r != static_cast<std::size_t>(-1)) break;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: mark the spot and resynchronise past it.
      out.append(replacement);
      std::size_t skip = 1;
      if (skip_utf8_char) {
        while (skip < src_left && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
      }
      src += skip;
      src_left -= skip;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
  }

 private:
  iconv_t cd_;
};

}  // namespace

PathInfo Inspect(const std::string& path) {
  PathInfo info;
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return info;  // missing, or a broken link
  info.exists = true;
  info.isFolder = S_ISDIR(st.st_mode);
  info.isRegularFile = S_ISREG(st.st_mode);
  if (info.isRegularFile) info.size = static_cast<std::uint64_t>(st.st_size);
  return info;
}

// The whole of the file open as `fd`, whose fstat is `st`.
static void ReadOpenFile(int fd, const struct stat& st, const std::string& path, std::string& bytes) {
  // Room for one byte more than fstat said: a file of that size then comes
  // in one read that falls short of the room, which is its end, and the
  // buffer never has to grow (and be copied) just to find it.
  const auto size = static_cast<std::size_t>(st.st_size);
  ReserveLargeBuffer(bytes, size + 1);
  bytes.resize(size + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      // The file has grown since fstat; look for more.
      bytes.resize(bytes.size() + 4096 + bytes.size() / 4);
    }
    const std::size_t room = bytes.size() - filled;
    const ssize_t n = ::read(fd, bytes.data() + filled, room);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw TorvaneError(kErrFileIo, path);
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
    // A regular file reads short only at its end; before fstat's size is
    // in, a short read was interrupted and the next one goes on.
    if (filled >= size && static_cast<std::size_t>(n) < room) break;
  }
  bytes.resize(filled);
}

void ReadFileBytes(const std::string& path, std::string& bytes) {
  bytes.clear();
  // Non-blocking, so that opening a fifo or a device never waits.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) ThrowForErrno(errno, path);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) ThrowForErrno(errno, path);
  if (!S_ISREG(st.st_mode)) throw TorvaneError(kErrSubscriptOutOfRange, path);
  ReadOpenFile(fd.get(), st, path, bytes);
}

std::string ReadFileBytes(const std::string& path) {
  std::string bytes;
  ReadFileBytes(path, bytes);
  return bytes;
}

void ReserveLargeBuffer(std::string& buffer, std::size_t bytes) {
  buffer.reserve(bytes);
  AdviseLargePages(buffer.data(), buffer.capacity());
}

void AdviseLargePages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  // Only the whole large pages inside the memory, and only where there are a
  // few of them: a buffer a page or two long gains nothing.
  constexpr std::uintptr_t kLargePage = std::uintptr_t{1} << 21;
  if (bytes < 2 * kLargePage) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t last = (begin + bytes) & ~(kLargePage - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

std::vector<FolderEntry> ListFolder(const std::string& folder) {
  DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
  if (dir == nullptr) {
    const int err = folder.empty() ? ENOENT : errno;
    throw TorvaneError(err == EACCES || err == EPERM ? kErrPermissionDenied : kErrPathAccess, folder);
  }
  std::vector<FolderEntry> entries;
  std::string path = folder;
  if (path.back() != '/') path.push_back('/');
  const std::size_t base = path.size();
  for (;;) {
    errno = 0;  // readdir reports its failure only through errno
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    FolderEntry e;
    e.name = name;
    if (entry->d_type == DT_DIR) {
      e.isFolder = true;
    } else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      path.resize(base);
      path.append(name);
      struct stat st {};
      e.isFolder = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    entries.push_back(std::move(e));
  }
  const int err = errno;
  ::closedir(dir);
  if (err != 0) throw TorvaneError(err == EACCES ? kErrPermissionDenied : kErrPathAccess, folder);
  return entries;
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) ThrowForErrno(errno, path);
  WriteAll(fd.get(), bytes, path);
  if (::close(fd.release()) != 0) ThrowForErrno(errno, path);
}

void ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
  FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) ThrowForErrno(errno, path);
  ReplaceIn(dir.get(), path.substr(slash == std::string::npos ? 0 : slash + 1), bytes, path);
}

void RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) ThrowForErrno(errno, path);
}

void CreateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return;
  const int err = errno;
  if (err == EEXIST && Inspect(path).isFolder) return;
  ThrowForErrno(err, path);
}

bool CreateNewFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  if (errno == EEXIST) return false;
  ThrowForErrno(errno, path);
}

void RemoveEmptyFolder(const std::string& path) {
  if (::rmdir(path.c_str()) != 0 && errno != ENOENT) ThrowForErrno(errno, path);
}

void MoveFolder(const std::string& from, const std::string& to) {
  // rename() replaces an empty folder itself, in the same step.
  if (::rename(from.c_str(), to.c_str()) != 0) ThrowForErrno(errno, to);
}

OutputFolder::OutputFolder(const std::string& path) : path_(path) {
  // The path is resolved once, and its last step then opened without
  // following a link: a link put in its place meanwhile is refused, and
  // from here on the descriptor, not the path, names the folder.
  std::string resolved = path;
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    resolved = real;
    std::free(real);
  }
  fd_ = ::open(resolved.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd_ < 0) ThrowForErrno(errno, path);
}

OutputFolder::~OutputFolder() {
  if (fd_ >= 0) ::close(fd_);  // the lock goes with the descriptor
}

bool OutputFolder::IsOrInside(const std::string& container) const {
  struct stat outer {};
  if (::stat(container.c_str(), &outer) != 0 || !S_ISDIR(outer.st_mode)) return false;
  FileDescriptor at(::dup(fd_));
  while (at.get() >= 0) {
    struct stat st {};
    if (::fstat(at.get(), &st) != 0) return false;
    if (st.st_dev == outer.st_dev && st.st_ino == outer.st_ino) return true;
    FileDescriptor up(::openat(at.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat parent {};
    if (up.get() < 0 || ::fstat(up.get(), &parent) != 0) return false;
    if (parent.st_dev == st.st_dev && parent.st_ino == st.st_ino) return false;  // the root
    at.reset(up.release());
  }
  return false;
}

bool OutputFolder::Lock(int seconds) {
  if (locked_) return true;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) ThrowForErrno(errno, path_);
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  locked_ = true;
  return true;
}

OutputFolder::Stamp OutputFolder::StampOf(const std::string& name) const {
  Stamp stamp;
  struct stat st {};
  if (::fstatat(fd_, name.c_str(), &st, 0) != 0) return stamp;
  stamp.present = true;
  stamp.id[0] = static_cast<std::uint64_t>(st.st_dev);
  stamp.id[1] = static_cast<std::uint64_t>(st.st_ino);
  stamp.id[2] = static_cast<std::uint64_t>(st.st_size);
  stamp.id[3] = static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000u + static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
  return stamp;
}

std::optional<std::string> OutputFolder::Read(const std::string& name) {
  const std::string path = path_ + "/" + name;
  FileDescriptor fd(::openat(fd_, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) {
    if (errno != ENOENT) ThrowForErrno(errno, path);
    read_ = StampOf(name);
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) ThrowForErrno(errno, path);
  if (!S_ISREG(st.st_mode)) throw TorvaneError(kErrPathAccess, path);
  read_ = StampOf(name);
  std::string bytes;
  ReadOpenFile(fd.get(), st, path, bytes);
  return bytes;
}

bool OutputFolder::Replace(const std::string& name, std::string_view bytes) {
  if (!(StampOf(name) == read_)) return false;
  ReplaceIn(fd_, name, bytes, path_ + "/" + name);
  read_ = StampOf(name);
  return true;
}

void ReportFileSizeLimitAsError() { ::signal(SIGXFSZ, SIG_IGN); }

std::string ExecutableFolder() {
  std::string buffer(PATH_MAX, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) break;
    if (static_cast<std::size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(n));
      const std::size_t slash = buffer.rfind('/');
      if (slash == std::string::npos) break;
      buffer.resize(slash == 0 ? 1 : slash);
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
  std::string cwd(PATH_MAX, '\0');
  if (::getcwd(cwd.data(), cwd.size()) == nullptr) return ".";
  cwd.resize(std::strlen(cwd.c_str()));
  return cwd;
}

std::string UserConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/Torvane";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/Torvane";
  return {};
}

bool IsWritableFolder(const std::string& folder) {
  struct stat st {};
  const std::string path = folder.empty() ? std::string(".") : folder;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

// Copies ASCII runs as they are and hands only the runs that hold double-byte
// characters to iconv, so that the mostly-ASCII files of a module cost little
// more than a copy.
void AppendGbkAsUtf8(std::string_view bytes, std::string& out) {
  Converter conv("UTF-8", "CP936");
  out.reserve(out.size() + bytes.size() + bytes.size() / 2);
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    std::size_t j = i;
    while (j < n && !(static_cast<unsigned char>(bytes[j]) & 0x80)) ++j;
    out.append(bytes, i, j - i);
    if (j == n) break;
    // A run of double-byte characters: a lead byte always takes the next
    // byte as its trail, even one in the ASCII range.
    std::size_t k = j;
    while (k < n && (static_cast<unsigned char>(bytes[k]) & 0x80)) k += 2;
    k = std::min(k, n);
    conv.Append(bytes.substr(j, k - j), out, kReplacementChar, false);
    i = k;
  }
}

void AppendUtf8AsGbk(std::string_view utf8, std::string& out) {
  Converter conv("CP936", "UTF-8");
  out.reserve(out.size() + utf8.size());
  conv.Append(utf8, out, "?", true);
}

// POSIX streams carry bytes as they are; nothing to set or restore.
StandardStreams::StandardStreams() = default;

StandardStreams::~StandardStreams() = default;

bool StandardErrorIsColourTerminal() { return ::isatty(STDERR_FILENO) == 1; }

bool WriteStandardOutput(std::string_view utf8) {
  return std::fwrite(utf8.data(), 1, utf8.size(), stdout) == utf8.size();
}

int LastOutputErrorNumber() { return ErrorNumberFor(errno) == kErrDiskFull ? kErrDiskFull : kErrFileIo; }

void WriteStandardError(std::string_view utf8) { std::fwrite(utf8.data(), 1, utf8.size(), stderr); }

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::optional<std::uint64_t> StandardOutputFileEnd() {
  struct stat out {};
  if (::fstat(STDOUT_FILENO, &out) != 0 || !S_ISREG(out.st_mode)) return std::nullopt;
  const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
  if (flags < 0 || (flags & O_APPEND) != 0) return std::nullopt;
  struct stat err {};
  if (::fstat(STDERR_FILENO, &err) == 0 && err.st_dev == out.st_dev && err.st_ino == out.st_ino) {
    return std::nullopt;
  }
  if (std::fflush(stdout) != 0) return std::nullopt;
  const off_t at = ::lseek(STDOUT_FILENO, 0, SEEK_CUR);
  if (at < 0 || at != out.st_size) return std::nullopt;
  // A cut to where the file ends changes nothing, and shows whether a cut
  // can be made at all.
  if (::ftruncate(STDOUT_FILENO, at) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(at);
}

bool CutStandardOutput(std::uint64_t size) {
  std::fflush(stdout);
  const auto at = static_cast<off_t>(size);
  return ::ftruncate(STDOUT_FILENO, at) == 0 && ::lseek(STDOUT_FILENO, at, SEEK_SET) == at;
}

}  // namespace torvane::platform
