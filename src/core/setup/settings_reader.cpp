/*
 * Turns a setup folder's INI files into settings objects. LoadSettings reads setup.ini into
 * element 0 and, when that describes a set with a usable count, reads each product's file into the
 * element of the same number. Both go through ReadSetupIni, which rebuilds the environment
 * catalogue for each file and then adds that file's packs and packages to it.
 */
#include "setup/settings_reader.h"

#include "setup/ide_catalogue.h"
#include "setup/ini_file.h"

namespace hx::setup {
namespace {

// Guards the resizing of both Products and SetupSettings, so a count such as 0 or 1001 allocates
// nothing; ProductCount itself keeps the number read.
bool productCountReadable(std::int32_t count) { return count >= 1 && count <= kMaxProductCount; }

}  // namespace

std::string ConvertFinalMessage(const std::string& raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // A backslash at the very end, or before another character, is copied as it stands. The pair
    // has no escape: two backslashes and an n give one backslash and a line break.
    if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n') {
      out += "\r\n";
      ++i;
    } else {
      out += raw[i];
    }
  }
  return out;
}

void ReadSetupIni(platform::FileSystem& files, const std::string& setupFolder, TSetupSettings& s,
                  const std::string& fileName) {
  // The two parts are joined as they are, so setupFolder must end with a backslash.
  const IniFile ini = IniFile::load(files, setupFolder + fileName);
  const auto str = [&](const char* section, const char* key) { return ini.ReadString(section, key, ""); };
  const auto flag = [&](const char* section, const char* key) { return ini.ReadBool(section, key, false); };

  s.ProductName = str("Main", "ProductName");
  s.ProductVersion = str("Main", "ProductVersion");
  s.MajorProductVersion = str("Main", "MajorProductVersion");
  s.CompanyName = str("Main", "CompanyName");
  s.DefaultDir = str("Main", "DefaultDir");
  s.SharedPack = str("Main", "SharedPack");
  s.SourcePack = str("Main", "SourcePack");
  s.LogoFile = str("Main", "LogoFile");
  s.FinalMessage = ConvertFinalMessage(str("Main", "FinalMessage"));
  s.NoLibFiles = flag("Main", "NoLibFiles");
  s.UpgradeCode = str("Main", "UpgradeCode");

  s.MultipleProducts = flag("ComprisedProduct", "MultipleProducts");
  s.ProductCount = ini.ReadInteger("ComprisedProduct", "ProductCount", 1);
  // Cleared first because the list is refilled only for a set with a readable count; otherwise it
  // stays empty whatever ProductCount says.
  s.Products.clear();
  if (s.MultipleProducts && productCountReadable(s.ProductCount)) {
    s.Products.resize(static_cast<std::size_t>(s.ProductCount));
    for (std::int32_t n = 1; n <= s.ProductCount; ++n) {
      const std::string section = "Product" + std::to_string(n);
      // Sections count from 1 and the vector from 0: [Product1] fills Products[0].
      s.Products[n - 1] = {ini.ReadString(section, "SetupFile", ""), ini.ReadString(section, "Description", "")};
    }
  }

  s.DemosFolder = str("Internal", "DemosFolder");
  s.HelpFolder = str("Internal", "HelpFolder");
  s.LibFolder = str("Internal", "LibFolder");
  s.SourceFolder = str("Internal", "SourceFolder");
  s.CopyHppFiles = flag("Internal", "CopyHppFiles");

  s.AssociationEnabled = flag("Association", "AssociationEnabled");
  s.FileExt = str("Association", "FileExt");
  s.FileTypeRegStr = str("Association", "FileTypeRegStr");
  s.FileTypeTitle = str("Association", "FileTypeTitle");
  s.DefaultIcon = str("Association", "DefaultIcon");
  s.OpenCommand = str("Association", "OpenCommand");

  s.RemoveFromPalette = flag("IDERegistry", "RemoveFromPalette");
  s.PalettePage = str("IDERegistry", "PalettePage");
  s.ComponentName = str("IDERegistry", "ComponentName");

  s.InstallHelpIntoIDE = str("Help", "InstallHelpIntoIDE");
  s.RefHelpFileName = str("Help", "RefHelpFileName");

  // Must run before the loop: it sets each ShortName, which is the section read below ([D7] for
  // Delphi 7), and it would wipe the pack names if it ran later.
  FillCatalogue(s.TargetIDEs);
  for (auto& row : s.TargetIDEs) {
    row.ComLibPack = ini.ReadString(row.ShortName, "ComLibPack", "");
    row.StdMULibPack = ini.ReadString(row.ShortName, "StdMULibPack", "");
    row.RunTimePackageFileName = ini.ReadString(row.ShortName, "RunTimePackageFileName", "");
    row.DesignTimePackageFileName = ini.ReadString(row.ShortName, "DesignTimePackageFileName", "");
    row.RunTimePackageFileName64 = ini.ReadString(row.ShortName, "RunTimePackageFileName64", "");
    row.DesignTimePackageFileName64 = ini.ReadString(row.ShortName, "DesignTimePackageFileName64", "");
  }
}

void LoadSettings(platform::FileSystem& files, const std::string& setupFolder, SetupFiles& state) {
  state.SetupSettings.assign(1, TSetupSettings{});
  ReadSetupIni(files, setupFolder, state.SetupSettings[0], "setup.ini");
  const TSetupSettings& first = state.SetupSettings[0];
  if (!first.MultipleProducts) {
    state.FirstProduct = 0;
    return;
  }
  // Set before the count is checked: with an unreadable count SetupSettings keeps its single
  // element, so a loop starting at FirstProduct finds no product.
  state.FirstProduct = 1;
  if (!productCountReadable(first.ProductCount)) return;
  const auto products = first.Products;  // a copy: the resize below moves element 0
  state.SetupSettings.resize(products.size() + 1);
  // The resize may have left `first` dangling, so only the copy is used from here. With two
  // products the vector has three elements, and products[0] is read into element 1. A product file
  // that calls itself a set is not followed further.
  for (std::size_t i = 1; i <= products.size(); ++i)
    ReadSetupIni(files, setupFolder, state.SetupSettings[i], products[i - 1].SetupFile);
}

}  // namespace hx::setup
