/*
 * Checks how a literal is unquoted and how a quick string gets its id. The id cases run against a
 * small fixed map standing for the strings already held, which is never changed, so each case is
 * independent of the others.
 */
#include "translate/ms_source_field.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace torvane {
namespace {

TEST(PythonStringLiteral, QuotesAndEscapes) {
  EXPECT_EQ(PythonStringLiteral("\"@The town of {s50}\""), "@The town of {s50}");
  EXPECT_EQ(PythonStringLiteral("'p_Bridge_1'"), "p_Bridge_1");
  // The escaped quote and backslash lose their backslash; \q, an unknown escape, keeps it.
  EXPECT_EQ(PythonStringLiteral("\"a\\\"b\\\\c\\q\""), "a\"b\\c\\q");
  EXPECT_EQ(PythonStringLiteral("\"a\" \"b\""), std::nullopt);
  EXPECT_EQ(PythonStringLiteral("\"a\\\""), std::nullopt);
  EXPECT_EQ(PythonStringLiteral("'a\""), std::nullopt);
  EXPECT_EQ(PythonStringLiteral("\""), std::nullopt);
}

// The ids the compiler's insert_quick_string_with_auto_id gives.
TEST(QuickStringId, AsTheCompilerNamesThem) {
  std::map<std::string, std::string> held = {
      {"qstr_The_town_of_{s50}", "The_town_of_{s50}"},
      {"qstr_Long_text_is_cut_at_", "Long_text_is_cut_at_twenty"},
      {"qstr_Same", "Other"},
      {"qstr_Same1", "Other1"},
  };
  const auto textOf = [&](std::string_view id) -> std::optional<std::string_view> {
    const auto at = held.find(std::string(id));
    if (at == held.end()) return std::nullopt;
    return std::string_view(at->second);
  };
  struct Case {
    const char* text;
    const char* id;
    bool isNew;
  };
  // The "twenty" and "thirty" texts share their first 20 identifier characters, so the second
  // grows by one, to a free id. "Same" has no characters left to add and gets "1" at the end,
  // without a look at who holds that id.
  const Case cases[] = {
      {"The town of {s50}", "qstr_The_town_of_{s50}", false},
      {"Long text is cut at twenty", "qstr_Long_text_is_cut_at_", false},
      {"Long text is cut at thirty", "qstr_Long_text_is_cut_at_t", true},
      {"It's (a), b|c-d", "qstr_It_s__a__bc_d", true},
      {"Same", "qstr_Same1", true},
  };
  for (const Case& c : cases) {
    bool isNew = false;
    EXPECT_EQ(QuickStringId(c.text, textOf, isNew), c.id) << c.text;
    EXPECT_EQ(isNew, c.isNew) << c.text;
  }
}

}  // namespace
}  // namespace torvane
