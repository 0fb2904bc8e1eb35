/*
 * Splits text into lines, searches and replaces without regard to letter case, reads DWORD numbers
 * and takes paths apart. The helpers are free functions that are each checked on their own, mostly
 * by tables of edge cases. When there is nothing to do they report it in their own ways: the
 * search returns npos, the replacement gives back the text unchanged, and parseDword returns false
 * and leaves its output alone.
 */
#include "util/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hx::text {
namespace {

TEST(SplitLines, EveryLineEndEndsALine) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
  };
  // A line end closes a line instead of separating two. "a\r\nb\r\n" therefore gives two lines and
  // no empty third one, while the second LF in "b\n\n" closes one more, empty line.
  const Case cases[] = {
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"lone LF and lone CR", "a\nb\rc", {"a", "b", "c"}},
      {"last line without an end", "a\r\nb", {"a", "b"}},
      {"empty lines kept", "a\r\n\r\nb\n\n", {"a", "", "b", ""}},
      {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
      {"no text, no lines", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitLines(c.text), c.lines) << c.what;
}

TEST(NoCaseSearch, FindsWithoutLetterCaseOfAsciiLettersOnly) {
  struct Case {
    const char* what;
    std::string text, pattern;
    std::size_t from, found;
  };
  // Positions count from the start of the text, not from the start of the search: looking for ab
  // in xAbxaBx from 2 gives 4. The literal "\xC4" "b" is written in two parts because b is a hex
  // digit and would otherwise be read as part of the escape.
  const Case cases[] = {
      {"other letter case", "Project1.BPR", "bpr", 0, 9},
      {"first of several", "xAbxaBx", "ab", 0, 1},
      {"from a later position", "xAbxaBx", "ab", 2, 4},
      {"not there", "abc", "abd", 0, std::string::npos},
      {"longer than the text", "ab", "abc", 0, std::string::npos},
      {"bytes above 127 compare as they are", "\xC4" "b", "\xE4" "B", 0, std::string::npos},
      {"empty pattern at the start", "abc", "", 0, 0},
      {"start past the end", "abc", "a", 4, std::string::npos},
  };
  for (const auto& c : cases) EXPECT_EQ(findNoCase(c.text, c.pattern, c.from), c.found) << c.what;
  EXPECT_TRUE(containsNoCase("LOCALE=1049", "locale=1049"));
  EXPECT_FALSE(containsNoCase("LOCALE=1049", "locale=1033"));
}

TEST(NoCaseSearch, ReplacesEveryOccurrenceWithoutLookingAtTheNewText) {
  struct Case {
    const char* what;
    std::string text, pattern, with, result;
  };
  // Were the inserted aa searched again, each replacement would bring a new match and the work
  // would never end.
  const Case cases[] = {
      {"every occurrence, any case", "TA;tb;TB;TC;", "tb;", "", "TA;TC;"},
      {"the caption's placeholder", "Welcome to <#productname> setup", "<#ProductName>", "My Lib 1.0",
       "Welcome to My Lib 1.0 setup"},
      {"replacement holding the pattern is not searched again", "aXa", "a", "aa", "aaXaa"},
      {"empty pattern changes nothing", "abc", "", "x", "abc"},
      {"nothing found", "abc", "d", "x", "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(replaceAllNoCase(c.text, c.pattern, c.with), c.result) << c.what;
}

// The old number of a DWORD value as the log writes it: decimal digits only.
TEST(ParseDword, TakesDecimalDigitsUpToTheLargestDwordOnly) {
  struct Case {
    const char* text;
    bool read;
    std::uint32_t number;
  };
  // 4294967295 is 2 to the power of 32 less 1, and one more is refused instead of wrapping round
  // to 0. Leading zeros do not get 0004294967295 through, although its value would fit.
  const Case cases[] = {
      {"0", true, 0},           {"1", true, 1},           {"4096", true, 4096},
      {"4294967295", true, 4294967295u},                  {"0004294967295", false, 0},
      {"4294967296", false, 0}, {"99999999999", false, 0}, {"", false, 0},
      {"-1", false, 0},         {"+1", false, 0},         {" 7", false, 0},
      {"7 ", false, 0},         {"0x10", false, 0},       {"12a", false, 0},
  };
  for (const auto& c : cases) {
    // 12345 is the number of no row, so a refused text that writes anything to the output, even 0,
    // is noticed.
    std::uint32_t number = 12345;
    EXPECT_EQ(parseDword(c.text, number), c.read) << c.text;
    EXPECT_EQ(number, c.read ? c.number : 12345u) << c.text << ": unchanged when not read";
  }
}

TEST(PathText, FolderAndNameParts) {
  EXPECT_EQ(folderPart("C:\\Dir\\file.txt"), "C:\\Dir\\");
  EXPECT_EQ(namePart("C:\\Dir\\file.txt"), "file.txt");
  // A colon ends the folder part as a backslash does, and no backslash is added: C:file.txt is
  // relative to the current folder of drive C, and C:\file.txt would be another file.
  EXPECT_EQ(folderPart("C:file.txt"), "C:");
  EXPECT_EQ(namePart("file.txt"), "file.txt");
  EXPECT_EQ(withTrailingBackslash("C:\\Dir"), "C:\\Dir\\");
  EXPECT_EQ(withTrailingBackslash("C:\\Dir\\"), "C:\\Dir\\");
  // All trailing backslashes go, not just the last one.
  EXPECT_EQ(withoutTrailingBackslash("C:\\Dir\\\\"), "C:\\Dir");
}

}  // namespace
}  // namespace hx::text
