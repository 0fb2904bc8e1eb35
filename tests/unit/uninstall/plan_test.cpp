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

// The kinds of an extended log, each file's entries newest first among
// themselves.
TEST(Plan, DescribesTheExtendedKinds) {
  Machine machine;
  // F and B name the same file in different letter case. Undoing newest first puts the backup back
  // and then deletes the file, which ends in the state before the first entry. The registry
  // entries X, Y and Z keep the order of the log.
  machine.writeLog("!\tMyLib\t2.0\td\r\n"
                   "F\tC:\\IDE\\Lib\\a.dcu\r\n"
                   "S\tC:\\WINDOWS\\system32\\MyLib70.bpl\r\n"
                   "B\tc:\\ide\\lib\\A.DCU\tC:\\Dest\\Backup\\C_IDE_Lib_a.dcu\r\n"
                   "X\tSOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MyLib\tNoModify\t\tmissing\r\n"
                   "Y\tSoftware\\Halvex\tCount\t42\r\n"
                   "Z\t\\.mlb\t\t7\r\n");
  THXUninstall engine(machine.platform(), kLogPath);
  std::vector<std::pair<int, std::string>> got;
  // Plain pairs let the whole plan be compared at once, order included.
  for (const auto& action : engine.Plan()) got.emplace_back(action.step, action.text);
  EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{
                     {1, "put back file c:\\ide\\lib\\A.DCU from C:\\Dest\\Backup\\C_IDE_Lib_a.dcu"},
                     {1, "count down shared file C:\\WINDOWS\\system32\\MyLib70.bpl in HKEY_LOCAL_MACHINE\\SOFTWARE\\"
                         "Microsoft\\Windows\\CurrentVersion\\SharedDLLs (deleted with its count at zero)"},
                     {1, "delete file C:\\IDE\\Lib\\a.dcu"},
                     {3, "delete HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MyLib "
                         "value \"NoModify\" (setup created it)"},
                     {3, "set HKEY_CURRENT_USER\\Software\\Halvex value \"Count\" back to DWORD 42"},
                     {3, "set HKEY_CLASSES_ROOT\\.mlb value \"\" back to DWORD 7"},
                 }));
}

// The per-user step's entry is not deleted but made newer, so that each
// user's next logon takes the registration out.
TEST(Plan, ThePerUserStepIsMadeNewerNotDeleted) {
  Machine machine;
  const std::string key = "SOFTWARE\\Microsoft\\Active Setup\\Installed Components\\HalvexSoftware.MyLib";
  const std::string stub = "C:\\Program Files\\Common Files\\Halvex Software\\PerUser\\MyLib\\uninstall.exe";
  // The entry's last field, 64, selects the 64-bit view, so the key is set up there and read back
  // from there.
  machine.fake.registry.view64().openKey(RootKey::LocalMachine, key, true);
  // Windows runs the stub at logon when this Version is newer than the one recorded for the user.
  // Run raises the last number, from 1,0,0,4 to 1,0,0,5.
  machine.fake.registry.view64().writeString(RootKey::LocalMachine, key, "Version", "1,0,0,4");
  machine.fake.registry.view64().writeString(RootKey::LocalMachine, key, "StubPath", "\"" + stub + "\" /PERUSER");
  machine.writeLog("!\tMyLib\t2.0\td\r\nA\t" + key + "\t" + stub + "\t64\r\n");
  THXUninstall engine(machine.platform(), kLogPath);
  const auto plan = engine.Plan();
  // Stops the test before plan[0] is read from an empty plan.
  ASSERT_EQ(plan.size(), 1u);
  EXPECT_EQ(plan[0].step, usRegistryValues);
  EXPECT_EQ(plan[0].text, "make the Version of HKEY_LOCAL_MACHINE\\" + key +
                              " (64-bit view) newer, so that each user's next logon runs " + stub +
                              " /PERUSER and takes the library out of that user's IDEs; this user's at once");
  engine.Run();
  // The key still exists after the run, but the entry counts as undone, so no log of leftovers is
  // needed for it.
  EXPECT_TRUE(engine.NotUndone().empty());
  EXPECT_EQ(machine.fake.registry.view64().readString(RootKey::LocalMachine, key, "Version"), "1,0,0,5");
  // The command has to survive unchanged, because later logons of other users still run it.
  EXPECT_EQ(machine.fake.registry.view64().readString(RootKey::LocalMachine, key, "StubPath"), "\"" + stub + "\" /PERUSER");
}

TEST(Plan, ListsTheActionsInRunOrderWithoutChangingAnything) {
  Machine machine;
  auto& files = machine.fake.files;
  auto& registry = machine.fake.registry;
  files.addFile("C:\\Dest\\Lib\\a.bpl");
  registry.openKey(RootKey::CurrentUser, "Software\\Halvex\\MyLib", true);
  registry.writeString(RootKey::CurrentUser, "Software\\Halvex\\MyLib", "InstallDir", "C:\\Dest");
  // The entries are deliberately out of step order: H comes late in the log but runs first. Within
  // their steps, folders and keys go in reverse, so Lib\Sub is removed before Lib, which could not
  // be empty otherwise. Registry values stay in log order. The first D entry names the log's
  // folder and does not appear in the plan.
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
  // Taken after the log is written and before the engine exists, so a change made by loading would
  // be noticed as well as one made by Plan.
  const auto pathsBefore = files.allPaths();
  const auto registryBefore = registry.dump();
  THXUninstall engine(machine.platform(), kLogPath);
  int reports = 0;
  // Bound before Plan is called; otherwise a count of zero would prove nothing.
  engine.OnProgress = [&](int, TUninstallStep) { ++reports; };

  const auto plan = engine.Plan();

  std::vector<std::pair<int, std::string>> got;
  for (const auto& action : plan) got.emplace_back(action.step, action.text);
  // The leading backslash of a logged key is dropped when the root is put before it. A U entry
  // without an old value goes back to an empty string, and an empty value name is shown as "".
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
  // The H entry would start a program, so the dry run must describe it without calling the shell.
  EXPECT_TRUE(machine.fake.shell.calls.empty());
  EXPECT_TRUE(files.scheduledAtReboot().empty());
  EXPECT_EQ(reports, 0);

  // The callback is still bound for the real run that follows.
  engine.Run();
  EXPECT_NE(reports, 0);
  // The file was still there for Run to delete, so planning first does not use up the entries.
  EXPECT_FALSE(files.fileExists("C:\\Dest\\Lib\\a.bpl"));
}

}  // namespace
}  // namespace hx::uninstall
