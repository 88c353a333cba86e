/*
 * Reads, decodes and writes files, turning UTF-8, UTF-16 or GBK bytes into UTF-8 text. The Ansi
 * readers and ReadFileBytes throw on an empty file, while ReadTextUtf8 and ReadTextUtf8OrGbk first
 * put the path through IsOrdinaryFile and give empty text instead. The decoders use IsAscii as a
 * shortcut past conversion. U+FFFD marks what could not be decoded, and DecodeUnknownText looks
 * for that mark to choose between encodings.
 */
#include "support/text_files.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "support/errors.h"
#include "support/platform.h"
#include "support/utf8_path.h"

namespace torvane {

namespace {

constexpr char kReplacementChar[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

bool IsSeparator(char c) { return platform::kPathSeparators.find(c) != std::string_view::npos; }

// Trailing separators are dropped first, so with "/" as separator "a/b/" gives "b". A lone "/" is
// kept by the loop and then gives an empty name, which IsOrdinaryFile rejects.
std::string_view BaseName(std::string_view path) {
  while (path.size() > 1 && IsSeparator(path.back())) path.remove_suffix(1);
  const auto slash = path.find_last_of(platform::kPathSeparators);
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The whole file in one buffer. A path that names no regular file, and an
// empty file, fail with 9; nothing is ever created.
std::string ReadAllBytes(const std::string& path) {
  std::string bytes = platform::ReadFileBytes(path);
  if (bytes.empty()) throw TorvaneError(kErrSubscriptOutOfRange, path);
  return bytes;
}


std::string DecodeGbk(std::string&& bytes) {
  // ASCII bytes mean the same in GBK and UTF-8, so the buffer is handed on without a copy.
  if (IsAscii(bytes)) return std::move(bytes);
  std::string out;
  platform::AppendGbkAsUtf8(bytes, out);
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
    // A length of 0 stands for a byte that cannot start a sequence: a stray continuation byte, C0,
    // C1, or F5 and above. The bounds test comes before the loop so that a sequence cut off at the
    // end is never read past.
    bool valid = len != 0 && i + len <= n;
    // Each continuation byte adds six bits: E4 BD A0 starts as 4, becomes 0x13D, then 0x4F60.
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
      // Only one byte is skipped, so decoding resumes at the next possible start. A file ending in
      // E4 BD therefore gets two U+FFFD, and a valid character after a broken one survives.
      ++i;
    }
  }
  return out;
}

void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// UTF-16 code units (after the byte-order mark) as UTF-8.
std::string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  auto unit = [&](std::size_t i) -> char32_t {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (char32_t{first} << 8 | second) : (char32_t{second} << 8 | first);
  };
  std::size_t i = 0;
  // Stops before a lone last byte, which would make unit() read past the end.
  for (; i + 1 < bytes.size(); i += 2) {
    char32_t cp = unit(i);
    // A high surrogate counts only with a low one right after it. D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600, and the extra step of 2 skips the second half.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendUtf8(cp, out);
  }
  // An odd byte count leaves half a unit, shown as one U+FFFD.
  if (i < bytes.size()) out.append(kReplacementChar);
  return out;
}

}  // namespace

// Eight bytes at a time: every block given to the command line and every
// dropped file passes through here whole, tens of megabytes at a time.
bool IsAscii(std::string_view bytes) {
  // Collects the bits of all bytes and tests once at the end: a byte is ASCII when its top bit is
  // clear. Empty input counts as ASCII.
  std::uint64_t any = 0;
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    // memcpy because the data may not be aligned for a 64-bit read.
    std::memcpy(&word, bytes.data() + i, 8);
    any |= word;
  }
  for (; i < bytes.size(); ++i) any |= static_cast<unsigned char>(bytes[i]);
  return (any & 0x8080808080808080ull) == 0;
}

