#include "support/text_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "support/errors.h"

namespace torvane {

namespace {

constexpr char kReplacementChar[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

std::string_view BaseName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

int ErrorNumberFor(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return kErrSubscriptOutOfRange;
    case EACCES:
    case EPERM:
    case EROFS:
      return kErrPermissionDenied;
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
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// The whole file in one buffer. A path that names no regular file, and an
// empty file, fail with 9; nothing is ever created.
std::string ReadAllBytes(const std::string& path) {
  // Non-blocking, so that opening a fifo or a device never waits.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) ThrowForErrno(errno, path);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) ThrowForErrno(errno, path);
  if (!S_ISREG(st.st_mode)) throw TorvaneError(kErrSubscriptOutOfRange, path);
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      // The file may have grown since fstat; look for more.
      bytes.resize(bytes.size() + 4096 + bytes.size() / 4);
    }
    const ssize_t n = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw TorvaneError(kErrFileIo, path);
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  bytes.resize(filled);
  if (bytes.empty()) throw TorvaneError(kErrSubscriptOutOfRange, path);
  return bytes;
}

bool IsAscii(std::string_view bytes) {
  unsigned char any = 0;
  for (char c : bytes) any |= static_cast<unsigned char>(c);
  return (any & 0x80) == 0;
}

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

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

// Converts GBK bytes to UTF-8, copying ASCII runs as they are and handing
// only the runs that hold double-byte characters to iconv, so that the
// mostly-ASCII files of a module cost no more than a copy.
std::string DecodeGbk(std::string&& bytes) {
  if (IsAscii(bytes)) return std::move(bytes);
  Converter conv("UTF-8", "CP936");
  if (!conv.ok()) throw TorvaneError(kErrInvalidArgument, "iconv CP936");
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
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
    conv.Append(std::string_view(bytes).substr(j, k - j), out, kReplacementChar, false);
    i = k;
  }
  return out;
}

// Replaces every invalid UTF-8 sequence by U+FFFD.
std::string SanitizeUtf8(std::string&& bytes) {
  if (IsAscii(bytes)) return std::move(bytes);
  std::string out;
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    std::size_t len = 0;
    unsigned int cp = 0;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    }
    bool valid = len != 0 && i + len <= n;
    for (std::size_t k = 1; valid && k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) valid = false;
      else cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    if (valid) {
      // Overlong forms, surrogates and values past U+10FFFF are not text.
      if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
          (cp >= 0xD800 && cp <= 0xDFFF)) {
        valid = false;
      }
    }
    if (valid) {
      out.append(bytes, i, len);
      i += len;
    } else {
      out.append(kReplacementChar);
      ++i;
    }
  }
  return out;
}

}  // namespace

bool IsOrdinaryFile(const std::string& path) {
  if (path.empty()) return false;
  const std::string_view name = BaseName(path);
  if (name.empty() || name.front() == '.') return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;  // missing, or a broken link
  return S_ISREG(st.st_mode);
}

bool HasOrdinaryFile(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    if (IsOrdinaryFile(JoinPath(folder, entry->d_name))) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

std::string ReadFileBytes(const std::string& path) { return ReadAllBytes(path); }

bool IsSameFolder(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  const fs::path ca = fs::weakly_canonical(a, ec);
  if (ec) return false;
  const fs::path cb = fs::weakly_canonical(b, ec);
  if (ec) return false;
  return ca.lexically_normal() == cb.lexically_normal();
}

void CreateFolders(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) ThrowForErrno(ec.value(), folder);
}

std::string ReadTextAnsi(const std::string& path) {
  return DecodeGbk(ReadAllBytes(path));
}

std::string ReadTextUtf8(const std::string& path) {
  if (path.empty() || !IsOrdinaryFile(path)) return {};
  std::string bytes;
  try {
    bytes = ReadAllBytes(path);
  } catch (const TorvaneError& e) {
    if (e.number() == kErrSubscriptOutOfRange) return {};  // empty, or gone meanwhile
    throw;
  }
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  return SanitizeUtf8(std::move(bytes));
}

std::string EncodeAnsi(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  Converter conv("CP936", "UTF-8");
  if (!conv.ok()) throw TorvaneError(kErrInvalidArgument, "iconv CP936");
  std::string out;
  out.reserve(utf8.size());
  conv.Append(utf8, out, "?", true);
  return out;
}

static void WriteAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowForErrno(errno, path);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool IsWritableFolder(const std::string& folder) {
  struct stat st {};
  const std::string path = folder.empty() ? std::string(".") : folder;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) ThrowForErrno(errno, path);
  WriteAll(fd.get(), bytes, path);
  if (::close(fd.release()) != 0) ThrowForErrno(errno, path);
}

void ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  std::string temp = path + ".tmp-XXXXXX";
  FileDescriptor fd(::mkstemp(temp.data()));
  if (fd.get() < 0) ThrowForErrno(errno, path);
  try {
    ::fchmod(fd.get(), 0644);
    WriteAll(fd.get(), bytes, path);
    if (::fsync(fd.get()) != 0) ThrowForErrno(errno, path);
    if (::close(fd.release()) != 0) ThrowForErrno(errno, path);
    if (::rename(temp.c_str(), path.c_str()) != 0) ThrowForErrno(errno, path);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
}

void DeleteFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) ThrowForErrno(errno, path);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

}  // namespace torvane
