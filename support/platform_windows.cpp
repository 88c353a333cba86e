// The seam on Windows. Every path is UTF-8 inside the tool and goes to the
// wide (UTF-16) calls, so names in any script work whatever the machine's
// ANSI code page; every file is opened as bytes, never in text mode.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cwctype>

#include "support/errors.h"
#include "support/platform.h"

// windows.h names DeleteFile as a macro; the tool's function of that name
// must not turn into DeleteFileW.
#undef DeleteFile

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace torvane::platform {

namespace {

constexpr UINT kGbk = 936;  // always GBK, whatever the machine's ANSI code page
constexpr wchar_t kReplacementWchar = 0xFFFD;

std::wstring WidenText(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
  return wide;
}

// A path for the wide calls. Their plain form stops at MAX_PATH (260)
// characters unless the system's long-path switch is on as well as the
// manifest's longPathAware; the \\?\ form has no such limit. The tool adds
// up to about forty characters to a path it is given (a temporary file's
// name, "\*" to list a folder), so a path gets that form well before the
// limit. The form also turns off Windows' own tidying ("/" for "\", "." and
// "..", trailing dots and blanks), so the path is made full first; a short
// path, a device (\\.\NUL) and a path already in that form stay as given.
std::wstring Widen(std::string_view utf8) {
  constexpr std::size_t kLongPathFrom = MAX_PATH - 64;
  std::wstring wide = WidenText(utf8);
  if (wide.size() < kLongPathFrom || wide.starts_with(L"\\\\?\\")) return wide;
  std::wstring full(wide.size() + MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) return wide;
    if (n < full.size()) {
      full.resize(n);
      break;
    }
    full.resize(n);
  }
  if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return L"\\\\?\\" + full;
  if (full.starts_with(L"\\\\") && !full.starts_with(L"\\\\.\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return wide;
}

void AppendNarrow(std::wstring_view wide, UINT codePage, std::string& out) {
  if (wide.empty()) return;
  const int size = static_cast<int>(wide.size());
  const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* defaultChar = codePage == CP_UTF8 ? nullptr : "?";
  const int n = ::WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, defaultChar, nullptr);
  const std::size_t old = out.size();
  out.resize(old + static_cast<std::size_t>(n));
  ::WideCharToMultiByte(codePage, flags, wide.data(), size, out.data() + old, n, defaultChar, nullptr);
}

std::string Utf8(std::wstring_view wide) {
  std::string out;
  AppendNarrow(wide, CP_UTF8, out);
  return out;
}

int ErrorNumberFor(DWORD err) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
      return kErrSubscriptOutOfRange;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return kErrPermissionDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return kErrFileInUse;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return kErrDiskFull;
    default:
      return kErrPathAccess;
  }
}

[[noreturn]] void ThrowForLastError(const std::string& path) {
  throw TorvaneError(ErrorNumberFor(::GetLastError()), path);
}

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (valid()) ::CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  HANDLE get() const { return h_; }
  HANDLE release() {
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return h;
  }

 private:
  HANDLE h_;
};

void WriteAll(HANDLE h, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(h, bytes.data(), chunk, &written, nullptr)) ThrowForLastError(path);
    bytes.remove_prefix(written);
  }
}

// The attributes of what `path` names, following a symbolic link or junction
// to its target; false when nothing is there or the link is broken.
// The temporaries of a replace are NAME.tmp-XXXXXX, six letters or digits,
// as on other systems.
constexpr std::wstring_view kTempMark = L".tmp-";
constexpr std::size_t kTempSuffix = 6;

bool IsTemporaryOf(std::wstring_view entry, std::wstring_view name) {
  if (entry.size() != name.size() + kTempMark.size() + kTempSuffix) return false;
  if (::CompareStringOrdinal(entry.data(), static_cast<int>(name.size()), name.data(), static_cast<int>(name.size()),
                             TRUE) != CSTR_EQUAL ||
      entry.substr(name.size(), kTempMark.size()) != kTempMark) {
    return false;
  }
  for (wchar_t c : entry.substr(name.size() + kTempMark.size())) {
    if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'))) return false;
  }
  return true;
}

