/*
 * Pins the catalogue, the fixed table of environments that the other setup code addresses by row
 * number. The tests compare every row and its maker's registry root with literal values, check
 * that no two rows can be confused, and check that FillCatalogue copies the names into a product's
 * settings while clearing what belongs to the product. A row's position is part of the contract:
 * inserting one in the middle would shift the indexes used by the list, detection and settings
 * tests.
 */
#include "setup/ide_catalogue.h"

#include <gtest/gtest.h>

namespace hx::setup {
namespace {

// Every row word for word, with the maker whose key holds its settings:
// the keys are those the releases write (10.3 Rio to 12 Athens one step
// above the 10.2 Tokyo key each, 13 Florence under its package version).
TEST(IDECatalogue, HoldsEveryEnvironmentInOrderWithItsRealKey) {
  struct Row {
    const char *IDEName, *ShortName, *RegistryKey, *BorlandProductStr, *HelpName;
    bool Win64;
    const char* maker;
  };
  // The roots end in a backslash and the catalogue keys begin without one, so the two join
  // directly: the Borland root and "Delphi\7.0\" give "\Software\Borland\Delphi\7.0\".
  const char* B = "\\Software\\Borland\\";
  const char* C = "\\Software\\CodeGear\\";
  const char* E = "\\Software\\Embarcadero\\";
  // The numbers in a row do not follow from each other, so each is written out. D16 has the key
  // BDS\9.0, D19 has 12.0 and D20 has 14.0, with no 13.0 between them. Win64 is true from XE2, row
  // 13, to the end. The maker changes to CodeGear at row 10 and to Embarcadero at row 12.
  const Row rows[] = {
      {"C++ Builder 4", "CB4", "C++Builder\\4.0\\", "C++ Builder 4.0", "bcb4", false, B},
      {"C++ Builder 5", "CB5", "C++Builder\\5.0\\", "C++ Builder 5.0", "bcb5", false, B},
      {"C++ Builder 6", "CB6", "C++Builder\\6.0\\", "C++ Builder 6.0", "bcb6", false, B},
      {"Delphi 4", "D4", "Delphi\\4.0\\", "Delphi 4.0", "delphi4", false, B},
      {"Delphi 5", "D5", "Delphi\\5.0\\", "Delphi 5.0", "delphi5", false, B},
      {"Delphi 6", "D6", "Delphi\\6.0\\", "Delphi 6.0", "delphi6", false, B},
      {"Delphi 7", "D7", "Delphi\\7.0\\", "Delphi 7.0", "d7", false, B},
      {"Delphi 2005", "D9", "BDS\\3.0\\", "Delphi 2005", "d9", false, B},
      {"Delphi and C++ Builder 2006", "D10", "BDS\\4.0\\", "Delphi 2006", "d10", false, B},
      {"Delphi and C++ Builder 2007 for Win32", "D11", "BDS\\5.0\\", "Delphi 2007", "d11", false, B},
      {"Delphi and C++ Builder 2009 for Win32", "D12", "BDS\\6.0\\", "Delphi 2009", "d12", false, C},
      {"Delphi and C++ Builder 2010 for Win32", "D14", "BDS\\7.0\\", "Delphi 2010", "d14", false, C},
      {"Delphi and C++ Builder XE for Win32", "D15", "BDS\\8.0\\", "Delphi XE", "d15", false, E},
      {"Delphi and C++ Builder XE2 for Win32 and Win64", "D16", "BDS\\9.0\\", "Delphi XE2", "d16", true, E},
      {"Delphi and C++ Builder XE3 for Win32 and Win64", "D17", "BDS\\10.0\\", "Delphi XE3", "d17", true, E},
      {"Delphi and C++ Builder XE4 for Win32 and Win64", "D18", "BDS\\11.0\\", "Delphi XE4", "d18", true, E},
      {"Delphi and C++ Builder XE5 for Win32 and Win64", "D19", "BDS\\12.0\\", "Delphi XE5", "d19", true, E},
      {"Delphi and C++ Builder XE6 for Win32 and Win64", "D20", "BDS\\14.0\\", "Delphi XE6", "d20", true, E},
      {"Delphi and C++ Builder XE7 for Win32 and Win64", "D21", "BDS\\15.0\\", "Delphi XE7", "d21", true, E},
      {"Delphi and C++ Builder XE8 for Win32 and Win64", "D22", "BDS\\16.0\\", "Delphi XE8", "d22", true, E},
      {"RAD Studio 10 Seattle for Win32 and Win64", "D23", "BDS\\17.0\\", "Delphi RS10", "d23", true, E},
      {"RAD Studio 10.1 Berlin for Win32 and Win64", "D24", "BDS\\18.0\\", "Delphi RS10.1", "d24", true, E},
      {"RAD Studio 10.2 Tokyo for Win32 and Win64", "D25", "BDS\\19.0\\", "Delphi RS10.2", "d25", true, E},
      {"RAD Studio 10.3 Rio for Win32 and Win64", "D26", "BDS\\20.0\\", "Delphi RS10.3", "d26", true, E},
      {"RAD Studio 10.4 Sydney for Win32 and Win64", "D27", "BDS\\21.0\\", "Delphi RS10.4", "d27", true, E},
      {"RAD Studio 11 Alexandria for Win32 and Win64", "D28", "BDS\\22.0\\", "Delphi RS11", "d28", true, E},
      {"RAD Studio 12 Athens for Win32 and Win64", "D29", "BDS\\23.0\\", "Delphi RS12", "d29", true, E},
      {"RAD Studio 13 Florence for Win32 and Win64", "D37", "BDS\\37.0\\", "Delphi RS13", "d37", true, E},
  };
  const auto& catalogue = IDECatalogue();
  // Stops the test on a different size, because the loop below indexes the catalogue by the length
  // of this table and would otherwise read past its end.
  ASSERT_EQ(catalogue.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const auto& r = rows[i];
    const auto& row = catalogue[i];
    EXPECT_STREQ(row.IDEName, r.IDEName) << i;
    EXPECT_STREQ(row.ShortName, r.ShortName) << i;
    EXPECT_STREQ(row.RegistryKey, r.RegistryKey) << i;
    EXPECT_STREQ(row.BorlandProductStr, r.BorlandProductStr) << i;
    EXPECT_STREQ(row.HelpName, r.HelpName) << i;
    EXPECT_EQ(row.Win64, r.Win64) << i;
    // MakerRoot takes the row number, not the key, so this also checks that its boundaries between
    // makers fall on the right rows.
    EXPECT_EQ(MakerRoot(static_cast<int>(i)), r.maker) << i;
  }
}

// The short name is what /IDE takes and what names an environment's section in setup.ini, so a
// duplicate would make a choice ambiguous. A shared key would make two rows read the same
// installation.
TEST(IDECatalogue, NoTwoRowsShareAKeyOrAName) {
  const auto& rows = IDECatalogue();
  // Starting j one after i compares each pair once and never a row with itself.
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t j = i + 1; j < rows.size(); ++j) {
      EXPECT_STRNE(rows[i].RegistryKey, rows[j].RegistryKey) << i << " and " << j;
      EXPECT_STRNE(rows[i].ShortName, rows[j].ShortName) << i << " and " << j;
      EXPECT_STRNE(rows[i].IDEName, rows[j].IDEName) << i << " and " << j;
    }
}

TEST(IDECatalogue, FillingResetsEveryPerProductField) {
  std::array<TTargetIDEInfo, kIDECount> ides;
  // Leaves traces of an earlier product in row 6. Filling has to remove them, or one product's
  // packs would be offered for the next.
  ides[6].ComLibPack = "x";
  ides[6].HasComLibPack = true;
  FillCatalogue(ides);
  EXPECT_EQ(ides[6].IDEName, "Delphi 7");
  EXPECT_EQ(ides[6].ShortName, "D7");
  EXPECT_EQ(ides[6].ComLibPack, "");
  EXPECT_FALSE(ides[6].HasComLibPack);
  // The last row is checked as well, to show that filling reaches the end of the array.
  EXPECT_TRUE(ides[kIDECount - 1].Win64);
  EXPECT_EQ(ides[kIDECount - 1].ShortName, "D37");
}

}  // namespace
}  // namespace hx::setup
