// Drives the real uninstall.exe through its windows and checks the machine
// afterwards.
#include <gtest/gtest.h>

#include "build_settings.h"
#include "driver.h"
#include "sample_installation.h"
#include "uninstall/batch_file.h"
#include "uninstall/uninstaller.h"

namespace hx::e2e {
namespace {

const std::string kMainTitle = uninstall::WindowCaption(build::kVendorUrl);

std::string quotedCommand(const std::string& program) { return "\"" + program + "\""; }

// The registry after an uninstallation: the product's keys gone, the
// values it changed given back, what others added since still there.
void expectRegistryGivenBack(win32::Win32Platform& p, const SampleInstallation& s) {
  platform::RegistryAccess reg(p.registry, platform::RootKey::CurrentUser);
  EXPECT_FALSE(reg.keyExists(s.productKey));
  ASSERT_TRUE(reg.openKey(s.libraryKey, false));
  EXPECT_EQ(reg.readString("Version"), "7.0");
  EXPECT_EQ(reg.readString("Search Path"), s.searchPathAfterOthers);
  platform::RegistryAccess hkcr(p.registry, platform::RootKey::ClassesRoot);
  EXPECT_FALSE(hkcr.keyExists(s.assocProgId));
  ASSERT_TRUE(hkcr.openKey(s.assocExt, false));
  EXPECT_EQ(hkcr.readString(""), "OldApp.Document");
}

TEST(UninstallProgram, UndoesARecordedInstallationAndRemovesItself) {
  win32::Win32Platform p;
  const auto s = prepareSampleInstallation(p, "Full", ownFolder() + "uninstall.exe");
  const std::string exe = s.installDir + "uninstall.exe";

  Process program(quotedCommand(exe), "C:\\");
  ASSERT_TRUE(program.started());

  HWND confirm = waitForMessageBox("Confirm", 20000);
  ASSERT_NE(confirm, nullptr) << "no confirmation box";
  const std::string question = messageBoxText(confirm);
  EXPECT_EQ(question.rfind("This program will uninstall " + s.productCaptionPrefix, 0), 0u) << question;
  EXPECT_NE(question.find(") completely. Are you sure?"), std::string::npos) << question;
  // The form exists, hidden, while the question is asked: nothing may
  // finish it before the steps have run (a driver that found it pressed
  // Finish too early).
  {
    HWND early = FindWindowA("TForm1", nullptr);
    ASSERT_NE(early, nullptr) << "no form behind the question";
    auto c = listControls(early);
    auto* finish = findControl(c, "&Finish");
    ASSERT_NE(finish, nullptr);
    EXPECT_FALSE(finish->enabled) << "Finish enabled before the steps";
  }
  ASSERT_TRUE(pressButton(confirm, "&Yes"));

  HWND form = waitForWindow(kMainTitle, 10000);
  ASSERT_NE(form, nullptr) << "no uninstaller window";
  auto controls = listControls(form);
  ASSERT_NE(findControl(controls, " Uninstall Process of Halvex Grid 2.5: "), nullptr);

  // The close box does nothing while the run is due or going on.
  requestClose(form);
  Sleep(300);
  EXPECT_TRUE(IsWindow(form));

  const bool finished = waitUntil(
      [&] {
        auto c = listControls(form);
        auto* finish = findControl(c, "&Finish");
        return finish && finish->enabled;
      },
      30000);
  ASSERT_TRUE(finished) << "Finish never became enabled";
  controls = listControls(form);
  EXPECT_NE(findControl(controls, "100%"), nullptr);
  bool sawList = false;
  for (const auto& c : controls) {
    if (c.items.empty()) continue;
    sawList = true;
    ASSERT_EQ(c.items.size(), 5u);
    const char* names[] = {"Unregister help files", "Delete files", "Delete folders", "Restore registry settings",
                           "Delete registry keys"};
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(c.items[i].first, names[i]);
      EXPECT_TRUE(c.items[i].second) << names[i] << " not ticked";
    }
  }
  EXPECT_TRUE(sawList);

  // Still refused after the run, before Finish.
  requestClose(form);
  Sleep(300);
  ASSERT_TRUE(IsWindow(form));