std::uint64_t FileTimeValue(const FILETIME& t) {
  return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

// A write killed half-way leaves its temporary behind; one more than a
// minute old belongs to no write still going on.
void RemoveStaleTemporaries(const std::wstring& folder, const std::wstring& name) {
  WIN32_FIND_DATAW data{};
  const HANDLE find = ::FindFirstFileW((folder + L"\\" + name + L".tmp-*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  constexpr std::uint64_t kMinute = 60ull * 10000000ull;  // in the 100 ns steps of FILETIME
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && IsTemporaryOf(data.cFileName, name) &&
        FileTimeValue(now) > FileTimeValue(data.ftLastWriteTime) + kMinute) {
      ::DeleteFileW((folder + L"\\" + data.cFileName).c_str());
    }
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
}

// The path the system gives the open file or folder, "\\?\" form; empty when
// it cannot tell.
std::wstring FinalPath(HANDLE h) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetFinalPathNameByHandleW(h, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return {};
    if (n < buffer.size()) {
      buffer.resize(n);
      return buffer;
    }
    buffer.resize(n + 1);
  }
}

bool SamePath(std::wstring_view a, std::wstring_view b) {
  return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// The folder part of a final path, without its last separator.
std::wstring_view FolderOf(std::wstring_view path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring_view::npos ? std::wstring_view() : path.substr(0, slash);
}

// A new temporary NAME.tmp-XXXXXX in `folder`; CREATE_NEW refuses a name
// taken.
HANDLE CreateTemporary(const std::wstring& folder, const std::wstring& name, std::wstring& temp,
                       const std::string& path) {
  static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  LARGE_INTEGER clock{};
  ::QueryPerformanceCounter(&clock);
  std::uint64_t seed = static_cast<std::uint64_t>(clock.QuadPart) ^
                       (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = folder + L"\\" + name + std::wstring(kTempMark);
    for (std::size_t i = 0; i < kTempSuffix; ++i) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      temp += kLetters[(seed >> 33) % (sizeof kLetters / sizeof kLetters[0] - 1)];
    }
    const HANDLE h =
        ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) return h;
    if (::GetLastError() != ERROR_FILE_EXISTS) ThrowForLastError(path);
  }
  throw TorvaneError(kErrPathAccess, path);
}

// Moves `temp` over `target`. A target that another program holds open (an
// antivirus, an indexer, an editor) refuses for a moment: the move is tried
// again for about two seconds before it counts as failed.
void MoveOver(const std::wstring& temp, const std::wstring& target, const std::string& path) {
  const ULONGLONG until = ::GetTickCount64() + 2000;
  for (;;) {
    if (::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return;
    DWORD err = ::GetLastError();
    const bool held = err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION || err == ERROR_ACCESS_DENIED;
    if (!held) throw TorvaneError(ErrorNumberFor(err), path);
    if (::GetTickCount64() >= until) {
      // Access denied says either: a file held open without leave to delete
      // it refuses even to be opened for deleting, with a sharing violation,
      // where one this user may not change refuses with access denied.
      if (err == ERROR_ACCESS_DENIED) {
        const HANDLE probe = ::CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (probe != INVALID_HANDLE_VALUE) {
          ::CloseHandle(probe);
        } else if (::GetLastError() == ERROR_SHARING_VIOLATION) {
          err = ERROR_SHARING_VIOLATION;
        }
      }
      throw TorvaneError(ErrorNumberFor(err), path);
    }
    ::Sleep(50);
  }
}

// Replaces `name` in `folder`; `path` names it in reports. With
// `checkFolder`, the temporary is seen to stand in `folder` itself (a final
// path) before anything is moved.
void ReplaceIn(const std::wstring& folder, const std::wstring& name, std::string_view bytes, const std::string& path,
               bool checkFolder) {
  RemoveStaleTemporaries(folder, name);
  std::wstring temp;
  Handle h(CreateTemporary(folder, name, temp, path));
  try {
    // Where the system cannot name the temporary's path (wine cannot past
    // MAX_PATH), the folder's handle, held without leave to delete or move
    // it, is what keeps the temporary in place.
    if (checkFolder) {
      const std::wstring at = FinalPath(h.get());
      if (!at.empty() && !SamePath(FolderOf(at), folder)) throw TorvaneError(kErrPathAccess, path);
    }
    WriteAll(h.get(), bytes, path);
    if (!::FlushFileBuffers(h.get())) ThrowForLastError(path);
    if (!::CloseHandle(h.release())) ThrowForLastError(path);
    MoveOver(temp, folder + L"\\" + name, path);
  } catch (...) {
    if (h.valid()) ::CloseHandle(h.release());
    ::DeleteFileW(temp.c_str());
    throw;
  }
}

// Volume, file id, size and time of the last write of the open file.
bool FileStamp(HANDLE h, std::uint64_t (&id)[4]) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(h, &info)) return false;
  id[0] = info.dwVolumeSerialNumber;
  id[1] = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  id[2] = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  id[3] = FileTimeValue(info.ftLastWriteTime);
  return true;
}

