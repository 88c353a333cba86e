#include "translate/lookup_memo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "moddata/symbol_tables.h"

namespace torvane {
namespace {

// Keys of every length up to past a slot's room, and for each a near miss
// in every byte, asked again and again through a memo far too small for
// them, so that slots are shared, refilled and asked after refilling.
TEST(LookupMemoTest, AnswersAsTheMapDoes) {
  TextMap map;
  std::vector<std::string> asked;
  for (std::size_t n = 1; n <= 48; ++n) {
    std::string key;
    for (std::size_t i = 0; i < n; ++i) key += static_cast<char>('a' + (i * 7 + n) % 26);
    AddIfAbsent(map, key, "v" + std::to_string(n));
    asked.push_back(key);
    for (std::size_t i = 0; i < n; ++i) {
      std::string near = key;
      near[i] = '#';
      asked.push_back(near);
    }
    asked.push_back(key + "#");
    asked.push_back(key.substr(1));
  }
  AddIfAbsent(map, "empty", "");
  asked.push_back("empty");

  LookupMemo memo(map, 0);
  for (int round = 0; round < 3; ++round) {
    for (const std::string& key : asked) {
      const auto it = map.find(key);
      const std::string_view found = memo.Find(key);
      if (it == map.end()) {
        EXPECT_EQ(found.data(), nullptr) << key;
      } else {
        ASSERT_NE(found.data(), nullptr) << key;
        EXPECT_EQ(found, it->second) << key;
      }
    }
  }
}

TEST(LookupMemoTest, AKeyAddedLaterIsFound) {
  TextMap map;
  AddIfAbsent(map, "aa", "1");
  for (const std::string& key : {std::string(":var_x"), std::string(40, 'x')}) {
    LookupMemo memo(map, 0);
    EXPECT_EQ(memo.Find(key).data(), nullptr);
    AddIfAbsent(map, key, "2");
    EXPECT_EQ(memo.Added(key), "2");
    EXPECT_EQ(memo.Find(key), "2");
  }
}

}  // namespace
}  // namespace torvane
