// A running IDE holds files of an earlier installation: a program named
// like one (bds.exe in RAD Studio 12's bin folder) holds a file open or has
// it loaded. /VERYSILENT ends with 5 naming it in the log and changing
// nothing, the wizard names it with Retry and installs once it has ended,
// and the uninstaller leaves a held file for the next restart and ends with
// 3010.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "driver.h"
#include "setup_driver.h"
#include "setup_folder.h"
#include "setup_program.h"
#include "util/text.h"

namespace hx::e2e {
namespace {

using platform::RootKey;

constexpr const char* kIdeBin = "C:\\HxIDE\\Studio23\\bin";
constexpr const char* kHolding = "C:\\HxE2E\\holding.txt";
constexpr const char* kRS12 = "RAD Studio 12 Athens for Win32 and Win64";
constexpr const char* kSessionManager = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr const char* kPending = "PendingFileRenameOperations";

std::string readLog(win32::Win32Platform& p, const std::string& file) {
  return p.files.fileExists(file) ? p.files.readAll(file) : "";
}

std::optional<std::string> pendingRenames() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  std::string bytes(1 << 16, '\0');
  DWORD size = static_cast<DWORD>(bytes.size()), type = 0;
  const LONG rc = RegQueryValueExA(key, kPending, nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return std::nullopt;
  bytes.resize(size);
  return bytes;
}

void restorePendingRenames(const std::optional<std::string>& earlier) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  if (earlier)
    RegSetValueExA(key, kPending, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(earlier->data()),
                   static_cast<DWORD>(earlier->size()));
  else
    RegDeleteValueA(key, kPending);
  RegCloseKey(key);
}

class FilesInUse : public SetupProgram {
 protected:
  void TearDown() override {
    endHolder();
    if (setup_ && setup_->running()) {
      setup_->kill();
      setup_->wait(5000);
    }
    p.files.deleteFile(std::string(kIdeBin) + "\\bds.exe");
    p.files.removeFolder(kIdeBin);
  }

  // setup.exe /VERYSILENT into the folder: its exit code.
  long silently(const SetupFolder& s, const std::string& log = "") {
    setup_ = std::make_unique<Process>("\"" + s.setupExe + "\" /VERYSILENT /DIR=\"" + s.destination + "\"" +
                                           (log.empty() ? "" : " /LOG=\"" + log + "\""),
                                       s.folder);
    const auto run = watchUntilEnd(*setup_, 180000);
    EXPECT_EQ(run.windowsSeen, std::vector<std::string>{});
    return run.exitCode;
  }

  // The stand-in IDE, started from RAD Studio 12's bin folder, holding
  // `file` ("open" or "load"); its process id once it holds it.
  DWORD startHolder(const std::string& mode, const std::string& file) {
    p.files.deleteFile(kHolding);
    p.files.createFolderPath(kIdeBin);
    const std::string ide = std::string(kIdeBin) + "\\bds.exe";
    EXPECT_TRUE(p.files.copyFile(ownFolder() + "holder_program.exe", ide, false));
    holder_ = std::make_unique<Process>("\"" + ide + "\" " + mode + " \"" + file + "\"", kIdeBin);
    EXPECT_TRUE(waitUntil([&] { return p.files.fileExists(kHolding); }, 20000)) << "the stand-in IDE holds nothing";
    p.files.deleteFile(kHolding);
    return holder_->id();
  }
  void endHolder() {
    if (!holder_) return;
    if (holder_->running()) holder_->kill();
    holder_->wait(5000);
    holder_.reset();
  }

  // What changed but setup's trace and the silent run's log.
  std::vector<std::string> changedSince(const std::vector<std::string>& earlier, const SetupFolder& s,
                                        const std::string& log) {
    auto changed = difference(earlier, machineState(p));
    std::erase_if(changed, [&](const std::string& line) {
      return line.find(s.folder + "log_setup.exe.txt") != std::string::npos ||
             (!log.empty() && line.find(log) != std::string::npos);
    });
    return changed;
  }