  // What the run left, before the batch file takes the rest.
  for (const auto& f : s.recordedFiles) EXPECT_FALSE(p.files.fileExists(f)) << f;
  for (const auto& f : s.recordedFolders) {
    if (s.sharedDir.rfind(f, 0) == 0) continue;  // holds the user's file
    EXPECT_FALSE(p.files.folderExists(f)) << f;
  }
  EXPECT_TRUE(p.files.fileExists(s.userFile));
  EXPECT_TRUE(p.files.folderExists(s.sharedDir));
  EXPECT_TRUE(p.files.fileExists(s.installDir + "uninstall.bat"));
  expectRegistryGivenBack(p, s);

  ASSERT_TRUE(pressButton(form, "&Finish"));
  EXPECT_EQ(program.wait(10000), 0) << "the uninstaller did not end after Finish";

  // The batch file waits for the uninstaller to be gone, then removes it,
  // the log, itself and the folder setup created.
  const bool cleaned = waitUntil([&] { return !p.files.folderExists(s.installDir); }, 40000);
  EXPECT_TRUE(cleaned) << "installation folder still there";
  for (const char* own : {"uninstall.exe", "uninstall.log", "uninstall.bat"})
    EXPECT_FALSE(p.files.fileExists(s.installDir + own)) << own;
  EXPECT_TRUE(p.files.folderExists(s.root));
  EXPECT_TRUE(p.files.fileExists(s.userFile));
}

TEST(UninstallProgram, WithoutALogShowsTheErrorWithTheQuotedPathAndEnds) {
  win32::Win32Platform p;
  const std::string dir = "C:\\HxE2E\\NoLog\\";
  p.files.createFolderPath(dir);
  p.files.copyFile(ownFolder() + "uninstall.exe", dir + "uninstall.exe", false);
  Process program(quotedCommand(dir + "uninstall.exe"), dir);
  ASSERT_TRUE(program.started());
  HWND box = waitForMessageBox("Error", 20000);
  ASSERT_NE(box, nullptr);
  const std::string text = messageBoxText(box);
  const std::string expected = "Error - uininstall log file not exists or incorrect. FileName: \"" + dir +
                               "uninstall.log\".\r\nError: \r\nCannot open file \"" + dir + "uninstall.log\". ";
  EXPECT_EQ(text.substr(0, expected.size()), expected) << text;
  EXPECT_GT(text.size(), expected.size());  // the system's reason follows
  EXPECT_EQ(findWindow(kMainTitle), nullptr);
  ASSERT_TRUE(pressButton(box, "OK"));
  EXPECT_NE(program.wait(10000), -1) << "the uninstaller did not end";
  EXPECT_TRUE(p.files.fileExists(dir + "uninstall.exe"));
}

// Setup closing, or a virus scanner, may still hold the log when the
// uninstaller starts: it waits a moment for it instead of failing at once.
TEST(UninstallProgram, ALogHeldForAMomentIsReadOnceLetGo) {
  win32::Win32Platform p;
  const std::string dir = "C:\\HxE2E\\HeldLog\\";
  p.files.createFolderPath(dir);
  p.files.copyFile(ownFolder() + "uninstall.exe", dir + "uninstall.exe", false);
  p.files.writeAll(dir + "uninstall.log", ";\tHalvex Grid\t2.5\t12.12.2026 21:23:07\r\n");
  auto holder = p.files.open(dir + "uninstall.log", platform::OpenMode::Read, platform::Share::Exclusive);
  Process program(quotedCommand(dir + "uninstall.exe"), dir);
  ASSERT_TRUE(program.started());
  Sleep(700);
  holder.reset();
  HWND confirm = waitForMessageBox("Confirm", 20000);
  ASSERT_NE(confirm, nullptr) << "the uninstaller gave up on a log held for a moment";
  const std::string question = messageBoxText(confirm);
  EXPECT_EQ(question.rfind("This program will uninstall Halvex Grid 2.5 ", 0), 0u) << question;
  ASSERT_TRUE(pressButton(confirm, "&No"));
  EXPECT_NE(program.wait(10000), -1) << "the uninstaller did not end";
  EXPECT_TRUE(p.files.fileExists(dir + "uninstall.log"));
}

// What an uninstallation leaves once its batch file is done: everything
// recorded gone or restored, what others added still there.
void expectUninstalled(win32::Win32Platform& p, const SampleInstallation& s) {
  const bool cleaned = waitUntil([&] { return !p.files.folderExists(s.installDir); }, 40000);
  EXPECT_TRUE(cleaned) << "installation folder still there";
  for (const char* own : {"uninstall.exe", "uninstall.log", "uninstall.bat"})
    EXPECT_FALSE(p.files.fileExists(s.installDir + own)) << own;
  for (const auto& f : s.recordedFiles) EXPECT_FALSE(p.files.fileExists(f)) << f;
  for (const auto& f : s.recordedFolders) {
    if (s.sharedDir.rfind(f, 0) == 0) continue;  // holds the user's file
    EXPECT_FALSE(p.files.folderExists(f)) << f;
  }
  EXPECT_TRUE(p.files.fileExists(s.userFile));
  EXPECT_TRUE(p.files.folderExists(s.root));
  expectRegistryGivenBack(p, s);
}

// Started as a deployment tool starts the quiet uninstall command: from
// another folder, the program's path quoted, the option after it.
TEST(UninstallProgram, VerySilentUndoesTheInstallationShowingNothing) {
  win32::Win32Platform p;
  const auto s = prepareSampleInstallation(p, "VerySilent", ownFolder() + "uninstall.exe");
  Process program(quotedCommand(s.installDir + "uninstall.exe") + " /VERYSILENT", "C:\\");
  ASSERT_TRUE(program.started());
  const auto run = watchUntilEnd(program, 60000);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.windowsSeen, std::vector<std::string>{});
  expectUninstalled(p, s);
}

