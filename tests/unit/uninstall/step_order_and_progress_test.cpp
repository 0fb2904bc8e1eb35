// The five undo steps run in their fixed order, folders and keys last entry
// first, with the batch file written at the end; each step reports the share
// of its entries done and ends at 100.
#include <gtest/gtest.h>

#include <utility>

#include "uninstall_test_support.h"

namespace hx::uninstall {
namespace {

using platform::RootKey;
using testing::kHeader;
using testing::kLogPath;
using testing::Machine;
using testing::RecordingMachine;

// Drives the engine against fakes and compares what it did and reported as exact lists, so one
// extra, missing or moved event fails a test. In this test the log mixes the kinds on purpose: the
// expected order can only come from the engine's steps, not from the order of the log lines.
// Changes and progress reports land in one vector, which shows that each report follows the entry
// it counts. The Progress tests below drop the changes and look at the reports alone.
TEST(StepOrder, HelpFilesFoldersValuesKeysThenTheBatchFile) {
  RecordingMachine machine;
  machine.registry.openKey(RootKey::CurrentUser, "Software\\Halvex\\MyLib", true);
  machine.registry.openKey(RootKey::CurrentUser, "Software\\Borland\\Delphi\\7.0\\Library", true);
  // This write goes through the recording registry and is noted like any change of the engine. It
  // has to stay before writeLog, which empties the list.
  machine.registry.writeString(RootKey::CurrentUser, "Software\\Borland\\Delphi\\7.0\\Library", "Search Path",
                               "C:\\Dest\\Lib;C:\\Other");
  machine.registry.openKey(RootKey::ClassesRoot, ".mlb", true);
  machine.files.addFile("C:\\Dest\\Lib\\a.bpl");
  machine.files.addFile("C:\\Dest\\Lib\\Sub\\b.dcu");
  // C:\Dest holds the uninstaller itself, so its D entry gives no event in the folder step and is
  // not counted: two folders remain, hence 50 and 100. The U entry without data writes an empty
  // string, while the u entry takes only its own piece out, turning "C:\Dest\Lib;C:\Other" into
  // "C:\Other".
  machine.writeLog(kHeader +
                   "D\tC:\\Dest\r\n"
                   "2\tSoftware\\Halvex\\MyLib\r\n"
                   "U\tSoftware\\Halvex\\MyLib\tInstallDir\r\n"
                   "D\tC:\\Dest\\Lib\r\n"
                   "F\tC:\\Dest\\Lib\\a.bpl\r\n"
                   "u\t\\Software\\Borland\\Delphi\\7.0\\Library\tSearch Path\tC:\\Dest\\Lib;\r\n"
                   "D\tC:\\Dest\\Lib\\Sub\r\n"
                   "F\tC:\\Dest\\Lib\\Sub\\b.dcu\r\n"
                   "H\tC:\\IDE\\Help\\H2Reg.exe\tC:\\Dest\\Help\\cmd.ini\r\n"
                   "3\t\\.mlb\r\n");
  THXUninstall engine(machine.platform, kLogPath);
  // The callback has to be in place before Run, since the first report comes before the first
  // change.
  machine.recordProgress(engine);
  engine.Run();
  // A step with entries reports 0, then once after each entry, then a closing 100, which is why
  // 100 shows up twice. Values are taken in log order, but folders and keys from the end, so Sub
  // goes before the Lib folder that contains it. InstallDir is written before its key is deleted
  // by the next step. The batch file follows the last step's closing 100 and has no progress of
  // its own.
  EXPECT_EQ(machine.events, (std::vector<std::string>{
                                "progress 0 0",
                                "shell C:\\IDE\\Help\\H2Reg.exe -u -q cmdfile=\"C:\\Dest\\Help\\cmd.ini\"",
                                "progress 0 100",
                                "progress 0 100",
                                "progress 1 0",
                                "delete file C:\\Dest\\Lib\\a.bpl",
                                "progress 1 50",
                                "delete file C:\\Dest\\Lib\\Sub\\b.dcu",
                                "progress 1 100",
                                "progress 1 100",
                                "progress 2 0",
                                "remove folder C:\\Dest\\Lib\\Sub",
                                "progress 2 50",
                                "remove folder C:\\Dest\\Lib",
                                "progress 2 100",
                                "progress 2 100",
                                "progress 3 0",
                                "write HKCU\\Software\\Halvex\\MyLib [InstallDir]=",
                                "progress 3 50",
                                "write HKCU\\Software\\Borland\\Delphi\\7.0\\Library [Search Path]=C:\\Other",
                                "progress 3 100",
                                "progress 3 100",
                                "progress 4 0",
                                "delete key HKCR\\.mlb",
                                "progress 4 50",
                                "delete key HKCU\\Software\\Halvex\\MyLib",
                                "progress 4 100",
                                "progress 4 100",
                                "create C:\\DEST\\uninstall.bat",
                            }));
}

// Runs a log of just the header and the given entries on a machine where none of the named files,
// folders or keys exist. The callback receives percent first, but the pairs hold the step first so
// that the expected lists read as {step, percent}.
std::vector<std::pair<int, int>> progressOf(const std::string& entries) {
  Machine machine;
  machine.writeLog(kHeader + entries);
  THXUninstall engine(machine.platform(), kLogPath);
  std::vector<std::pair<int, int>> reports;
  engine.OnProgress = [&](int percent, TUninstallStep step) { reports.emplace_back(step, percent); };
  engine.Run();
  return reports;
}

TEST(Progress, EachStepRisesWithItsEntriesDoneAndEndsAt100) {
  // Three folders (taken last first) and two keys (also last first): both
  // rise like the forward steps instead of falling to 0.
  const auto reports = progressOf(
      "D\tC:\\Dest\\A\r\n"
      "F\tC:\\Dest\\A\\x.dll\r\n"
      "D\tC:\\Dest\\A\\B\r\n"
      "2\tSoftware\\Halvex\r\n"
      "D\tC:\\Dest\\A\\B\\C\r\n"
      "2\tSoftware\\Halvex\\MyLib\r\n");
  // Percentages are cut, not rounded: one of three folders gives 33 and two give 200 / 3 = 66. A
  // step without entries skips the 0 and reports 100 at its start and again at its end.
  EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{
                         {0, 100}, {0, 100},                               // no help entries
                         {1, 0}, {1, 100}, {1, 100},                       // one file
                         {2, 0}, {2, 33}, {2, 66}, {2, 100}, {2, 100},     // three folders
                         {3, 100}, {3, 100},                               // no values
                         {4, 0}, {4, 50}, {4, 100}, {4, 100},              // two keys
                     }));
}

