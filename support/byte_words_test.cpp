#include "support/byte_words.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace torvane {
namespace {

TEST(ByteWordsTest, FindEitherFindsTheFirstOfTwoBytes) {
  // Every byte value around the two sought, at every alignment, from every
  // start: the answer is the library's.
  std::string text;
  for (int round = 0; round < 3; ++round) {
    for (int c = 0; c < 256; c += 1 + round) text += static_cast<char>(c);
  }
  for (const auto& [a, b] : {std::pair{' ', ' '}, std::pair{'\n', '\r'}, std::pair{'\x80', '\xFF'}, std::pair{'\0', '\x7F'}}) {
    const char pair[] = {a, b};
    const std::string_view sought(pair, 2);
    for (std::size_t end : {text.size(), text.size() - 3, std::size_t{7}, std::size_t{0}}) {
      const std::string_view piece(text.data(), end);
      for (std::size_t from = 0; from <= end + 1; ++from) {
        const std::size_t expected = from >= end ? end : std::min(piece.find_first_of(sought, from), end);
        ASSERT_EQ(byte_words::FindEither(piece, from, a, b), expected) << int(a) << " " << int(b) << " from " << from;
      }
    }
  }
  // The bytes just above a match, where a borrow could spill into them.
  EXPECT_EQ(byte_words::FindEither("\x21\x20\x21\x21\x21\x21\x21\x21\x20", 0, ' ', ' '), 1u);
  EXPECT_EQ(byte_words::FindEither("abcdefgh\r", 0, '\n', '\r'), 8u);
}

}  // namespace
}  // namespace torvane