// A folder opened to be worked in: others may read and write in it, but
// not move or remove it while it is open.
HANDLE OpenFolder(const std::wstring& path, DWORD share) {
  return ::CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool Attributes(const std::wstring& path, DWORD& attributes, std::uint64_t& size) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    Handle h(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION target{};
    if (!h.valid() || !::GetFileInformationByHandle(h.get(), &target)) return false;
    attributes = target.dwFileAttributes;
    size = (std::uint64_t{target.nFileSizeHigh} << 32) | target.nFileSizeLow;
    return true;
  }
  attributes = data.dwFileAttributes;
  size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  return true;
}

bool IsLeadByte(unsigned char b) { return ::IsDBCSLeadByteEx(kGbk, b) != 0; }

// One character of code page 936 at `p` (one or two bytes), appended as
// UTF-16; false when the bytes are no character.
bool DecodeOne(const char* p, int len, std::wstring& out) {
  wchar_t w[2];
  const int n = ::MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, p, len, w, 2);
  if (n <= 0) return false;
  out.append(w, static_cast<std::size_t>(n));
  return true;
}

}  // namespace

PathInfo Inspect(const std::string& path) {
  PathInfo info;
  DWORD attributes = 0;
  std::uint64_t size = 0;
  const std::wstring wide = Widen(path);
  if (path.empty() || !Attributes(wide, attributes, size)) return info;
  info.exists = true;
  info.isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  info.isRegularFile = !info.isFolder && !(attributes & FILE_ATTRIBUTE_DEVICE);
  if (info.isRegularFile) {
    // "NUL", "CON" or "COM1" (on older systems also "nul.txt" in any folder)
    // can pass for a file in the attributes; only a disk file is one.
    Handle h(::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr));
    if (h.valid() && ::GetFileType(h.get()) != FILE_TYPE_DISK) info.isRegularFile = false;
  }
  info.hidden = (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
  if (info.isRegularFile) info.size = size;
  return info;
}

// The whole of the disk file open as `h`.
static void ReadOpenFile(HANDLE h, const std::string& path, std::string& bytes) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(h, &size)) ThrowForLastError(path);
  // Room for one byte more than the size: a file of that size then comes in
  // one read that falls short of the room, which is its end, and the buffer
  // never has to grow (and be copied) just to find it.
  const auto known = static_cast<std::size_t>(size.QuadPart);
  bytes.resize(known + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      // The file has grown since its size was taken; look for more.
      bytes.resize(bytes.size() + 4096 + bytes.size() / 4);
    }
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - filled, 1u << 30));
    DWORD n = 0;
    if (!::ReadFile(h, bytes.data() + filled, chunk, &n, nullptr)) {
      throw TorvaneError(kErrFileIo, path);
    }
    if (n == 0) break;
    filled += n;
    // A disk file reads short only at its end.
    if (filled >= known && n < chunk) break;
  }
  bytes.resize(filled);
}