TEST(UninstallProgram, SilentShowsItsWindowOnlyAndFinishesByItself) {
  win32::Win32Platform p;
  const auto s = prepareSampleInstallation(p, "Silent", ownFolder() + "uninstall.exe");
  Process program(quotedCommand(s.installDir + "uninstall.exe") + " -silent", "C:\\");
  ASSERT_TRUE(program.started());
  const auto run = watchUntilEnd(program, 60000);
  EXPECT_EQ(run.exitCode, 0);
  // Its own window and no box: neither a question nor a message.
  std::string all;
  for (const auto& w : run.windowsSeen) all += w + "; ";
  ASSERT_EQ(run.windowsSeen.size(), 1u) << all;
  const std::string& seen = run.windowsSeen[0];
  EXPECT_EQ(seen.substr(seen.find(' ') + 1), "\"" + kMainTitle + "\"") << seen;
  EXPECT_NE(seen.rfind("#32770 ", 0), 0u) << seen;
  expectUninstalled(p, s);
}

TEST(UninstallProgram, VerySilentWithoutALogEndsWithOneShowingNothing) {
  win32::Win32Platform p;
  const std::string dir = "C:\\HxE2E\\VerySilentNoLog\\";
  p.files.createFolderPath(dir);
  p.files.copyFile(ownFolder() + "uninstall.exe", dir + "uninstall.exe", false);
  Process program(quotedCommand(dir + "uninstall.exe") + " /VERYSILENT", dir);
  ASSERT_TRUE(program.started());
  const auto run = watchUntilEnd(program, 30000);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.windowsSeen, std::vector<std::string>{});
  EXPECT_TRUE(p.files.fileExists(dir + "uninstall.exe"));
  EXPECT_FALSE(p.files.fileExists(dir + "uninstall.bat"));
}