bool IsOrdinaryFile(const std::string& path) {
  if (path.empty()) return false;
  const std::string_view name = BaseName(path);
  // Dot names are turned away on every platform, before the disk is asked.
  if (name.empty() || name.front() == '.') return false;
  const platform::PathInfo info = platform::Inspect(path);
  return info.isRegularFile && !info.hidden;
}

bool HasOrdinaryFile(const std::string& folder) {
  std::vector<platform::FolderEntry> entries;
  try {
    entries = platform::ListFolder(folder);
  } catch (const TorvaneError&) {
    // A folder that cannot be listed counts as having no ordinary file; SubfolderNames lets the
    // same error through.
    return false;
  }
  for (const platform::FolderEntry& entry : entries) {
    if (!entry.isFolder && IsOrdinaryFile(JoinPath(folder, entry.name))) return true;
  }
  return false;
}

// Zero means either an empty file or a path that is no regular file.
std::uint64_t RegularFileSize(const std::string& path) {
  const platform::PathInfo info = platform::Inspect(path);
  return info.isRegularFile ? info.size : 0;
}

std::vector<std::string> SubfolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (platform::FolderEntry& entry : platform::ListFolder(folder)) {
    if (entry.isFolder) names.push_back(std::move(entry.name));
  }
  return names;
}

std::string ReadFileBytes(const std::string& path) { return ReadAllBytes(path); }

// True for the container itself as well. Both paths are resolved first, then the walk climbs from
// the folder towards the root. Comparing whole steps keeps "/data2" from counting as inside
// "/data".
bool IsFolderOrInside(const std::string& folder, const std::string& container) {
  namespace fs = std::filesystem;
  const auto resolved = [](const std::string& path, std::error_code& ec) {
    fs::path p = fs::weakly_canonical(Utf8Path(path), ec).lexically_normal();
    return p.has_filename() ? p : p.parent_path();  // "a/b/" is "a/b"
  };
  std::error_code ec;
  const fs::path outer = resolved(container, ec);
  if (ec) return false;
  fs::path p = resolved(folder, ec);
  if (ec) return false;
  // Each step up that exists is also compared as a file, so a link or a
  // name spelt in another case on Windows still counts.
  while (true) {
    // A step that does not exist makes equivalent fail and return false, and the climb goes on.
    std::error_code ignored;
    if (p == outer || fs::equivalent(p, outer, ignored)) return true;
    const fs::path up = p.parent_path();
    // The root is its own parent, so without this test the loop would never end.
    if (up.empty() || up == p) return false;
    p = up;
  }
}

// Looks at the nearest existing step only. For "/a/b/c" where "/a/b" is a file, it returns "/a/b";
// an empty result means that no such obstacle was found.
std::string NonFolderInTheWay(const std::string& folder) {
  namespace fs = std::filesystem;
  for (fs::path p = Utf8Path(folder); !p.empty(); p = p.parent_path()) {
    std::error_code ec;
    const fs::file_status status = fs::status(p, ec);
    if (fs::exists(status)) return fs::is_directory(status) ? std::string() : PathUtf8(p);
    if (p == p.parent_path()) break;
  }
  return {};
}

void CreateFolders(const std::string& folder) {
  // Through the platform's own calls rather than std::filesystem, whose
  // Windows side stops at the short path limit.
  if (folder.empty() || platform::Inspect(folder).isFolder) return;
  std::string parent = folder;
  while (!parent.empty() && platform::kPathSeparators.find(parent.back()) != std::string_view::npos) parent.pop_back();
  // Parents are made before the folder itself. "/a/b/" loses its last separator, is cut to "/a",
  // and that is created first; "/a" is cut to nothing, which ends the recursion.
  const std::size_t cut = parent.find_last_of(platform::kPathSeparators);
  if (cut != std::string::npos) {
    parent.resize(cut);
    // "/" or "C:\" is its own parent; it exists or nothing can be made.
    if (!parent.empty() && parent.back() != ':') CreateFolders(parent);
  }
  platform::CreateFolder(folder);
}

std::string ReadTextAnsi(const std::string& path) {
  return DecodeGbk(ReadAllBytes(path));
}