void ReadFileBytes(const std::string& path, std::string& bytes) {
  bytes.clear();
  const std::wstring wide = Widen(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) ThrowForLastError(path);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw TorvaneError(kErrSubscriptOutOfRange, path);
  Handle h(::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!h.valid()) ThrowForLastError(path);
  // A console, a pipe or a device is no file to read whole.
  if (::GetFileType(h.get()) != FILE_TYPE_DISK) throw TorvaneError(kErrSubscriptOutOfRange, path);
  ReadOpenFile(h.get(), path, bytes);
}

std::string ReadFileBytes(const std::string& path) {
  std::string bytes;
  ReadFileBytes(path, bytes);
  return bytes;
}

// Large pages need a privilege ordinary users lack: the plain reserve, and
// no advice.
void ReserveLargeBuffer(std::string& buffer, std::size_t bytes) { buffer.reserve(bytes); }
void AdviseLargePages(void*, std::size_t) {}

std::vector<FolderEntry> ListFolder(const std::string& folder) {
  if (folder.empty()) throw TorvaneError(kErrPathAccess, folder);
  std::wstring pattern = Widen(folder);
  if (pattern.back() != L'\\' && pattern.back() != L'/') pattern.push_back(L'\\');
  pattern.push_back(L'*');
  WIN32_FIND_DATAW data{};
  HANDLE find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
  std::vector<FolderEntry> entries;
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD err = ::GetLastError();
    if (err == ERROR_FILE_NOT_FOUND) return entries;  // an empty drive: no "." either
    throw TorvaneError(err == ERROR_ACCESS_DENIED ? kErrPermissionDenied : kErrPathAccess, folder);
  }
  do {
    const std::wstring_view name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    FolderEntry entry;
    entry.name = Utf8(name);
    entry.isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entries.push_back(std::move(entry));
  } while (::FindNextFileW(find, &data));
  const DWORD err = ::GetLastError();
  ::FindClose(find);
  if (err != ERROR_NO_MORE_FILES) {
    throw TorvaneError(err == ERROR_ACCESS_DENIED ? kErrPermissionDenied : kErrPathAccess, folder);
  }
  return entries;
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  Handle h(::CreateFileW(Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) ThrowForLastError(path);
  WriteAll(h.get(), bytes, path);
  if (!::CloseHandle(h.release())) ThrowForLastError(path);
}

void ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  const std::wstring target = Widen(path);
  const std::size_t slash = target.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? std::wstring(L".") : target.substr(0, slash);
  ReplaceIn(folder, slash == std::wstring::npos ? target : target.substr(slash + 1), bytes, path, false);
}

void RemoveFile(const std::string& path) {
  if (::DeleteFileW(Widen(path).c_str())) return;
  const DWORD err = ::GetLastError();
  if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) return;
  throw TorvaneError(ErrorNumberFor(err), path);
}

void CreateFolder(const std::string& path) {
  if (::CreateDirectoryW(Widen(path).c_str(), nullptr)) return;
  const DWORD err = ::GetLastError();
  if (err == ERROR_ALREADY_EXISTS && Inspect(path).isFolder) return;
  throw TorvaneError(ErrorNumberFor(err), path);
}

bool CreateNewFolder(const std::string& path) {
  if (::CreateDirectoryW(Widen(path).c_str(), nullptr)) return true;
  if (::GetLastError() == ERROR_ALREADY_EXISTS) return false;
  ThrowForLastError(path);
}

void RemoveEmptyFolder(const std::string& path) {
  if (::RemoveDirectoryW(Widen(path).c_str())) return;
  const DWORD err = ::GetLastError();
  if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) return;
  throw TorvaneError(ErrorNumberFor(err), path);
}

