// One block file of any of the eleven kinds (the first byte picks the kind):
// the reader either names a fault inside the file or gives blocks whose
// bytes lie in the file and read as their counts say; replacing a block
// never fails otherwise than with a named fault.
#include <cstdlib>
#include <string>

#include "fuzz/readers_fuzz_common.h"
#include "moddata/block_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view kind = torvane::kBlockFileNames[data[0] % torvane::kBlockFileNames.size()];
  static const std::vector<std::string> states = {"start", "close_window"};
  const std::string bytes(AsText(data + 1, size - 1));
  const torvane::BlockFile file = torvane::ReadBlockFile(kind, bytes, states);
  if (file.error) {
    if (file.error->byte > bytes.size() || file.error->line == 0 || !file.blocks.empty()) std::abort();
    return 0;
  }
  std::size_t previousEnd = 0;
  for (const torvane::OperationBlock& b : file.blocks) {
    if (b.begin < previousEnd || b.end <= b.begin || b.end > bytes.size()) std::abort();
    const std::string_view text = file.Text(b);
    if (text.back() != ' ' || std::to_string(b.operations) != text.substr(0, text.find(' '))) std::abort();
    previousEnd = b.end;
  }
  if (!file.blocks.empty()) {
    // A raw field with blanks may read otherwise once a block changes; the
    // read-back then refuses the patch, which is what it is there for.
    const torvane::BlockPatch patch = torvane::ReplaceBlock(file, file.blocks.front(), "0 ", states);
    if (!patch.error && patch.bytes.empty()) std::abort();
  }
  return 0;
}
