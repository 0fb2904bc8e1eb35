// A setup folder on the fake machine, varied by a few options, for the
// preparation of a run and for the callers that share it.
#pragma once

#include <string>
#include <vector>

#include "fakes.h"
#include "pack/pack_writer.h"

namespace hx::run::testing {

// The defaults describe a complete single product with one library pack, so a test states just
// what it wants to be different.
struct RunFolderOptions {
  // Writes a set of two products: the environment sections then stand in one.ini and two.ini and
  // are left out of setup.ini.
  bool productSet = false;
  bool noLibFiles = false;
  std::string productName = "MyLib";
  // Whether Shared.eid contains License.txt.
  bool agreement = true;
  // Adds just the picture. setup.ini names it in either case, so false gives a logo that is named
  // but not there.
  bool logo = true;
  std::vector<std::string> environments = {"D7"};  // sections with a library pack
  std::string installHelp = "no";
  std::string upgradeCode{};  // [Main] UpgradeCode, none when empty
};

// Ends in a backslash so that file names can be appended directly. PrepareRunMachine adds the same
// folder without it, so the two must change together.
inline constexpr const char* kRunFolder = "C:\\Setup\\";

// The machine: Program Files in the registry, Delphi 7 detected (RootDir C:\D7).
inline void PrepareRunMachine(fakes::FakePlatform& fake) {
  using platform::RootKey;
  fake.files.addFolder("C:\\Setup");
  fake.files.addFolder("C:\\Program Files");
  fake.registry.openKey(RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", true);
  fake.registry.writeString(RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
                            "C:\\Program Files");
  fake.registry.openKey(RootKey::CurrentUser, "Software\\Borland\\Delphi\\7.0", true);
  fake.registry.openKey(RootKey::LocalMachine, "Software\\Borland\\Delphi\\7.0", true);
  // Delphi is present through its registry keys alone; no C:\D7 folder is added to the file system
  // here.
  fake.registry.writeString(RootKey::LocalMachine, "Software\\Borland\\Delphi\\7.0", "RootDir", "C:\\D7\\");
}

// Writes the settings, the loose files and Shared.eid as a real pack. It does not add the folder
// or fill the registry; PrepareRunMachine does that.
inline void WriteRunFolder(fakes::FakePlatform& fake, const RunFolderOptions& o) {
  const std::string folder = kRunFolder;
  std::string ini = "[Main]\r\nProductName=" + o.productName +
                    "\r\nProductVersion=2.0\r\nCompanyName=Halvex\r\nDefaultDir=MyLib\r\n"
                    "SharedPack=Shared.eid\r\nSourcePack=Source.eid\r\nLogoFile=Halvex.bmp\r\n";
  if (o.noLibFiles) ini += "NoLibFiles=1\r\n";
  if (!o.upgradeCode.empty()) ini += "UpgradeCode=" + o.upgradeCode + "\r\n";
  ini += "[Help]\r\nInstallHelpIntoIDE=" + o.installHelp + "\r\n";
  if (o.productSet)
    ini += "[ComprisedProduct]\r\nMultipleProducts=1\r\nProductCount=2\r\n"
           "[Product1]\r\nSetupFile=one.ini\r\nDescription=First product\r\n"
           "[Product2]\r\nSetupFile=two.ini\r\nDescription=Second product\r\n";
  // Built once, because the same sections go into setup.ini for a single product or into both
  // product files for a set.
  std::string sections;
  for (const auto& env : o.environments) sections += "[" + env + "]\r\nComLibPack=" + env + ".eid\r\n";
  if (!o.productSet) ini += sections;
  fake.files.addFile(folder + "setup.ini", ini);
  // Both product files are written even for a single product, where nothing in setup.ini refers to
  // them.
  for (const char* product : {"one", "two"})
    fake.files.addFile(folder + product + ".ini", "[Main]\r\nProductName=" + std::string(product) +
                                                      "\r\nDefaultDir=" + product +
                                                      "\r\nSharedPack=Shared.eid\r\nSourcePack=Source.eid\r\n" +
                                                      sections);
  for (const char* name : {"History.txt", "Readme.txt", "Source.eid"}) fake.files.addFile(folder + name, "x");
  if (o.logo) fake.files.addFile(folder + "Halvex.bmp", "x");
  // Each environment's pack exists as a file with a dummy byte, which is enough to be found but
  // not to be unpacked.
  for (const auto& env : o.environments) fake.files.addFile(folder + env + ".eid", "x");
  pack::PackWriterOptions options;
  options.seed = 3;
  options.threads = 1;
  // readme.txt is packed in any case, so the pack is not empty when the agreement is left out.
  std::vector<pack::PackItem> items = {{"readme.txt", "", false, "", std::string("r")}};
  if (o.agreement) items.push_back({"License.txt", "", false, "", std::string("Terms\r\nMore terms\r\n")});
  pack::writePack(fake.files, folder + "Shared.eid", items, options);
}

}  // namespace hx::run::testing