void MoveFolder(const std::string& from, const std::string& to) {
  // MoveFileEx replaces no folder: an empty one at `to` goes first (a
  // folder with anything in it refuses to go, and so the move).
  const std::wstring target = Widen(to);
  if (Inspect(to).isFolder && !::RemoveDirectoryW(target.c_str())) ThrowForLastError(to);
  if (!::MoveFileExW(Widen(from).c_str(), target.c_str(), 0)) ThrowForLastError(to);
}

OutputFolder::OutputFolder(const std::string& path) : path_(path) {
  handle_ = OpenFolder(Widen(path), FILE_SHARE_READ | FILE_SHARE_WRITE);
  if (handle_ == INVALID_HANDLE_VALUE) {
    handle_ = nullptr;
    ThrowForLastError(path);
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle_, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    ::CloseHandle(handle_);
    handle_ = nullptr;
    throw TorvaneError(kErrSubscriptOutOfRange, path);
  }
  final_ = FinalPath(handle_);
  if (final_.empty()) final_ = Widen(path);
  while (final_.size() > 1 && (final_.back() == L'\\' || final_.back() == L'/')) final_.pop_back();
}

OutputFolder::~OutputFolder() {
  if (lock_ != nullptr) ::CloseHandle(lock_);  // the lock file goes with its handle
  if (handle_ != nullptr) ::CloseHandle(handle_);
}

