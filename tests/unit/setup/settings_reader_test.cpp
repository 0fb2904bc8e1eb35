/*
 * Checks how setup.ini becomes the settings the rest of setup works from. ReadSetupIni fills one
 * TSetupSettings from one file, and LoadSettings calls for as many as the product needs: element 0
 * is always setup.ini itself, followed by one element per product of a set. FirstProduct tells
 * where the installable products begin, 0 for a single product and 1 for a set. Missing files,
 * sections and keys give defaults, not errors.
 */
#include "setup/settings_reader.h"

#include <gtest/gtest.h>

#include "fakes.h"

namespace hx::setup {
namespace {

constexpr const char* kFolder = "C:\\Setup\\";

// Has a value in every section a single product uses. Some are deliberately awkward: a hexadecimal
// $1, a "yes" where an integer is expected, a section [d29] in lower case, and a final message
// with both \n and \N. Backslash and n are two characters here, not a line break.
const char* kFullIni =
    "[Main]\r\n"
    "ProductName=MyLib\r\n"
    "ProductVersion=2.0\r\n"
    "MajorProductVersion=2\r\n"
    "CompanyName=Halvex\r\n"
    "DefaultDir=MyLib\r\n"
    "SharedPack=Shared.eid\r\n"
    "SourcePack=Source.eid\r\n"
    "LogoFile=Halvex.bmp\r\n"
    "FinalMessage=Thank you.\\nRestart the IDE.\\N\r\n"
    "NoLibFiles=0\r\n"
    "[Internal]\r\n"
    "DemosFolder=Demos\r\nHelpFolder=Help\r\nLibFolder=Lib\r\nSourceFolder=Source\r\nCopyHppFiles=1\r\n"
    "[Association]\r\n"
    "AssociationEnabled=$1\r\nFileExt=.mlb\r\nFileTypeRegStr=MyLib.Document\r\nFileTypeTitle=MyLib file\r\n"
    "DefaultIcon=Bin\\icon.ico\r\nOpenCommand=Bin\\viewer.exe\r\n"
    "[IDERegistry]\r\n"
    "RemoveFromPalette=yes\r\nPalettePage=Halvex\r\nComponentName=TMyLib\r\n"
    "[Help]\r\n"
    "InstallHelpIntoIDE=Prompt\r\nRefHelpFileName=mylib.hlp\r\n"
    "[D7]\r\n"
    "ComLibPack=D7.eid\r\nStdMULibPack=D7mu.eid\r\nRunTimePackageFileName=MyLib70.bpl\r\n"
    "DesignTimePackageFileName=dclMyLib70.bpl\r\n"
    "[d29]\r\n"
    "ComLibPack=D29.eid\r\n"
    "[D37]\r\n"
    "ComLibPack=D37.eid\r\nRunTimePackageFileName64=MyLib370.bpl\r\nDesignTimePackageFileName64=dclMyLib370.bpl\r\n";

TEST(ReadSetupIni, FillsEveryFieldFromItsKey) {
  fakes::FakeFileSystem files;
  files.addFile("C:\\Setup\\setup.ini", kFullIni);
  TSetupSettings s;
  ReadSetupIni(files, kFolder, s, "setup.ini");
  EXPECT_EQ(s.ProductName, "MyLib");
  EXPECT_EQ(s.ProductVersion, "2.0");
  EXPECT_EQ(s.MajorProductVersion, "2");
  EXPECT_EQ(s.CompanyName, "Halvex");
  EXPECT_EQ(s.DefaultDir, "MyLib");
  EXPECT_EQ(s.SharedPack, "Shared.eid");
  EXPECT_EQ(s.SourcePack, "Source.eid");
  EXPECT_EQ(s.LogoFile, "Halvex.bmp");
  // Only the lower-case \n is converted; the \N at the end stays as typed.
  EXPECT_EQ(s.FinalMessage, "Thank you.\r\nRestart the IDE.\\N");
  EXPECT_FALSE(s.NoLibFiles);
  EXPECT_FALSE(s.MultipleProducts);
  EXPECT_EQ(s.ProductCount, 1);
  // Without a [ComprisedProduct] section the count stays at 1, yet the list of products is empty,
  // so the count alone does not tell how many entries can be indexed.
  EXPECT_TRUE(s.Products.empty());
  EXPECT_EQ(s.DemosFolder, "Demos");
  EXPECT_EQ(s.HelpFolder, "Help");
  EXPECT_EQ(s.LibFolder, "Lib");
  EXPECT_EQ(s.SourceFolder, "Source");
  EXPECT_TRUE(s.CopyHppFiles);
  // Written as $1 in the file, which the integer rules read as 1.
  EXPECT_TRUE(s.AssociationEnabled);
  EXPECT_EQ(s.FileExt, ".mlb");
  EXPECT_EQ(s.FileTypeRegStr, "MyLib.Document");
  EXPECT_EQ(s.FileTypeTitle, "MyLib file");
  EXPECT_EQ(s.DefaultIcon, "Bin\\icon.ico");
  EXPECT_EQ(s.OpenCommand, "Bin\\viewer.exe");
  EXPECT_FALSE(s.RemoveFromPalette) << "yes is not an integer";
  EXPECT_EQ(s.PalettePage, "Halvex");
  EXPECT_EQ(s.ComponentName, "TMyLib");
  EXPECT_EQ(s.InstallHelpIntoIDE, "Prompt");
  EXPECT_EQ(s.RefHelpFileName, "mylib.hlp");

  const auto& d7 = s.TargetIDEs[6];
  EXPECT_EQ(d7.IDEName, "Delphi 7");
  EXPECT_EQ(d7.ComLibPack, "D7.eid");
  EXPECT_EQ(d7.StdMULibPack, "D7mu.eid");
  EXPECT_EQ(d7.RunTimePackageFileName, "MyLib70.bpl");
  EXPECT_EQ(d7.DesignTimePackageFileName, "dclMyLib70.bpl");
  // The pack is named in the file, but reading settings does not look for it on disk; the flag
  // stays false until something else sets it.
  EXPECT_FALSE(d7.HasComLibPack);
  EXPECT_EQ(s.TargetIDEs[26].ComLibPack, "D29.eid") << "section names ignore letter case";
  EXPECT_EQ(s.TargetIDEs[5].ComLibPack, "");
  EXPECT_EQ(d7.RunTimePackageFileName64, "");
  EXPECT_EQ(d7.DesignTimePackageFileName64, "");
  // The 64-bit IDE's packages stand on their own: no 32-bit ones needed.
  const auto& d37 = s.TargetIDEs[27];
  EXPECT_EQ((std::vector<std::string>{d37.IDEName, d37.ComLibPack, d37.RunTimePackageFileName,
                                      d37.RunTimePackageFileName64, d37.DesignTimePackageFileName64}),
            (std::vector<std::string>{"RAD Studio 13 Florence for Win32 and Win64", "D37.eid", "", "MyLib370.bpl",
                                      "dclMyLib370.bpl"}));
}

TEST(ReadSetupIni, FinalMessageTurnsEachBackslashNIntoALineBreak) {
  struct Row {
    const char* raw;
    const char* converted;
  };
  const Row rows[] = {
      {"Thank you.\\nRestart the IDE.", "Thank you.\r\nRestart the IDE."},
      {"a\\N", "a\\N"},
      {"\\n\\n", "\r\n\r\n"},
      {"a\\\\nb", "a\\\r\nb"},
      {"ends with \\", "ends with \\"},
      {"", ""},
  };
  for (const auto& row : rows) EXPECT_EQ(ConvertFinalMessage(row.raw), row.converted) << row.raw;
}

TEST(ReadSetupIni, AMissingFileLeavesEveryDefaultAndTheCatalogue) {
  fakes::FakeFileSystem files;
  TSetupSettings s;
  // Old values are put in first to show that reading replaces the whole structure, even when there
  // is no file to read from.
  s.ProductName = "stale";
  s.TargetIDEs[3].HasComLibPack = true;
  ReadSetupIni(files, kFolder, s, "setup.ini");
  EXPECT_EQ(s.ProductName, "");
  EXPECT_EQ(s.ProductCount, 1);
  EXPECT_FALSE(s.MultipleProducts);
  EXPECT_EQ(s.TargetIDEs[3].IDEName, "Delphi 4");
  EXPECT_FALSE(s.TargetIDEs[3].HasComLibPack);
}

TEST(LoadSettings, ASingleProductIsElementZero) {
  fakes::FakeFileSystem files;
  files.addFile("C:\\Setup\\setup.ini", kFullIni);
  SetupFiles state;
  LoadSettings(files, kFolder, state);
  ASSERT_EQ(state.SetupSettings.size(), 1u);
  EXPECT_EQ(state.FirstProduct, 0);
  EXPECT_EQ(state.SetupSettings[0].ProductName, "MyLib");
}

TEST(LoadSettings, ASetReadsOneFilePerProduct) {
  fakes::FakeFileSystem files;
  // Three products are declared but only two have a section, so the third has an empty SetupFile.
  files.addFile("C:\\Setup\\setup.ini",
                "[Main]\r\nProductName=Suite\r\n"
                "[ComprisedProduct]\r\nMultipleProducts=1\r\nProductCount=3\r\n"
                "[Product1]\r\nSetupFile=one.ini\r\nDescription=The first\r\n"
                "[Product2]\r\nSetupFile=two.ini\r\n");
  files.addFile("C:\\Setup\\one.ini", "[Main]\r\nProductName=One\r\nSharedPack=one.eid\r\n");
  files.addFile("C:\\Setup\\two.ini", "[Main]\r\nProductName=Two\r\n");
  SetupFiles state;
  LoadSettings(files, kFolder, state);
  EXPECT_EQ(state.FirstProduct, 1);
  // Element 0 for the set and one for each of the three products. Product n is therefore
  // SetupSettings[n], while its entry in Products is n - 1.
  ASSERT_EQ(state.SetupSettings.size(), 4u);
  const auto& products = state.SetupSettings[0].Products;
  ASSERT_EQ(products.size(), 3u);
  EXPECT_EQ(products[0].SetupFile, "one.ini");
  EXPECT_EQ(products[0].Description, "The first");
  EXPECT_EQ(products[2].SetupFile, "");
  EXPECT_EQ(state.SetupSettings[1].ProductName, "One");
  EXPECT_EQ(state.SetupSettings[1].SharedPack, "one.eid");
  EXPECT_EQ(state.SetupSettings[2].ProductName, "Two");
  // An empty file name joined to the folder gives the folder's own path, which cannot be read as a
  // file, so this element keeps its defaults and does not take over values from setup.ini.
  EXPECT_EQ(state.SetupSettings[3].ProductName, "") << "missing [Product3] reads the folder itself";
  EXPECT_EQ(state.SetupSettings[3].SharedPack, "");
}

TEST(LoadSettings, ACountNoSetCanHoldReadsNoProducts) {
  // Zero, a negative number and one that is too large. Such a count is treated as no products
  // instead of sizing the array by it.
  for (const char* count : {"0", "-1", "1001"}) {
    fakes::FakeFileSystem files;
    files.addFile("C:\\Setup\\setup.ini",
                  std::string("[ComprisedProduct]\r\nMultipleProducts=1\r\nProductCount=") + count + "\r\n");
    SetupFiles state;
    LoadSettings(files, kFolder, state);
    // Still marked as a set. With FirstProduct 1 and a single element, a loop from FirstProduct to
    // the size has nothing to visit.
    EXPECT_EQ(state.FirstProduct, 1) << count;
    EXPECT_EQ(state.SetupSettings.size(), 1u) << count;
    EXPECT_TRUE(state.SetupSettings[0].Products.empty()) << count;
  }
}

}  // namespace
}  // namespace hx::setup
