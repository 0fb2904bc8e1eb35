// The wizard's page table and its labels' placeholders.
#include "wizard/wizard_pages.h"

#include <gtest/gtest.h>

#include "util/text.h"

namespace hx::wizard {
namespace {

// Two settings decide about two pages: MultipleProducts shows the product list, and NoLibFiles
// hides the page of the environments. Both pages are hidden in the first half and shown in the
// second.
TEST(InitPages, TheTableWithTheHiddenPagesTakenFromElementZero) {
  setup::TSetupSettings set;
  set.MultipleProducts = false;
  set.NoLibFiles = true;
  const auto pages = InitPages(set);
  struct Row {
    const char* caption;
    PageFocus focus;
    const char *next, *back, *cancel;
    bool shown;
  };
  // The rows stand in the order of the page indices. Captions are compared letter by letter, and
  // the wizard's flow tests recognise pages by the same strings, so a changed caption has to be
  // changed there too. The agreement is the one page that puts the focus on Next and renames the
  // Next and Cancel buttons.
  const Row rows[kPageCount] = {
      {"Welcome", PageFocus::None, "&Next >", "< &Back", "&Cancel", true},
      {"Software license agreement", PageFocus::Next, "&Accept", "< &Back", "&Decline", true},
      {"Products list", PageFocus::None, "&Next >", "< &Back", "&Cancel", false},
      {"Destination folder", PageFocus::None, "&Next >", "< &Back", "&Cancel", true},
      {"Development Enviroments", PageFocus::None, "&Next >", "< &Back", "&Cancel", false},
      {"Setup complete", PageFocus::None, "&Finish", "< &Back", "&Cancel", true},
  };
  for (int i = 0; i < kPageCount; ++i) {
    EXPECT_EQ(pages[i].Caption, rows[i].caption) << i;
    EXPECT_EQ(pages[i].ActiveControl, rows[i].focus) << i;
    EXPECT_EQ(pages[i].NextCaption, rows[i].next) << i;
    EXPECT_EQ(pages[i].BackCaption, rows[i].back) << i;
    EXPECT_EQ(pages[i].CancelCaption, rows[i].cancel) << i;
    EXPECT_EQ(pages[i].Shown, rows[i].shown) << i;
  }
  set.MultipleProducts = true;
  set.NoLibFiles = false;
  // The table is built anew from the settings on each call, so the change made above takes effect
  // without any reset.
  EXPECT_TRUE(InitPages(set)[pgProductList].Shown);
  EXPECT_TRUE(InitPages(set)[pgEnviroments].Shown);
}

// The labels' placeholders are replaced by the text helper.
TEST(ReplacePlaceholder, EveryOccurrenceInAnyLetterCase) {
  struct Case {
    const char *text, *placeholder, *value, *result;
  };
  // The first row takes the real label from texts, so it also fails if that label loses its
  // placeholder. In the last row the closing '>' is missing; the text then does not match and
  // stays as it is, without an error.
  const Case cases[] = {
      {texts::lbTitle, "<#ProductName>", "MyLib 2.0 for Delphi 7",
       "This program installs MyLib 2.0 for Delphi 7 on your computer."},
      {"<#productname> and <#PRODUCTNAME>", "<#ProductName>", "X", "X and X"},
      {"a <#DefaultDir> b", "<#DefaultDir>", "MyLib", "a MyLib b"},
      {"no placeholder", "<#ProductName>", "X", "no placeholder"},
      {"<#ProductName>", "<#ProductName>", "<#ProductName>", "<#ProductName>"},  // not replaced again
      {"<#ProductName", "<#ProductName>", "X", "<#ProductName"},
  };
  for (const auto& c : cases) EXPECT_EQ(text::replaceAllNoCase(c.text, c.placeholder, c.value), c.result) << c.text;
}

}  // namespace
}  // namespace hx::wizard
