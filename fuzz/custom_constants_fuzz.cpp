// A module's constants file: any text, on top of the embedded vocabulary.
#include "fuzz/readers_fuzz_common.h"
#include "moddata/symbol_tables.h"
#include "moddata/vocabulary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A slice of the vocabulary and a few object names: enough for names,
  // aliases and sums to resolve, small enough to copy for every input.
  static const torvane::TextMap vocabulary = [] {
    torvane::TextMap m;
    std::string_view text = torvane::EmbeddedVocabulary();
    std::size_t cut = 0;
    for (int lines = 0; lines < 80 && cut != std::string_view::npos; ++lines) cut = text.find("\r\n", cut + 2);
    torvane::ReadVocabulary(text.substr(0, cut == std::string_view::npos ? text.size() : cut + 2), m);
    torvane::ReadVocabulary("reg0=72057594037927936\r\nti_once=100000000.0\r\n\"trp_x\"=360287970189639874\r\n", m);
    return m;
  }();
  torvane::TextMap map = vocabulary;
  AcceptToolErrors([&] { torvane::AddCustomOps(AsText(data, size), map); });
  return 0;
}
