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
    EXPECT_EQ(page.fromUtf8(c.utf8), c.bytes) << c.page;
  }
}

TEST(CodePage, EveryByteSurvivesARoundTrip) {
  for (int number : CodePage::supported()) {
    const CodePage page(number);
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(page.fromUtf8(page.toUtf8(all)), all) << number;
  }
}

TEST(CodePage, RefusesWhatItCannotHold) {
  const CodePage page(1252);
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
