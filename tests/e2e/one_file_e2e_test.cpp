// The one-file setup of the sample library, made by setupkit.exe build
// --single-file, on a machine prepared with six environments: it installs
// through the wizard and silently, returns setup's exit codes, leaves no
// temporary folder, and refuses a damaged payload before unpacking anything.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver.h"
#include "setup_driver.h"
#include "setup_folder.h"
#include "setup_program.h"

namespace hx::e2e {
namespace {

using platform::RootKey;

const std::string kEntry = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Halvex Controls";
// The constants below are built from this one, so it has to stay above them: within a file they
// are initialised in order.
const std::string kBase = "C:\\HxE2E\\OneFile\\";
const std::string kOneFile = kBase + "controls.exe";
const std::string kDest = kBase + "Dest\\Halvex Controls";

// A path ending in a backslash would escape the closing quote, so callers pass paths without one.
std::string quoted(const std::string& path) { return "\"" + path + "\""; }

std::string tempFolder() {
  char temp[MAX_PATH + 1] = {};
  GetTempPathA(sizeof temp, temp);
  return temp;
}

// The one-file program's folders in the temporary folder.
std::vector<std::string> unpackedFolders() {
  // Names only, without the path. The pattern would match a file as well as a folder, and no match
  // gives an empty list, which is what the cases compare with.
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  const HANDLE h = FindFirstFileA((tempFolder() + "HxSetup-*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileA has already filled in the first match, so it is stored before the next is asked
  // for.
  do names.push_back(found.cFileName);
  while (FindNextFileA(h, &found));
  FindClose(h);
  return names;
}

class OneFileSetup : public SetupProgram {
 protected:
  void SetUp() override {
    SetupProgram::SetUp();
    // Built only when it is not there yet, as the build is slow enough to be given two minutes.
    // While the file exists, a change to the sample or to setupkit.exe does not reach these tests.
    if (!p.files.fileExists(kOneFile)) {
      const auto built = runConsole(quoted(ownFolder() + "setupkit.exe") + " build " +
                                        quoted(samplesFolder() + "controls") + " " + quoted(kBase + "Setup") +
                                        " --seed 1 --single-file " + quoted(kOneFile),
                                    tempFolder(), 120000);
      ASSERT_EQ(built.exitCode, 0) << built.out << built.err;
    }
    // Only the parent of kDest is made: the wizard case expects to be asked whether to create
    // kDest itself.
    p.files.createFolderPath(kBase + "Dest");
    // A folder left from earlier would spoil the counts the cases make, so the case stops here.
    ASSERT_EQ(unpackedFolders(), std::vector<std::string>{});
  }

  // Removes the installation as a deployment tool does.
  void uninstall() {
    const auto quiet = p.registry.readString(RootKey::LocalMachine, kEntry, "QuietUninstallString");
    // Leaves only this helper when it fails; the calling test goes on.
    ASSERT_TRUE(quiet.has_value());
    EXPECT_TRUE(runQuietUninstaller(*quiet, kDest));
  }

  // Gives the exit code, or -1 after three minutes, a value no case expects; the program is then
  // killed.
  long runOneFile(const std::string& program, const std::string& arguments) {
    Process run(quoted(program) + " " + arguments, kBase);
    EXPECT_TRUE(run.started());
    const long code = run.wait(180000);
    if (code == -1) run.kill();
    return code;
  }

  // The process showing the wizard: setup.exe, started by the one file.
  // The boxes shown instead of the wizard, for the failure message.
  static std::string boxesShown() {
    std::string texts;
    // Each search starts behind the box found last, until none is left. Boxes of every process are
    // listed, not only setup's.
    for (HWND box = FindWindowExA(nullptr, nullptr, "#32770", nullptr); box;
         box = FindWindowExA(nullptr, box, "#32770", nullptr))
      texts += "[" + windowText(box) + "] " + messageBoxText(box) + "\n";
    return texts;
  }

  static DWORD wizardProcess(HWND wizard) {
    DWORD id = 0;
    GetWindowThreadProcessId(wizard, &id);
    return id;
  }
};

TEST_F(OneFileSetup, VerySilentInstallsFromAFolderOfItsOwnAndLeavesNone) {
  const long code = runOneFile(kOneFile, "/VERYSILENT /DIR=" + quoted(kDest) + " /LOG=" + quoted(kBase + "setup.log"));
  // On failure the message carries setup's own log, as a very silent run shows nothing.
  ASSERT_EQ(code, 0) << (p.files.fileExists(kBase + "setup.log") ? p.files.readAll(kBase + "setup.log") : "no log");
  for (const char* name : {"uninstall.exe", "uninstall.log", "Lib\\Delphi 7\\HxGauge.dcu", "Source\\HxGauge.pas"})
    EXPECT_TRUE(p.files.fileExists(kDest + "\\" + name)) << name;
  EXPECT_EQ(p.registry.readString(RootKey::LocalMachine, kEntry, "DisplayName"), "Halvex Controls");
  EXPECT_EQ(unpackedFolders(), std::vector<std::string>{});
  uninstall();
}

TEST_F(OneFileSetup, SetupsExitCodesComeBackAndTheFolderGoesEachTime) {
  // /VERYSILENT is accepted alone in the case above; it is the unknown switch, the second silent
  // switch or the environment that brings the 2.
  const struct {
    const char* arguments;
    long code;
  } cases[] = {
      {"/VERYSILENT /FOO", 2},
      {"/SILENT /VERYSILENT", 2},
      {"/VERYSILENT /IDE=D25", 2},  // an environment the product has no library for
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(runOneFile(kOneFile, c.arguments), c.code);
    EXPECT_EQ(unpackedFolders(), std::vector<std::string>{});
  }
}

TEST_F(OneFileSetup, TheWizardInstallsAndSetupRunsFromThePrivateFolder) {
  Process run(quoted(kOneFile), kBase);
  ASSERT_TRUE(run.started());
  HWND w = waitForWizardPage("Welcome", 60000);
  ASSERT_NE(w, nullptr) << "no wizard; boxes: " << boxesShown();
  const auto folders = unpackedFolders();
  // Must stop the test when it fails, because folders[0] is used next.
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_TRUE(p.files.fileExists(tempFolder() + folders[0] + "\\setup.exe"));
  EXPECT_NE(wizardProcess(w), run.id()) << "setup.exe shows the wizard, not the one file";

  ASSERT_TRUE(pressButton(w, "&Next >"));
  // Waiting for each page's caption matters: "&Next >" is on several pages, and a press sent too
  // early would reach the old one.
  ASSERT_TRUE(waitForCaption(w, "Software license agreement"));
  ASSERT_TRUE(pressButton(w, "&Accept"));
  ASSERT_TRUE(waitForCaption(w, "Destination folder"));
  setVisibleEditText(w, kDest);
  ASSERT_TRUE(pressButton(w, "&Next >"));
  HWND ask = waitForBoxWithText("The directory does not exists. Do you want Setup to create it for you?", 20000);
  ASSERT_NE(ask, nullptr);
  ASSERT_TRUE(pressButton(ask, "&Yes"));
  ASSERT_TRUE(waitForCaption(w, "Development Enviroments"));
  ASSERT_TRUE(pressButton(w, "&Next >"));
  ASSERT_TRUE(waitForCaption(w, "Setup complete", 120000)) << windowText(w);
  // Both boxes are cleared so that Finish opens no file in another program.
  setCheckBox(w, "Open the README file", false);
  setCheckBox(w, "Open the HISTORY file", false);
  ASSERT_TRUE(pressButton(w, "&Finish"));
  // The sample's FinalMessage.
  HWND done = waitForBoxWithText(
      "Halvex Controls 1.0 is installed.\r\nRestart your IDE: THxGauge and THxLed are on the Halvex page.", 30000);
  ASSERT_NE(done, nullptr) << boxesShown();
  ASSERT_TRUE(pressButton(done, "OK"));
  EXPECT_EQ(run.wait(60000), 0);
  EXPECT_TRUE(p.files.fileExists(kDest + "\\Lib\\Delphi 7\\HxGauge.dcu"));
  EXPECT_EQ(unpackedFolders(), std::vector<std::string>{});
  uninstall();
}

TEST_F(OneFileSetup, ASetupKilledHalfWayStillLeavesNoFolder) {
  Process run(quoted(kOneFile), kBase);
  ASSERT_TRUE(run.started());
  HWND w = waitForWizardPage("Welcome", 60000);
  ASSERT_NE(w, nullptr) << "no wizard; boxes: " << boxesShown();
  // Shows that the folder was there before the kill, so that the empty list at the end means it
  // was removed.
  ASSERT_EQ(unpackedFolders().size(), 1u);
  // Only the process showing the wizard is killed. The one-file program lives on, passes on the
  // code 1 given to TerminateProcess and removes the folder.
  const HANDLE setup = OpenProcess(PROCESS_TERMINATE, FALSE, wizardProcess(w));
  ASSERT_NE(setup, nullptr);
  TerminateProcess(setup, 1);
  CloseHandle(setup);
  EXPECT_EQ(run.wait(60000), 1) << "the killed setup's code";
  EXPECT_EQ(unpackedFolders(), std::vector<std::string>{});
}

TEST_F(OneFileSetup, AFolderLeftByAKilledRunGoesAtTheNextStartOneInUseStays) {
  const std::string left = tempFolder() + "HxSetup-0123456789ABCDEF\\";
  const std::string inUse = tempFolder() + "HxSetup-FEDCBA9876543210\\";
  p.files.createFolderPath(left + "Docs");
  p.files.writeAll(left + "setup.exe", "left behind");
  // A lock file nobody has open, as a killed run leaves it: its mere presence must not protect the
  // folder.
  p.files.writeAll(left + "HxSetup.lock", "");
  p.files.createFolderPath(inUse);
  // Opened without sharing and kept open, this lock marks the folder as in use. It is deleted on
  // close, so after CloseHandle the folder is empty and the second run removes it.
  const HANDLE lock = CreateFileA((inUse + "HxSetup.lock").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  // Even a run refused for its arguments clears away old folders.
  EXPECT_EQ(runOneFile(kOneFile, "/VERYSILENT /FOO"), 2);
  EXPECT_EQ(unpackedFolders(), std::vector<std::string>{"HxSetup-FEDCBA9876543210"});
  CloseHandle(lock);
  EXPECT_EQ(runOneFile(kOneFile, "/VERYSILENT /FOO"), 2);
  EXPECT_EQ(unpackedFolders(), std::vector<std::string>{});
}

TEST_F(OneFileSetup, AByteChangedInThePayloadIsRefusedBeforeAnythingIsUnpacked) {
  const std::string damaged = kBase + "damaged.exe";
  std::string bytes = p.files.readAll(kOneFile);
  // Flips the lowest bit of the middle byte, 0x40 becoming 0x41 for instance. The size stays the
  // same, so only a check of the contents can notice.
  bytes[bytes.size() / 2] ^= 1;
  p.files.writeAll(damaged, bytes);

  EXPECT_EQ(runOneFile(damaged, "/VERYSILENT /DIR=" + quoted(kDest)), 9);
  EXPECT_FALSE(p.files.folderExists(kDest));

  Process run(quoted(damaged), kBase);
  ASSERT_TRUE(run.started());
  HWND box = waitForBoxWithText("The setup program " + damaged +
                                    " is damaged: its setup folder was changed or damaged after it was built. "
                                    "Download it again.",
                                30000);
  ASSERT_NE(box, nullptr);
  // Looked at while the box is still up: after the program's end, a folder unpacked and removed
  // again would go unseen.
  EXPECT_EQ(unpackedFolders(), std::vector<std::string>{}) << "nothing is unpacked while the box is up";
  ASSERT_TRUE(pressButton(box, "OK"));
  EXPECT_EQ(run.wait(30000), 9);
  p.files.deleteFile(damaged);
}

}  // namespace
}  // namespace hx::e2e
