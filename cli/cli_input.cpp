#include "cli/cli_input.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>
#include <vector>

#include "cli/cli_args.h"
#include "support/errors.h"
#include "support/platform.h"
#include "support/text_files.h"
#include "support/utf8_path.h"

namespace torvane {

namespace {

// What is left of a stream that says no size (standard input, a pipe, a
// device), up to the limit.
std::string ReadStream(std::istream& in, const std::string& name) {
  std::string bytes;
  std::vector<char> buffer(std::size_t{1} << 16);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got == 0) break;
    if (got > kMaxInputBytes - bytes.size()) throw InputTooLarge{name};
    bytes.append(buffer.data(), got);
  }
  return bytes;
}

// Where the bytes already are their text (ASCII, as compiled code is) they
// are used where they were read.
std::string Decoded(std::string bytes) {
  if (IsAscii(bytes)) return bytes;
  return DecodeUnknownText(std::move(bytes));
}

}  // namespace

std::string ReadInput(const std::optional<std::string>& file) {
  if (!file || *file == "-") return Decoded(ReadStream(std::cin, "standard input"));
  const platform::PathInfo info = platform::Inspect(*file);
  if (!info.exists || info.isFolder) throw UsageError{"cannot read " + *file};
  if (!info.isRegularFile) {
    // A named pipe or a device: read as a stream, as it gives no size.
    std::ifstream in(Utf8Path(*file), std::ios::binary);
    if (!in) throw UsageError{"cannot read " + *file};
    return Decoded(ReadStream(in, *file));
  }
  // A plain file says its size: one too large is refused unread.
  if (info.size > kMaxInputBytes) throw InputTooLarge{*file};
  std::string bytes;
  try {
    platform::ReadFileBytes(*file, bytes);
  } catch (const TorvaneError&) {
    throw UsageError{"cannot read " + *file};
  }
  // It may have grown since it was measured.
  if (bytes.size() > kMaxInputBytes) throw InputTooLarge{*file};
  return Decoded(std::move(bytes));
}

std::optional<std::string> ExistingFolder(const std::string& given) {
  std::filesystem::path folder = Utf8Path(given).lexically_normal();
  if (folder.has_relative_path() && !folder.has_filename()) folder = folder.parent_path();
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return std::nullopt;
  return PathUtf8(folder);
}

}  // namespace torvane
