#ifndef TORVANE_SUPPORT_TEXT_FILES_H_
#define TORVANE_SUPPORT_TEXT_FILES_H_

#include <string>
#include <string_view>

namespace torvane {

// Whole-file text input and the few writes the tool makes in its own folder.
// Inside the program all text is UTF-8; "ANSI" files are GBK (code page 936),
// the legacy code page of the tool's texts and of its users' files. Every
// file is read whole, with one read, and split by its caller; line ends stay
// in the text as they are in the file.

// An ordinary file: a regular file (a symbolic link to one counts) whose name
// does not begin with "." (hidden). Folders, devices, sockets and broken links
// are not ordinary files.
bool IsOrdinaryFile(const std::string& path);

// True when `folder` directly holds at least one ordinary file.
bool HasOrdinaryFile(const std::string& folder);

// The whole file decoded from GBK. Invalid byte sequences become U+FFFD and
// never fail the read; no byte-order mark is looked for. A missing or empty
// file throws TorvaneError(kErrSubscriptOutOfRange) (9) and creates nothing;
// a file that exists but cannot be read throws with its own number.
std::string ReadTextAnsi(const std::string& path);

// The whole file as it stands on disk, with one read, for files whose bytes
// matter as they are. Fails as ReadTextAnsi does.
std::string ReadFileBytes(const std::string& path);

// The whole file as UTF-8 text, without a leading byte-order mark. An empty
// path, or a path that names no ordinary file, gives the empty text. Invalid
// sequences become U+FFFD.
std::string ReadTextUtf8(const std::string& path);

// UTF-8 text to GBK bytes, for files the ANSI reader reads back. A character
// GBK cannot hold becomes "?".
std::string EncodeAnsi(std::string_view utf8);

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

// True when the two paths name one folder, however they are spelt (links,
// "..", trailing separators); false when either cannot be resolved.
bool IsSameFolder(const std::string& a, const std::string& b);

// Creates `folder` and any missing parents; an existing folder is no error.
// Throws TorvaneError when it cannot be made.
void CreateFolders(const std::string& folder);

// `folder` and `name` joined by exactly one "/".
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace torvane

#endif  // TORVANE_SUPPORT_TEXT_FILES_H_