bool OutputFolder::IsOrInside(const std::string& container) const {
  Handle outer(OpenFolder(Widen(container), FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
  if (!outer.valid()) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(outer.get(), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return false;
  }
  std::uint64_t inner[4] = {};
  std::uint64_t outerId[4] = {};
  if (FileStamp(handle_, inner) && FileStamp(outer.get(), outerId) && inner[0] == outerId[0] &&
      inner[1] == outerId[1]) {
    return true;
  }
  std::wstring prefix = FinalPath(outer.get());
  if (prefix.empty()) return false;
  if (prefix.back() != L'\\') prefix += L'\\';
  return final_.size() > prefix.size() && SamePath(std::wstring_view(final_).substr(0, prefix.size()), prefix);
}

bool OutputFolder::Lock(int seconds) {
  if (lock_ != nullptr) return true;
  const ULONGLONG until = ::GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
  const std::wstring name = final_ + L"\\.torvane-write.lock";
  for (;;) {
    // Opened by one writer at a time, and gone when its handle closes,
    // however the writer ends.
    const HANDLE h = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      lock_ = h;
      return true;
    }
    const DWORD err = ::GetLastError();
    // A lock file whose writer is just closing it refuses with access denied.
    if (err != ERROR_SHARING_VIOLATION && err != ERROR_ACCESS_DENIED) ThrowForLastError(path_);
    if (::GetTickCount64() >= until) return false;
    ::Sleep(10);
  }
}

OutputFolder::Stamp OutputFolder::StampOf(const std::string& name) const {
  Stamp stamp;
  Handle h(::CreateFileW((final_ + L"\\" + Widen(name)).c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (h.valid() && FileStamp(h.get(), stamp.id)) stamp.present = true;
  return stamp;
}

std::optional<std::string> OutputFolder::Read(const std::string& name) {
  const std::string path = path_ + "\\" + name;
  Handle h(::CreateFileW((final_ + L"\\" + Widen(name)).c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!h.valid()) {
    const DWORD err = ::GetLastError();
    if (err != ERROR_FILE_NOT_FOUND) throw TorvaneError(ErrorNumberFor(err), path);
    read_ = StampOf(name);
    return std::nullopt;
  }
  if (::GetFileType(h.get()) != FILE_TYPE_DISK) throw TorvaneError(kErrPathAccess, path);
  read_ = Stamp{};
  read_.present = FileStamp(h.get(), read_.id);
  std::string bytes;
  ReadOpenFile(h.get(), path, bytes);
  return bytes;
}

bool OutputFolder::Replace(const std::string& name, std::string_view bytes) {
  if (!(StampOf(name) == read_)) return false;
  ReplaceIn(final_, Widen(name), bytes, path_ + "\\" + name, true);
  read_ = StampOf(name);
  return true;
}

// Windows has no signal for a file-size limit: a write over a quota fails.
void ReportFileSizeLimitAsError() {}

std::string ExecutableFolder() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) break;
    if (n < buffer.size()) {
      buffer.resize(n);
      const std::size_t slash = buffer.find_last_of(L"\\/");
      if (slash == std::wstring::npos) break;
      // "C:\" keeps its separator: "C:" alone means the drive's current folder.
      buffer.resize(slash == 2 && buffer[1] == L':' ? slash + 1 : slash);
      return Utf8(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
  std::wstring cwd(MAX_PATH, L'\0');
  const DWORD n = ::GetCurrentDirectoryW(static_cast<DWORD>(cwd.size()), cwd.data());
  if (n == 0 || n >= cwd.size()) return ".";
  cwd.resize(n);
  return Utf8(cwd);
}

std::string UserConfigFolder() {
  PWSTR local = nullptr;
  std::string folder;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local)) && local != nullptr) {
    folder = Utf8(local) + "\\Torvane";
  }
  ::CoTaskMemFree(local);
  return folder;
}

bool IsWritableFolder(const std::string& folder) {
  // The read-only attribute of a folder means nothing on Windows, and rights
  // come from ACLs: the honest test is to create a file, which goes with its
  // handle.
  const std::string base = folder.empty() ? std::string(".") : folder;
  const PathInfo info = Inspect(base);
  if (!info.isFolder) return false;
  std::wstring probe = Widen(base);
  if (probe.back() != L'\\' && probe.back() != L'/') probe.push_back(L'\\');
  probe += L".torvane-write-probe-" + std::to_wstring(::GetCurrentProcessId());
  Handle h(::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  return h.valid() || ::GetLastError() == ERROR_FILE_EXISTS;
}

void AppendGbkAsUtf8(std::string_view bytes, std::string& out) {
  if (bytes.empty()) return;
  const int size = static_cast<int>(bytes.size());
  std::wstring wide;
  const int n = ::MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (n > 0) {
    wide.resize(static_cast<std::size_t>(n));
    ::MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), n);
  } else {
    // Some byte starts no character: go one character at a time, so that the
    // bad byte alone becomes U+FFFD and the next byte is read afresh.
    wide.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
      const unsigned char b = static_cast<unsigned char>(bytes[i]);
      if (b < 0x80) {
        wide.push_back(static_cast<wchar_t>(b));
        ++i;
      } else if (IsLeadByte(b) && i + 1 < bytes.size() && DecodeOne(bytes.data() + i, 2, wide)) {
        i += 2;
      } else if (!IsLeadByte(b) && DecodeOne(bytes.data() + i, 1, wide)) {
        ++i;
      } else {
        wide.push_back(kReplacementWchar);
        ++i;
      }
    }
  }
  out.reserve(out.size() + bytes.size() + bytes.size() / 2);
  AppendNarrow(wide, CP_UTF8, out);
}

void AppendUtf8AsGbk(std::string_view utf8, std::string& out) {
  std::wstring wide = WidenText(utf8);
  // Code page 936 holds no character beyond the 16-bit range: a surrogate
  // pair is one character, so it becomes one "?", not two.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const wchar_t c = wide[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
      wide[kept++] = L'?';
      ++i;
    } else {
      wide[kept++] = c;
    }
  }
  wide.resize(kept);
  AppendNarrow(wide, kGbk, out);
}

StandardStreams::StandardStreams() {
  // Text mode would turn every "\n" of a result into CR LF and drop CRs
  // from the input; results must match the other platforms byte for byte.
  std::fflush(stdout);
  std::fflush(stderr);
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // Console lines are UTF-8; a console shows them as such only in code page
  // 65001. Its earlier page comes back at the end, for the shell's sake.
  savedOutputCodePage_ = ::GetConsoleOutputCP();
  if (savedOutputCodePage_ != 0 && savedOutputCodePage_ != CP_UTF8) ::SetConsoleOutputCP(CP_UTF8);
  const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (err != INVALID_HANDLE_VALUE && ::GetConsoleMode(err, &mode) &&
      !(mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) &&
      ::SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    savedErrorMode_ = mode;
    restoreErrorMode_ = true;
  }
}

