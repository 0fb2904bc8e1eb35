// The wizard's page table and the texts that follow from the settings.
#include "wizard/wizard_pages.h"

#include <gtest/gtest.h>

namespace hx::wizard {
namespace {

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
  EXPECT_TRUE(InitPages(set)[pgProductList].Shown);
  EXPECT_TRUE(InitPages(set)[pgEnviroments].Shown);
}

TEST(SetupTitleSuffix, NamesTheEnvironmentsOfTheList) {
  struct Case {
    std::vector<std::string> items;
    const char* suffix;
  };
  const Case cases[] = {
      {{"Delphi 7"}, " for Delphi 7"},
      {{"C++ Builder 6"}, " for C++ Builder 6"},
      {{"Delphi 7", "C++ Builder 6"}, " for Delphi and C++ Builder"},
      {{"Delphi 5", "Delphi 7"}, " for Delphi"},
      {{"C++ Builder 5", "C++ Builder 6"}, " for C++ Builder"},
      {{"RAD Studio 10 Seattle for Win32 and Win64", "RAD Studio 11 Alexandria for Win32 and Win64"},
       " for Delphi and C++ Builder"},
      {{}, " for Delphi and C++ Builder"},
      {{"delphi 5", "delphi 7"}, " for Delphi and C++ Builder"},  // the tests keep letter case
  };
  for (const auto& c : cases) EXPECT_EQ(SetupTitleSuffix(c.items), c.suffix) << c.suffix;
}

TEST(ReplacePlaceholder, EveryOccurrenceInAnyLetterCase) {
  struct Case {
    const char *text, *placeholder, *value, *result;
  };
  const Case cases[] = {
      {texts::lbTitle, "<#ProductName>", "MyLib 2.0 for Delphi 7",
       "This program installs MyLib 2.0 for Delphi 7 on your computer."},
      {"<#productname> and <#PRODUCTNAME>", "<#ProductName>", "X", "X and X"},
      {"a <#DefaultDir> b", "<#DefaultDir>", "MyLib", "a MyLib b"},
      {"no placeholder", "<#ProductName>", "X", "no placeholder"},
      {"<#ProductName>", "<#ProductName>", "<#ProductName>", "<#ProductName>"},  // not replaced again
      {"<#ProductName", "<#ProductName>", "X", "<#ProductName"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplacePlaceholder(c.text, c.placeholder, c.value), c.result) << c.text;
}

TEST(HelpCheckBoxFor, PromptOrASetShowsItElseItIsHiddenAndYesChecksIt) {
  struct Case {
    const char* setting;
    bool multiple, visible, checked;
  };
  const Case cases[] = {
      {"prompt", false, true, true}, {"Prompt", false, true, true}, {"YES", false, false, true},
      {"yes", false, false, true},   {"no", false, false, false},   {"", false, false, false},
      {"no", true, true, true},      {"", true, true, true},
  };
  for (const auto& c : cases) {
    const auto box = HelpCheckBoxFor(c.setting, c.multiple);
    EXPECT_EQ(box.visible, c.visible) << c.setting << " " << c.multiple;
    EXPECT_EQ(box.checked, c.checked) << c.setting << " " << c.multiple;
  }
}

}  // namespace
}  // namespace hx::wizard