// With no entries there is no share to work out (0 of 0), so both reports of a step have to be
// 100.
TEST(Progress, ALogWithoutEntriesReports100ForEveryStep) {
  EXPECT_EQ(progressOf(""), (std::vector<std::pair<int, int>>{
                                {0, 100}, {0, 100}, {1, 100}, {1, 100}, {2, 100}, {2, 100},
                                {3, 100}, {3, 100}, {4, 100}, {4, 100}}));
}

TEST(Progress, EntriesThatFailOrAreIgnoredDoNotChangeTheCounting) {
  // Files that do not exist still count as done; headers further down (of
  // either kind), an unknown kind and an empty line belong to no step.
  const auto reports = progressOf(
      "F\tC:\\Dest\\gone1.dll\r\n"
      ";\tOther\t1.0\tdate\r\n"
      "!\tOther\t1.1\tdate\r\n"
      "Q\tC:\\Dest\\x\r\n"
      "\r\n"
      "F\tC:\\Dest\\gone2.dll\r\n"
      "F\tC:\\Dest\\gone3.dll\r\n"
      "F\tC:\\Dest\\gone4.dll\r\n");
  // Four of the eight lines are F entries, so each one adds 25. Were the ignored lines counted
  // too, the first report after an entry would be 12.
  EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{
                         {0, 100}, {0, 100},
                         {1, 0}, {1, 25}, {1, 50}, {1, 75}, {1, 100}, {1, 100},
                         {2, 100}, {2, 100}, {3, 100}, {3, 100}, {4, 100}, {4, 100}}));
}

// OnProgress stays unset, so the engine has to check it before each report. The deleted file
// proves that the run did its work and did not just end early without throwing.
TEST(Progress, NoCallbackIsNeeded) {
  Machine machine;
  machine.fake.files.addFile("C:\\Dest\\a.dll");
  machine.writeLog(kHeader + "F\tC:\\Dest\\a.dll\r\n");
  THXUninstall engine(machine.platform(), kLogPath);
  EXPECT_NO_THROW(engine.Run());
  EXPECT_FALSE(machine.fake.files.fileExists("C:\\Dest\\a.dll"));
}

}  // namespace
}  // namespace hx::uninstall
