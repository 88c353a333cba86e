#ifndef TORVANE_SUPPORT_TEXT_FILES_H_
#define TORVANE_SUPPORT_TEXT_FILES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// windows.h defines DeleteFile as a macro for DeleteFileA or DeleteFileW; a
// translation unit that saw it would name a different function below.
#if defined(_WIN32) && defined(DeleteFile)
#undef DeleteFile
#define TORVANE_DELETEFILE_UNDEFINED
#endif

namespace torvane {

// Whole-file text input and the few writes the tool makes in its own folder.
// Inside the program all text is UTF-8; "ANSI" files are GBK (code page 936),
// the legacy code page of the tool's texts and of its users' files. Every
// file is read whole, with one read, and split by its caller; line ends stay
// in the text as they are in the file. Paths are UTF-8 on every platform;
// the system calls behind these routines live in platform_posix.cpp and
// platform_windows.cpp.

// An ordinary file: a regular file (a symbolic link to one counts) whose name
// does not begin with "." and, on Windows, has neither the hidden nor the
// system attribute. Folders, devices, sockets and broken links are not
// ordinary files.
bool IsOrdinaryFile(const std::string& path);

// True when `folder` directly holds at least one ordinary file.
bool HasOrdinaryFile(const std::string& folder);

// The names of the immediate subfolders of `folder` (a link to a folder
// counts), in the order the system lists them. A folder that cannot be listed
// throws TorvaneError: 70 when permission is denied, 75 otherwise.
std::vector<std::string> SubfolderNames(const std::string& folder);

// The size in bytes of the regular file `path` names (following links); 0
// for a folder, a device or a missing path.
std::uint64_t RegularFileSize(const std::string& path);

// The whole file decoded from GBK. Invalid byte sequences become U+FFFD and
// never fail the read; no byte-order mark is looked for. A missing or empty
// file throws TorvaneError(kErrSubscriptOutOfRange) (9) and creates nothing;
// a file that exists but cannot be read throws with its own number.
std::string ReadTextAnsi(const std::string& path);

// ReadTextAnsi into `text`, in place of what it held, in the memory it and
// `scratch` already have (`scratch` takes the decoded text of a file that is
// not all ASCII): a caller reading file after file touches fresh memory for
// the largest one only. Fails as ReadTextAnsi does.
void ReadTextAnsi(const std::string& path, std::string& text, std::string& scratch);

// The whole file as it stands on disk, with one read, for files whose bytes
// matter as they are. Fails as ReadTextAnsi does.
std::string ReadFileBytes(const std::string& path);

// The whole file as UTF-8 text, without a leading byte-order mark. An empty
// path, or a path that names no ordinary file, gives the empty text. Invalid
// sequences become U+FFFD.
std::string ReadTextUtf8(const std::string& path);

// Text whose encoding is not known, such as a file dropped onto an editor or
// given to the command line, in the encodings users' files come in: UTF-16
// when it begins with its byte-order mark (Notepad's "Unicode", and what
// Windows PowerShell's ">" writes), else UTF-8 when it reads as valid UTF-8
// (its byte-order mark dropped), else GBK. A valid UTF-8 text that happens
// to hold U+FFFD stays UTF-8 unless GBK reads it without one. In UTF-16 an
// unpaired surrogate or a last odd byte becomes U+FFFD.
std::string DecodeUnknownText(std::string bytes);

// True when every byte is below 0x80: text that DecodeUnknownText gives back
// as it stands, so it can be used where it was read.
bool IsAscii(std::string_view bytes);

// DecodeUnknownText of the whole file. A missing or empty file gives the
// empty text.
std::string ReadTextUtf8OrGbk(const std::string& path);

// UTF-8 text to GBK bytes, for files the ANSI reader reads back. A character
// GBK cannot hold becomes "?".
std::string EncodeAnsi(std::string_view utf8);

// The GBK bytes of `utf8` when GBK holds every one of its characters, so
// that the ANSI reader gives the very text back; nothing otherwise.
std::optional<std::string> EncodeAnsiExactly(std::string_view utf8);

// GBK bytes decoded as ReadTextAnsi decodes a file's.
std::string DecodeAnsi(std::string bytes);

// Whether files can be created in `folder` by this process: false for a
// folder that is missing, read-only to this user or on a read-only volume.
bool IsWritableFolder(const std::string& folder);

// Writes `bytes` to `path`, replacing the file. Throws TorvaneError on failure.
void WriteFileBytes(const std::string& path, std::string_view bytes);

// Replaces `path` with `bytes` atomically: the bytes go to a temporary file in
// the same folder, are flushed, and the temporary is renamed over `path`. A
// failed or interrupted write leaves the old file as it was. Throws
// TorvaneError on failure.
void ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// Deletes a file; a missing file is no error. Throws TorvaneError when the
// file exists and cannot be removed.
void DeleteFile(const std::string& path);

// True when `folder` is `container` or lies anywhere inside it, however the
// two are spelt (links, "..", trailing separators); false when either cannot
// be resolved.
bool IsFolderOrInside(const std::string& folder, const std::string& container);

// The nearest of `folder` and its parents that exists, when that one is not
// a folder (a file given where a folder is meant); empty otherwise.
std::string NonFolderInTheWay(const std::string& folder);

// Creates `folder` and any missing parents; an existing folder is no error.
// Throws TorvaneError when it cannot be made.
void CreateFolders(const std::string& folder);

// `folder` and `name` joined by exactly one separator: "/", or on Windows a
// backslash (a folder that already ends in either separator keeps it).
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace torvane

#if defined(TORVANE_DELETEFILE_UNDEFINED)
#ifdef UNICODE
#define DeleteFile DeleteFileW
#else
#define DeleteFile DeleteFileA
#endif
#undef TORVANE_DELETEFILE_UNDEFINED
#endif

#endif  // TORVANE_SUPPORT_TEXT_FILES_H_