// Lets a caller reading many files reuse two buffers. After a conversion the swap leaves the raw
// bytes in scratch, so its content means nothing to the caller; pure ASCII leaves scratch
// untouched.
void ReadTextAnsi(const std::string& path, std::string& text, std::string& scratch) {
  platform::ReadFileBytes(path, text);
  if (text.empty()) throw TorvaneError(kErrSubscriptOutOfRange, path);
  if (IsAscii(text)) return;
  scratch.clear();
  platform::AppendGbkAsUtf8(text, scratch);
  text.swap(scratch);
}

namespace {

// The bytes of an ordinary file; none for a path that names no ordinary file
// or an empty one.
std::string ReadOrdinaryFileBytes(const std::string& path) {
  if (path.empty() || !IsOrdinaryFile(path)) return {};
  try {
    return ReadAllBytes(path);
  } catch (const TorvaneError& e) {
    if (e.number() == kErrSubscriptOutOfRange) return {};  // empty, or gone meanwhile
    // Other failures still reach the caller, so an unreadable file is not taken for an empty one.
    throw;
  }
}

}  // namespace

std::string ReadTextUtf8(const std::string& path) {
  std::string bytes = ReadOrdinaryFileBytes(path);
  // The mark is itself valid UTF-8, so SanitizeUtf8 would keep it as a character at the start of
  // the text.
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  return SanitizeUtf8(std::move(bytes));
}

// Tries the surest evidence first: a UTF-16 mark, then valid UTF-8, then GBK. The bytes C4 E3 fail
// as UTF-8, since E3 is no continuation byte, and so go on to GBK.
std::string DecodeUnknownText(std::string bytes) {
  if (bytes.size() >= 2) {
    // Neither mark can begin UTF-8 or GBK text.
    const auto first = static_cast<unsigned char>(bytes[0]);
    const auto second = static_cast<unsigned char>(bytes[1]);
    if (first == 0xFF && second == 0xFE) return DecodeUtf16(std::string_view(bytes).substr(2), false);
    if (first == 0xFE && second == 0xFF) return DecodeUtf16(std::string_view(bytes).substr(2), true);
  }
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  if (IsAscii(bytes)) return bytes;
  // Works on a copy, because the GBK attempt below needs the original bytes.
  std::string text = SanitizeUtf8(std::string(bytes));
  if (text.find(kReplacementChar) == std::string::npos) return text;
  std::string ansi = DecodeGbk(std::move(bytes));
  // If the GBK reading holds U+FFFD too, the UTF-8 reading is returned, with its damaged places
  // marked.
  return ansi.find(kReplacementChar) == std::string::npos ? ansi : text;
}

std::string ReadTextUtf8OrGbk(const std::string& path) { return DecodeUnknownText(ReadOrdinaryFileBytes(path)); }

std::string EncodeAnsi(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  std::string out;
  platform::AppendUtf8AsGbk(utf8, out);
  return out;
}

std::optional<std::string> EncodeAnsiExactly(std::string_view utf8) {
  std::string gbk = EncodeAnsi(utf8);
  // Decoding back catches both the "?" of a missing character and a
  // platform's best-fit stand-in (ö written as o).
  if (DecodeGbk(std::string(gbk)) != utf8) return std::nullopt;
  return gbk;
}

std::string DecodeAnsi(std::string bytes) { return DecodeGbk(std::move(bytes)); }

bool IsWritableFolder(const std::string& folder) { return platform::IsWritableFolder(folder); }

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  platform::WriteFileBytes(path, bytes);
}

void ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  platform::ReplaceFileAtomically(path, bytes);
}

void DeleteFile(const std::string& path) { platform::RemoveFile(path); }

// Adds a separator only where one is needed: an empty folder gives the bare name, and a folder
// already ending in a separator gets no second one.
std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && !IsSeparator(path.back())) path.push_back(platform::kPathSeparator);
  path.append(name);
  return path;
}

}  // namespace torvane