StandardStreams::~StandardStreams() {
  std::fflush(stdout);
  std::fflush(stderr);
  if (restoreErrorMode_) ::SetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), savedErrorMode_);
  if (savedOutputCodePage_ != 0 && savedOutputCodePage_ != CP_UTF8) ::SetConsoleOutputCP(savedOutputCodePage_);
}

bool StandardErrorIsColourTerminal() {
  // A console that cannot take virtual-terminal sequences (before Windows 10)
  // gets plain lines; a pipe or a file is no terminal.
  DWORD mode = 0;
  const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  return err != INVALID_HANDLE_VALUE && ::GetConsoleMode(err, &mode) &&
         (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

namespace {

bool WriteStream(std::FILE* stream, DWORD which, std::string_view utf8) {
  const HANDLE h = ::GetStdHandle(which);
  DWORD mode = 0;
  if (h == INVALID_HANDLE_VALUE || h == nullptr || !::GetConsoleMode(h, &mode)) {
    return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
  }
  // The C library writes an unbuffered stream byte by byte, and a console
  // shows each lone byte of a UTF-8 character as garbage.
  std::fflush(stream);
  const std::wstring wide = WidenText(utf8);
  std::wstring_view rest = wide;
  while (!rest.empty()) {
    std::size_t n = std::min<std::size_t>(rest.size(), 8192);
    if (n < rest.size() && rest[n - 1] >= 0xD800 && rest[n - 1] <= 0xDBFF) --n;  // keep a pair whole
    DWORD written = 0;
    if (!::WriteConsoleW(h, rest.data(), static_cast<DWORD>(n), &written, nullptr) || written == 0) return false;
    rest.remove_prefix(written);
  }
  return true;
}

bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION x{};
  BY_HANDLE_FILE_INFORMATION y{};
  return ::GetFileInformationByHandle(a, &x) && ::GetFileInformationByHandle(b, &y) &&
         x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}

}  // namespace

bool WriteStandardOutput(std::string_view utf8) { return WriteStream(stdout, STD_OUTPUT_HANDLE, utf8); }

void WriteStandardError(std::string_view utf8) { WriteStream(stderr, STD_ERROR_HANDLE, utf8); }

int LastOutputErrorNumber() {
  const DWORD err = ::GetLastError();
  return errno == ENOSPC || err == ERROR_DISK_FULL || err == ERROR_HANDLE_DISK_FULL ? kErrDiskFull : kErrFileIo;
}

std::optional<std::uint64_t> StandardOutputFileEnd() {
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == INVALID_HANDLE_VALUE || out == nullptr || ::GetFileType(out) != FILE_TYPE_DISK) return std::nullopt;
  const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  if (err != INVALID_HANDLE_VALUE && err != nullptr && SameFile(out, err)) return std::nullopt;
  if (std::fflush(stdout) != 0) return std::nullopt;
  LARGE_INTEGER at{};
  LARGE_INTEGER size{};
  if (!::SetFilePointerEx(out, LARGE_INTEGER{}, &at, FILE_CURRENT) || !::GetFileSizeEx(out, &size) ||
      at.QuadPart != size.QuadPart) {
    return std::nullopt;
  }
  // A cut to where the file ends changes nothing, and shows whether a cut
  // can be made at all (wine's handle of an inherited file refuses it).
  if (!::SetEndOfFile(out)) return std::nullopt;
  return static_cast<std::uint64_t>(at.QuadPart);
}

bool CutStandardOutput(std::uint64_t size) {
  std::fflush(stdout);
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(size);
  return ::SetFilePointerEx(out, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(out);
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int n = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &n);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> args;
  args.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) args.push_back(Utf8(wide[i]));
  ::LocalFree(wide);
  return args;
}

}  // namespace torvane::platform
