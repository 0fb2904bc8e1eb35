// The dry run: every action Run would take, in Run's order, with nothing
// changed on the machine and no progress reported.
#include <gtest/gtest.h>

#include "uninstall_test_support.h"

namespace hx::uninstall {
namespace {

using platform::RootKey;
using testing::kHeader;
using testing::kLogPath;
using testing::Machine;

TEST(Plan, ListsTheActionsInRunOrderWithoutChangingAnything) {
  Machine machine;
  auto& files = machine.fake.files;
  auto& registry = machine.fake.registry;
  files.addFile("C:\\Dest\\Lib\\a.bpl");
  registry.openKey(RootKey::CurrentUser, "Software\\Halvex\\MyLib", true);
  registry.writeString(RootKey::CurrentUser, "Software\\Halvex\\MyLib", "InstallDir", "C:\\Dest");
  machine.writeLog(kHeader +
                   "D\tC:\\Dest\r\n"
                   "2\tSoftware\\Halvex\\MyLib\r\n"
                   "U\tSoftware\\Halvex\\MyLib\tInstallDir\r\n"
                   "D\tC:\\Dest\\Lib\r\n"
                   "F\tC:\\Dest\\Lib\\a.bpl\r\n"
                   "l\t\\SOFTWARE\\Borland\\Delphi\\7.0\\Library\tSearch Path\tC:\\Dest\\Lib;\r\n"
                   "D\tC:\\Dest\\Lib\\Sub\r\n"
                   "H\tC:\\IDE\\H2Reg.exe\tC:\\Dest\\cmd.ini\r\n"
                   "3\t\\.mlb\r\n"
                   "C\t\\.mlb\t\tOld.Document\r\n");
  const auto pathsBefore = files.allPaths();
  const auto registryBefore = registry.dump();
  THXUninstall engine(machine.platform(), kLogPath);
  int reports = 0;
  engine.OnProgress = [&](int, TUninstallStep) { ++reports; };

  const auto plan = engine.Plan();

  std::vector<std::pair<int, std::string>> got;
  for (const auto& action : plan) got.emplace_back(action.step, action.text);
  EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{
                     {0, "run C:\\IDE\\H2Reg.exe -u -q cmdfile=\"C:\\Dest\\cmd.ini\""},
                     {1, "delete file C:\\Dest\\Lib\\a.bpl"},
                     {2, "remove folder C:\\Dest\\Lib\\Sub if empty"},
                     {2, "remove folder C:\\Dest\\Lib if empty"},
                     {3, "set HKEY_CURRENT_USER\\Software\\Halvex\\MyLib value \"InstallDir\" back to \"\""},
                     {3, "cut \"C:\\Dest\\Lib;\" out of HKEY_LOCAL_MACHINE\\SOFTWARE\\Borland\\Delphi\\7.0\\Library "
                         "value \"Search Path\""},
                     {3, "set HKEY_CLASSES_ROOT\\.mlb value \"\" back to \"Old.Document\""},
                     {4, "delete key HKEY_CLASSES_ROOT\\.mlb with all below it"},
                     {4, "delete key HKEY_CURRENT_USER\\Software\\Halvex\\MyLib with all below it"},
                 }));
  EXPECT_EQ(files.allPaths(), pathsBefore) << "no file deleted, no batch file written";
  EXPECT_EQ(registry.dump(), registryBefore);
  EXPECT_TRUE(machine.fake.shell.calls.empty());
  EXPECT_TRUE(files.scheduledAtReboot().empty());
  EXPECT_EQ(reports, 0);

  // The callback is still bound for the real run that follows.
  engine.Run();
  EXPECT_NE(reports, 0);
  EXPECT_FALSE(files.fileExists("C:\\Dest\\Lib\\a.bpl"));
}

}  // namespace
}  // namespace hx::uninstall