  void quietUninstall(const SetupFolder& s) {
    const auto quiet = p.registry.readString(
        RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MyLib", "QuietUninstallString");
    ASSERT_TRUE(quiet.has_value());
    EXPECT_TRUE(runQuietUninstaller(*quiet, s.destination));
  }

  // An installation whose Overview.txt the stand-in IDE holds open, for
  // the uninstaller to leave for the restart.
  struct HeldInstallation {
    SetupFolder setup;
    std::string held;
    std::optional<std::string> earlierPending;
  };
  HeldInstallation installAndHold(const std::string& name) {
    HeldInstallation h{makeSetupFolder(p, {.name = name}), "", std::nullopt};
    EXPECT_EQ(silently(h.setup), 0);
    h.held = h.setup.destination + "\\Overview.txt";
    startHolder("open", h.held);
    h.earlierPending = pendingRenames();
    return h;
  }
  // The uninstaller goes all the same, by its batch file; then what the
  // restart would do, so that the machine is clean for the next case.
  void uninstallerGoneThenRestart(const HeldInstallation& h) {
    EXPECT_TRUE(waitUntil([&] { return !p.files.folderExists(keptUninstallerFolder("MyLib")); }, 40000));
    EXPECT_TRUE(waitUntil([&] { return !p.files.fileExists(h.setup.destination + "\\uninstall.exe"); }, 30000));
    endHolder();
    restorePendingRenames(h.earlierPending);
    p.files.deleteFile(h.held);
    p.files.removeFolder(h.setup.destination);
  }
  std::optional<std::string> entryValue(const std::string& name) {
    return p.registry.readString(RootKey::LocalMachine,
                                 "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MyLib", name);
  }

  std::unique_ptr<Process> setup_, holder_;
};

TEST_F(FilesInUse, VerySilentEndsWithFiveNamingTheIDEAndChangesNothingThenInstallsOnceItHasEnded) {
  const auto s = makeSetupFolder(p, {.name = "In Use Silent"});
  ASSERT_EQ(silently(s), 0);
  const std::string held = s.destination + "\\Lib\\" + kRS12 + "\\MyLib.dcu";
  ASSERT_TRUE(p.files.fileExists(held));
  const DWORD ide = startHolder("open", held);
  const auto earlier = machineState(p);

  const std::string log = "C:\\HxE2E\\In Use Silent\\setup.log";
  EXPECT_EQ(silently(s, log), 5);
  // Wine's Restart Manager names nobody and a file held open is in no
  // module list: the running IDE is named as the likely holder.
  const std::string text = readLog(p, log);
  EXPECT_NE(text.find("Files that setup must replace are in use: " + held +
                      " These programs run and may hold them: " + kRS12 + " (bds.exe, process " +
                      std::to_string(ide) + ") Close these programs, then choose Retry."),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("%"), std::string::npos) << "nothing was unpacked: " << text;
  EXPECT_EQ(changedSince(earlier, s, log), std::vector<std::string>{});

  endHolder();
  EXPECT_EQ(silently(s, log), 0);
  EXPECT_NE(readLog(p, log).find("\r\n100%\r\n"), std::string::npos) << readLog(p, log);
  p.files.deleteFile(log);
  quietUninstall(s);
}

// The runtime package in the system folder, loaded by the IDE: its module
// list names it. The box offers Retry, and Retry once the IDE has ended
// installs.
TEST_F(FilesInUse, TheWizardNamesTheIDEThatLoadedAPackageAndRetryInstallsOnceItHasEnded) {
  const auto s = makeSetupFolder(p, {.name = "In Use Wizard", .runtimePackage = "MyInUse70.bpl"});
  ASSERT_EQ(silently(s), 0);
  const std::string package = systemFolders().named + "MyInUse70.bpl";
  ASSERT_TRUE(p.files.fileExists(package));
  // The package as a library the stand-in can load.
  ASSERT_TRUE(p.files.copyFile(ownFolder() + "held_library.dll", package, false));
  const DWORD ide = startHolder("load", package);

  setup_ = std::make_unique<Process>("\"" + s.setupExe + "\"", s.folder);
  HWND w = waitForWizardPage("Welcome", 30000);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(pressButton(w, "&Next >"));
  ASSERT_TRUE(waitForCaption(w, "Software license agreement"));
  ASSERT_TRUE(pressButton(w, "&Accept"));
  ASSERT_TRUE(waitForCaption(w, "Destination folder"));
  EXPECT_EQ(visibleEditText(w), s.destination) << "the earlier installation's folder";
  ASSERT_TRUE(pressButton(w, "&Next >"));
  ASSERT_TRUE(waitForCaption(w, "Development Enviroments"));
  ASSERT_TRUE(pressButton(w, "&Next >"));
  // The warning that an IDE runs, known by its process now.
  HWND warning = waitForBoxWithText(
      "Setup has detected that you didn't close your Delphi or C++ Builder IDE. This may cause an installation "
      "error. Please, close Delphi or C++ Builder IDE and press OK to continue.",
      20000);
  ASSERT_NE(warning, nullptr);
  ASSERT_TRUE(pressButton(warning, "OK"));
  ASSERT_TRUE(waitUntil([&] { return !IsWindow(warning); }, 20000));
  const std::string inUse = "Programs hold files that setup must replace:\r\n\r\n" + std::string(kRS12) +
                            " (bds.exe, process " + std::to_string(ide) + ")\r\n\r\nFiles in use:\r\n" + package +
                            "\r\n\r\nClose these programs, then choose Retry. Cancel ends setup without changing "
                            "anything.";
  HWND box = waitForBoxWithText(inUse, 20000);
  ASSERT_NE(box, nullptr) << ::testing::PrintToString(visibleWindows(setup_->id()));
  EXPECT_TRUE(hasButton(box, "&Retry"));
  EXPECT_TRUE(hasButton(box, "Cancel"));
  if (const char* shots = std::getenv("HX_E2E_SHOTS")) screenshot(box, std::string(shots) + "\\files-in-use.png");

  // Retry while the IDE still runs asks again, in a box of its own: the
  // answered one is gone first (reading the windows of a box while Wine
  // destroys it can wait for good).
  ASSERT_TRUE(pressButton(box, "&Retry"));
  ASSERT_TRUE(waitUntil([&] { return !IsWindow(box); }, 20000));
  box = waitForBoxWithText(inUse, 20000);
  ASSERT_NE(box, nullptr) << "Retry did not ask again";
  endHolder();
  ASSERT_TRUE(pressButton(box, "&Retry"));
  ASSERT_TRUE(waitUntil([&] { return !IsWindow(box); }, 20000));
  ASSERT_TRUE(waitForCaption(w, "Setup complete", 120000)) << ::testing::PrintToString(visibleWindows(setup_->id()));
  EXPECT_EQ(p.files.readAll(package), "bpl of MyLib") << "the package is setup's again";
  setCheckBox(w, "Open the README file", false);
  setCheckBox(w, "Open the HISTORY file", false);
  ASSERT_TRUE(pressButton(w, "&Finish"));
  EXPECT_EQ(setup_->wait(30000), 0);
  quietUninstall(s);
}

// A file the uninstaller cannot delete now goes at the next restart: the
// Session Manager's list names it, and the exit code says a restart
// finishes the job.
TEST_F(FilesInUse, AnUninstallWithAFileHeldEndsWith3010AndTheFileInPendingFileRenameOperations) {
  const auto h = installAndHold("In Use Uninstall");
  ASSERT_FALSE(HasFailure()) << "the silent installation before it failed";
  const std::string& held = h.held;

  const auto quiet = entryValue("QuietUninstallString");
  ASSERT_TRUE(quiet.has_value());
  Process uninstall(*quiet, "C:\\");
  const auto run = watchUntilEnd(uninstall, 120000);
  EXPECT_EQ(run.exitCode, 3010);
  EXPECT_EQ(run.windowsSeen, std::vector<std::string>{});
  const std::string pending = pendingRenames().value_or("");
  EXPECT_NE(text::upperAscii(pending).find(text::upperAscii("\\??\\" + held)), std::string::npos) << pending;
  EXPECT_TRUE(p.files.fileExists(held)) << "held, it is deleted only at the restart";
  EXPECT_FALSE(entryValue("DisplayName").has_value()) << "the rest is uninstalled";
  uninstallerGoneThenRestart(h);
}

// Started by a user, the uninstaller names the file it leaves for the
// restart in a box, and its window then says a restart finishes the job
// with its steps still drawn: the group box's new caption used to paint
// over the step list inside it.
TEST_F(FilesInUse, TheUninstallersWindowNamesTheFileLeftForTheRestartAndStillShowsItsSteps) {
  const auto h = installAndHold("In Use Window");
  ASSERT_FALSE(HasFailure()) << "the silent installation before it failed";
  const std::string& held = h.held;

  const auto command = entryValue("UninstallString");
  ASSERT_TRUE(command.has_value());
  Process uninstall(*command, "C:\\");
  HWND confirm = waitForMessageBox("Confirm", 20000);
  ASSERT_NE(confirm, nullptr) << "no confirmation box";
  ASSERT_TRUE(pressButton(confirm, "&Yes"));
  HWND box = waitForMessageBox("Information", 60000);
  ASSERT_NE(box, nullptr) << "no box naming the file";
  const std::string named = messageBoxText(box);
  EXPECT_EQ(named.rfind("These files are in use and are deleted when Windows next starts:\r\n", 0), 0u) << named;
  EXPECT_NE(text::upperAscii(named).find(text::upperAscii(held)), std::string::npos) << named;
  EXPECT_NE(named.find("Restart Windows to finish the uninstallation."), std::string::npos) << named;
  ASSERT_TRUE(pressButton(box, "OK"));
  ASSERT_TRUE(waitUntil([&] { return !IsWindow(box); }, 20000));

  HWND form = FindWindowA("TForm1", nullptr);
  ASSERT_NE(form, nullptr);
  EXPECT_NE(findControl(listControls(form), " Restart Windows to finish the uninstallation "), nullptr);
  HWND steps = FindWindowExA(form, nullptr, "ListBox", nullptr);
  ASSERT_NE(steps, nullptr);
  RECT inside;
  GetClientRect(steps, &inside);
  MapWindowPoints(steps, nullptr, reinterpret_cast<POINT*>(&inside), 2);
  bool text = false;
  for (const COLORREF c : screenPixels(inside))
    text = text || (GetRValue(c) < 0x60 && GetGValue(c) < 0x60 && GetBValue(c) < 0x60);
  EXPECT_TRUE(text) << "the step list is not drawn after the caption changed";

  ASSERT_TRUE(pressButton(form, "&Finish"));
  EXPECT_EQ(uninstall.wait(20000), 3010);
  uninstallerGoneThenRestart(h);
}

}  // namespace
}  // namespace hx::e2e
