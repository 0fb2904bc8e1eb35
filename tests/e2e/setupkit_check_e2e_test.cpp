// setupkit.exe check under Windows: a registry prepared like a machine with
// Delphi 7 and RAD Studio 12 (their keys under the current user, RootDir
// under the local machine, in the 32-bit view the IDEs wrote) must show
// exactly those two environments as detected.
#include <gtest/gtest.h>

#include "driver.h"
#include "pack/pack_writer.h"
#include "win32_file_system.h"
#include "win32_registry.h"
#include "windows_api.h"

namespace hx::e2e {
namespace {

using platform::RootKey;

class SetupkitCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH + 1] = {};
    GetTempPathA(sizeof temp, temp);
    scratch = std::string(temp) + "hx-setupkit-check-" + std::to_string(GetCurrentProcessId()) + "\\";
    setupFolder = scratch + "Setup\\";
    files.createFolderPath(setupFolder);
  }
  void TearDown() override {
    for (const auto& [root, key] : createdKeys) registry.deleteKeyTree(root, key);
    for (const auto& name : files.findFiles(setupFolder + "*")) files.deleteFile(setupFolder + name);
    files.removeFolder(setupFolder);
    files.removeFolder(scratch);
  }
  void key(RootKey root, const std::string& path, const std::string& rootDir = "") {
    ASSERT_TRUE(registry.openKey(root, path, true)) << path;
    createdKeys.emplace_back(root, path);
    if (!rootDir.empty()) registry.writeString(root, path, "RootDir", rootDir);
  }

  win32::Win32FileSystem files;
  win32::Win32Registry registry;
  std::string scratch, setupFolder;
  std::vector<std::pair<RootKey, std::string>> createdKeys;
};

TEST_F(SetupkitCheck, DetectsExactlyTheInstalledEnvironments) {
  // Delphi 7 and RAD Studio 12 installed for this user.
  key(RootKey::CurrentUser, "Software\\Borland\\Delphi\\7.0");
  key(RootKey::LocalMachine, "Software\\Borland\\Delphi\\7.0", "C:\\Program Files\\Borland\\Delphi7\\");
  key(RootKey::CurrentUser, "Software\\Embarcadero\\BDS\\23.0");
  key(RootKey::LocalMachine, "Software\\Embarcadero\\BDS\\23.0", "C:\\Program Files (x86)\\Embarcadero\\Studio\\23.0");
  // Left over from an uninstalled Delphi 5: machine-wide only, so not detected.
  key(RootKey::LocalMachine, "Software\\Borland\\Delphi\\5.0", "C:\\Program Files\\Borland\\Delphi5");

  // On 64-bit Windows those machine-wide keys sit where a 32-bit IDE's
  // installer put them: below Wow6432Node of the 64-bit view.
  HKEY wow = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Wow6432Node\\Borland\\Delphi\\7.0", 0,
                          KEY_READ | KEY_WOW64_64KEY, &wow),
            ERROR_SUCCESS);
  if (wow) RegCloseKey(wow);

  files.writeAll(setupFolder + "setup.ini",
                 "[Main]\r\nProductName=MyLib\r\nProductVersion=2.0\r\nSharedPack=Shared.eid\r\n"
                 "SourcePack=Source.eid\r\nLogoFile=Halvex.bmp\r\n"
                 "[CB6]\r\nComLibPack=CB6.eid\r\n[D5]\r\nComLibPack=D5.eid\r\n[D7]\r\nComLibPack=D7.eid\r\n"
                 "[D28]\r\nComLibPack=D28.eid\r\n[D29]\r\nComLibPack=D29.eid\r\n");
  for (const char* name : {"Readme.txt", "History.txt", "Halvex.bmp", "Shared.eid", "Source.eid", "CB6.eid",
                           "D5.eid", "D7.eid", "D28.eid", "D29.eid"})
    files.writeAll(setupFolder + name, "");
  pack::PackWriterOptions options;
  options.threads = 1;
  pack::writePack(files, setupFolder + "Shared.eid", {{"License.txt", "", false, "", "Terms"}}, options);

  // No backslash before the closing quote: it would escape the quote.
  const std::string folderArgument = setupFolder.substr(0, setupFolder.size() - 1);
  const auto result = runConsole("\"" + ownFolder() + "setupkit.exe\" check \"" + folderArgument + "\"", scratch);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::string expected =
      "environment C++ Builder 6: not detected\n"
      "environment Delphi 5: not detected, RootDir C:\\Program Files\\Borland\\Delphi5\n"
      "environment Delphi 7: detected, RootDir C:\\Program Files\\Borland\\Delphi7\n"
      "environment RAD Studio 11 Alexandria for Win32 and Win64: not detected\n"
      "environment RAD Studio 12 Athens for Win32 and Win64: detected, RootDir "
      "C:\\Program Files (x86)\\Embarcadero\\Studio\\23.0\n"
      "ok\n";
  const std::string& out = result.out;
  ASSERT_GE(out.size(), expected.size()) << out;
  EXPECT_EQ(out.substr(out.size() - expected.size()), expected) << out;
}

}  // namespace
}  // namespace hx::e2e
