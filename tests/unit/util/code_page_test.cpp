/*
 * Converts text between single-byte code pages and UTF-8, and lower-cases raw code page bytes,
 * checking both against byte tables written out by hand. Two of the tests walk
 * CodePage::supported() with the bytes 1 to 255, so a page added to that list is covered without a
 * new row. Text that a page cannot hold comes back from fromUtf8 as nullopt, while a page number
 * the class does not know makes its constructor throw.
 */
#include <gtest/gtest.h>

#include "util/code_page.h"
#include "util/error.h"

namespace hx::text {
namespace {

TEST(CodePage, ConvertsBothWays) {
  struct Case {
    int page;
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {1252, "caf\xe9", "caf\xc3\xa9"},
      {1252, "\x80 5", "\xe2\x82\xac 5"},                // euro sign
      {1252, "\x81", "\xc2\x81"},                         // undefined byte kept as U+0081
      {1251, "\xc6", "\xd0\x96"},                         // Cyrillic Zhe
      {437, "\xb0", "\xe2\x96\x91"},                      // light shade
      {1250, "\x8a", "\xc5\xa0"},                         // S with caron
      {28591, "\xff", "\xc3\xbf"},
  };
  for (const auto& c : cases) {
    const CodePage page(c.page);
    EXPECT_EQ(page.toUtf8(c.bytes), c.utf8) << c.page;
    // An empty optional compares unequal to a string, so a refusal by fromUtf8 fails here just as
    // wrong bytes do.
    EXPECT_EQ(page.fromUtf8(c.utf8), c.bytes) << c.page;
  }
}

TEST(CodePage, EveryByteSurvivesARoundTrip) {
  for (int number : CodePage::supported()) {
    const CodePage page(number);
    std::string all;
    // A byte without a character of its own still needs a distinct result, as 0x81 has in 1252, or
    // the way back could not restore it.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(page.fromUtf8(page.toUtf8(all)), all) << number;
  }
}

TEST(CodePage, LowerCasesTheLettersOfItsOwnAlphabet) {
  struct Case {
    const char* name;
    int page;
    std::string bytes;
    std::string lower;
  } cases[] = {
      {"ascii letters only in ASCII", 1252, "AZ az 09 [@]", "az az 09 [@]"},
      {"German umlauts", 1252, "\xc4\xd6\xdc\xdf", "\xe4\xf6\xfc\xdf"},
      {"Latin-1 capitals but the multiplication sign", 1252, "\xc0\xd7\xde", "\xe0\xd7\xfe"},
      {"the letters in 1252's upper range", 1252, "\x8a\x8c\x8e\x9f", "\x9a\x9c\x9e\xff"},
      {"Polish in 1250", 1250, "\xa3\xa5\x8c\x8f\xaf", "\xb3\xb9\x9c\x9f\xbf"},
      {"Cyrillic in 1251, yo included", 1251, "\xc0\xdf\xa8\x80", "\xe0\xff\xb8\x90"},
      {"Cyrillic in 866", 866, "\x80\x8f\x90\x9f\xf0", "\xa0\xaf\xe0\xef\xf1"},
      {"box drawing in 866 has no case", 866, "\xc7\xb0", "\xc7\xb0"},
      {"Greek with tonos in 1253", 1253, "\xc1\xd9\xa2\xbf", "\xe1\xf9\xdc\xfe"},
      {"Turkish dotted capital I in 1254", 1254, "\xdd\xde", "i\xfe"},
      {"OEM umlauts in 850", 850, "\x8e\x99\x9a", "\x84\x94\x81"},
      {"Hebrew has no case", 1255, "\xe0\xfa", "\xe0\xfa"},
  };
  for (const auto& c : cases) EXPECT_EQ(CodePage(c.page).lower(c.bytes), c.lower) << c.name;
}

TEST(CodePage, LowerCasingTwiceChangesNothingMore) {
  for (int number : CodePage::supported()) {
    const CodePage page(number);
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const std::string once = page.lower(all);
    EXPECT_EQ(page.lower(once), once) << number;
    // Lower case has to stay one byte for one byte: 0xDD in 1254 becomes a plain i, with no second
    // byte for the dot.
    EXPECT_EQ(once.size(), all.size()) << number;
  }
}

TEST(CodePage, AnUnknownCodePageLowerCasesAsciiOnly) {
  // The constructor throws for a number it does not know, whereas this function falls back to
  // ASCII letters: with 932 the byte 0xC4 stays, with 1252 it becomes 0xE4.
  EXPECT_EQ(lowerInCodePage("GRID \xc4\x81", 932), "grid \xc4\x81");
  EXPECT_EQ(lowerInCodePage("GRID \xc4", 1252), "grid \xe4");
}

TEST(CodePage, RefusesWhatItCannotHold) {
  const CodePage page(1252);
  // The first two are valid UTF-8 whose characters 1252 lacks. The others are malformed: 0xFF
  // never occurs in UTF-8, 0xC3 lacks its second byte, and ED A0 80 would encode the surrogate
  // U+D800.
  for (const char* utf8 : {"\xe6\x97\xa5\xe6\x9c\xac", "\xd0\x96", "bad \xff utf-8", "cut \xc3", "\xed\xa0\x80"})
    EXPECT_EQ(page.fromUtf8(utf8), std::nullopt) << utf8;
  EXPECT_THROW(CodePage(9999), hx::Error);
  try {
    CodePage bad(65001);
  } catch (const hx::Error& e) {
    EXPECT_STREQ(e.what(), "Unsupported code page: 65001");
  }
}

}  // namespace
}  // namespace hx::text