TEST(UninstallProgram, ABadCommandLineShowsTheUsageAndChangesNothing) {
  win32::Win32Platform p;
  const auto s = prepareSampleInstallation(p, "BadCommandLine", ownFolder() + "uninstall.exe");
  const auto before = describeState(p, s);
  Process program(quotedCommand(s.installDir + "uninstall.exe") + " /VERYSILENT /LOG=\"C:\\u.log\"", "C:\\");
  ASSERT_TRUE(program.started());
  HWND box = waitForMessageBox("Error", 20000);
  ASSERT_NE(box, nullptr) << "no box for a bad command line";
  const std::string text = messageBoxText(box);
  EXPECT_EQ(text.rfind("Unknown option \"/LOG\".\r\n\r\nUsage: uninstall.exe [/SILENT | /VERYSILENT]\r\n", 0), 0u)
      << text;
  EXPECT_EQ(findWindow(kMainTitle), nullptr);
  ASSERT_TRUE(pressButton(box, "OK"));
  EXPECT_EQ(program.wait(10000), 2);
  EXPECT_EQ(describeState(p, s), before);
  EXPECT_FALSE(p.files.fileExists("C:\\u.log"));

  // Spelt right, the same line then does its work.
  Process again(quotedCommand(s.installDir + "uninstall.exe") + " /VERYSILENT", "C:\\");
  EXPECT_EQ(watchUntilEnd(again, 60000).exitCode, 0);
  expectUninstalled(p, s);
}

// The batch file on its own, run by the command interpreter, with names that
// would mislead it if they were not escaped.
struct BatchCase {
  const char* folderName;
  bool removeFolder;
  // Wine's interpreter expands a variable again inside an expanded value, so
  // it cannot be told a folder name holding '%' in a variable: that folder
  // stays there (on Windows the first RMDIR has removed it already).
  bool folderGoesUnderWine = true;
  // Written as for a name the OEM code page cannot hold: by the batch
  // file's own place instead of the name.
  bool byOwnPlace = false;
  // The shipped uninstaller's waits (five and two seconds); the other cases
  // wait one second each, as the tests' uninstall.exe does.
  bool shippedWaits = false;
};

class BatchFile : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchFile, RemovesTheUninstallerTheLogItselfAndTheFolderOnlyWhenAsked) {
  win32::Win32Platform p;
  const std::string root = "C:\\HxE2E\\Batch\\";
  const std::string folder = root + GetParam().folderName + "\\";
  p.files.createFolderPath(folder);
  for (const char* own : {"uninstall.exe", "uninstall.log"}) p.files.writeAll(folder + own, "x");
  // A file whose name a broken quoting would reach.
  p.files.writeAll(root + "uninstall.exe", "must stay");
  const std::string bat = folder + "uninstall.bat";
  const auto oemFolder = GetParam().byOwnPlace ? std::nullopt : p.system.ansiToOem(folder);
  if (!GetParam().byOwnPlace) {
    ASSERT_TRUE(oemFolder) << "the OEM code page cannot hold " << folder;
  }
  const auto waits = GetParam().shippedWaits ? uninstall::BatchWaits{} : uninstall::BatchWaits{1, 1};
  p.files.writeAll(bat, uninstall::BatchFileText(oemFolder, GetParam().removeFolder, waits));

  // Started as the uninstaller starts it: by name, from its folder.
  Process cmd("cmd.exe /c uninstall.bat", folder);
  ASSERT_TRUE(cmd.started());
  ASSERT_NE(cmd.wait(60000), -1) << "the batch file did not end";
  if (GetParam().removeFolder) waitUntil([&] { return !p.files.folderExists(folder); }, 15000);
  for (const char* own : {"uninstall.exe", "uninstall.log", "uninstall.bat"})
    EXPECT_FALSE(p.files.fileExists(folder + own)) << own;
  if (GetParam().folderGoesUnderWine) {
    EXPECT_EQ(p.files.folderExists(folder), !GetParam().removeFolder);
  }
  EXPECT_TRUE(p.files.fileExists(root + "uninstall.exe"));
}

INSTANTIATE_TEST_SUITE_P(Names, BatchFile,
                         ::testing::Values(BatchCase{"Plain Folder", true, true, false, true}, BatchCase{"Keep Folder", false},
                                           BatchCase{"50%PATH% & more!", true, false}, BatchCase{"a (b) [c]", true},
                                           // ANSI 0xFC, u with diaeresis: another byte in the OEM code page.
                                           BatchCase{"Komponenten M\xFCller", true},
                                           BatchCase{"Komponenten M\xFCller & Co", true, true, true},
                                           BatchCase{"Keep M\xFCller", false, true, true}));

}  // namespace
}  // namespace hx::e2e
