// What the settings files of a setup folder say: one TSetupSettings per
// file, each with the whole catalogue of target environments. What a run
// decides lives in its run state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace hx::setup {

// Every loop, table and check over the catalogue follows this one count.
inline constexpr int kIDECount = 28;

struct TTargetIDEInfo {
  std::string IDEName;
  std::string ShortName;
  std::string StdMULibPack;
  std::string ComLibPack;
  std::string RunTimePackageFileName;
  std::string DesignTimePackageFileName;
  // Optional, for the 64-bit IDE: files below x64\ of the library pack.
  std::string RunTimePackageFileName64;
  std::string DesignTimePackageFileName64;
  std::string RegistryKey;  // below the maker's Software key, with a trailing backslash
  std::string BorlandProductStr;
  std::string HelpName;
  bool HasStdMULibPack = false;
  bool HasComLibPack = false;
  bool Win64 = false;
};

struct TProductInfo {
  std::string SetupFile;
  std::string Description;
};

struct TSetupSettings {
  std::string ProductName;
  std::string ProductVersion;
  std::string MajorProductVersion;
  std::string CompanyName;
  std::string DefaultDir;
  std::string SharedPack;
  std::string SourcePack;
  std::string LogoFile;
  std::string FinalMessage;
  // Names the product line across releases: an installed release of the
  // same line is removed before this one is installed. Empty: no line.
  std::string UpgradeCode;
  bool NoLibFiles = false;
  bool MultipleProducts = false;
  std::int32_t ProductCount = 1;
  std::vector<TProductInfo> Products;
  std::string DemosFolder;
  std::string HelpFolder;
  std::string LibFolder;
  std::string SourceFolder;
  bool CopyHppFiles = false;
  bool AssociationEnabled = false;
  std::string FileExt;
  std::string FileTypeRegStr;
  std::string FileTypeTitle;
  std::string DefaultIcon;
  std::string OpenCommand;
  bool RemoveFromPalette = false;
  std::string PalettePage;
  std::string ComponentName;
  std::string InstallHelpIntoIDE;
  std::string RefHelpFileName;
  std::array<TTargetIDEInfo, kIDECount> TargetIDEs;
};

// The settings files of a setup folder as read. Element 0 is setup.ini and
// holds the run-wide values; in a set, elements 1..ProductCount the products.
struct SetupFiles {
  std::vector<TSetupSettings> SetupSettings;
  std::int32_t FirstProduct = 0;  // the first element that is a product
};

}  // namespace hx::setup
