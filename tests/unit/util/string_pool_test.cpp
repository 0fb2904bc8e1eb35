// The pool's strings stay as they were added, however many follow, and its
// order matches names as Windows does.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "util/string_pool.h"

namespace hx::util {
namespace {

TEST(StringPool, EveryStringStaysValidAsMoreAreAddedAndThePoolMoves) {
  StringPool pool;
  std::vector<std::string> added;
  std::vector<std::string_view> views;
  // Past several chunks, with a string longer than a chunk among them.
  for (int i = 0; i < 20000; ++i) {
    added.push_back(i == 7000 ? std::string(100000, 'L') : "C:\\Halvex\\Source\\Gen" + std::to_string(i) + ".pas");
    views.push_back(pool.add(added.back()));
  }
  EXPECT_TRUE(pool.add("").empty());
  const StringPool moved = std::move(pool);
  for (std::size_t i = 0; i < added.size(); ++i) ASSERT_EQ(views[i], added[i]) << i;
}

TEST(LessNoCase, OrdersAndMatchesWithoutTheLetterCaseOfAscii) {
  const LessNoCase less;
  EXPECT_FALSE(less("C:\\A\\b.TXT", "c:\\a\\B.txt"));
  EXPECT_FALSE(less("c:\\a\\B.txt", "C:\\A\\b.TXT"));
  EXPECT_TRUE(less("C:\\a", "C:\\a\\b"));
  EXPECT_TRUE(less("A_", "a`"));  // '_' < '`' once both are read as upper case
  // Beyond ASCII the bytes are compared as they are.
  EXPECT_TRUE(less("\xe4", "\xc4") == false && less("\xc4", "\xe4"));
  std::map<std::string_view, int, LessNoCase> byName{{"C:\\Dest\\Unit.pas", 1}};
  EXPECT_EQ(byName.count("c:\\DEST\\unit.PAS"), 1u);
}

}  // namespace
}  // namespace hx::util
