#include "setup/ide_catalogue.h"

#include <gtest/gtest.h>

namespace hx::setup {
namespace {

TEST(IDECatalogue, HoldsTheTwentySevenEnvironmentsInOrder) {
  const char* shortNames[kIDECount] = {"CB4", "CB5", "CB6", "D4",  "D5",  "D6",  "D7",  "D9",  "D10",
                                       "D11", "D12", "D14", "D15", "D16", "D17", "D18", "D19", "D20",
                                       "D21", "D22", "D23", "D24", "D25", "D26", "D27", "D28", "D29"};
  const auto& rows = IDECatalogue();
  for (int i = 0; i < kIDECount; ++i) {
    EXPECT_STREQ(rows[i].ShortName, shortNames[i]) << i;
    EXPECT_EQ(rows[i].Win64, i >= 13) << i;
    EXPECT_EQ(std::string(rows[i].RegistryKey).back(), '\\') << i;
  }
}

TEST(IDECatalogue, SpotRowsCarryTheirExactTexts) {
  struct Row {
    int row;
    const char *IDEName, *RegistryKey, *BorlandProductStr, *HelpName;
  };
  const Row rows[] = {
      {0, "C++ Builder 4", "C++Builder\\4.0\\", "C++ Builder 4.0", "bcb4"},
      {3, "Delphi 4", "Delphi\\4.0\\", "Delphi 4.0", "delphi4"},
      {6, "Delphi 7", "Delphi\\7.0\\", "Delphi 7.0", "d7"},
      {7, "Delphi 2005", "BDS\\3.0\\", "Delphi 2005", "d9"},
      {8, "Delphi and C++ Builder 2006", "BDS\\4.0\\", "Delphi 2006", "d10"},
      {9, "Delphi and C++ Builder 2007 for Win32", "BDS\\5.0\\", "Delphi 2007", "d11"},
      {13, "Delphi and C++ Builder XE2 for Win32 and Win64", "BDS\\9.0\\", "Delphi XE2", "d16"},
      {17, "Delphi and C++ Builder XE6 for Win32 and Win64", "BDS\\14.0\\", "Delphi XE6", "d20"},
      {22, "RAD Studio 10.2 Tokyo for Win32 and Win64", "BDS\\19.0\\", "Delphi RS10.2", "d25"},
      {23, "RAD Studio 10.3 Rio for Win32 and Win64", "BDS\\19.0\\", "Delphi RS10.3", "d26"},
      {24, "RAD Studio 10.4 Sydney for Win32 and Win64", "BDS\\20.0\\", "Delphi RS10.4", "d27"},
      {26, "RAD Studio 12 Athens for Win32 and Win64", "BDS\\22.0\\", "Delphi RS12", "d29"},
  };
  for (const auto& r : rows) {
    const auto& row = IDECatalogue()[r.row];
    EXPECT_STREQ(row.IDEName, r.IDEName) << r.row;
    EXPECT_STREQ(row.RegistryKey, r.RegistryKey) << r.row;
    EXPECT_STREQ(row.BorlandProductStr, r.BorlandProductStr) << r.row;
    EXPECT_STREQ(row.HelpName, r.HelpName) << r.row;
  }
}

TEST(IDECatalogue, FillingResetsEveryPerProductField) {
  std::array<TTargetIDEInfo, kIDECount> ides;
  ides[6].ComLibPack = "x";
  ides[6].Selected = true;
  ides[6].RootDir = "C:\\D7";
  FillCatalogue(ides);
  EXPECT_EQ(ides[6].IDEName, "Delphi 7");
  EXPECT_EQ(ides[6].ShortName, "D7");
  EXPECT_EQ(ides[6].ComLibPack, "");
  EXPECT_FALSE(ides[6].Selected);
  EXPECT_EQ(ides[6].RootDir, "");
  EXPECT_TRUE(ides[26].Win64);
}

}  // namespace
}  // namespace hx::setup
