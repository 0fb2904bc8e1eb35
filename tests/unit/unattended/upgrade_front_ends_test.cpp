// The releases of a product line through each front end: the silent modes
// remove the older release without asking and keep it for /KEEPPREVIOUS; a
// newer one ends every front end having changed nothing (the silent modes
// and the wizard's No with 8); an uninstaller that fails is named in the log.
#include <gtest/gtest.h>

#include <sstream>

#include "install_run.h"
#include "unattended_fixture.h"

namespace hx::unattended::testing {
namespace {

using platform::RootKey;
using setup::SetupExitCode;

// Ends with a backslash, so that an entry's name can be appended as it is.
constexpr const char* kEntries = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Zeta Grid `installed` is installed, the setup folder holds `offered`.
void PrepareMachine(fakes::FakePlatform& machine, const std::string& installed, const std::string& offered) {
  // The installed release is put there by a silent run of setup itself, so the later run meets the
  // entry, folder and uninstaller that setup really leaves. The letters tell the releases' files
  // apart: A brings AUnit.dcu, B brings BUnit.dcu.
  install::testing::PrepareFourEnvironments(machine);
  machine.files.addFolder("C:\\Program Files");
  install::testing::InstallUninstallerProgram(machine);
  install::testing::BuildRelease(machine, "Zeta Grid " + installed, installed, "ZetaGrid", "A");
  // Logs to a file of its own, so C:\setup.log holds only the run under test. The run is a
  // temporary and is gone before the next release is built. A failed assertion leaves only this
  // helper, not the test that called it.
  ASSERT_EQ(SilentRun(machine, "/VERYSILENT /LOG=C:\\first.log").Run(), SetupExitCode::Installed);
  install::testing::BuildRelease(machine, "Zeta Grid " + offered, offered, "ZetaGrid", "B");
}

// The version is part of the key's name, so two releases can be registered side by side and asked
// for one at a time.
bool EntryExists(fakes::FakePlatform& machine, const std::string& version) {
  return machine.registry.keyExists(RootKey::LocalMachine, kEntries + ("Zeta Grid " + version));
}

// The log without its progress: lines ending in a percent sign are dropped, so "0%" goes and
// "Removing Zeta Grid 3.1..." stays. Emptiness is tested first because back() may not be called on
// an empty string.
std::vector<std::string> LogLines(SilentRun& run) {
  std::vector<std::string> lines;
  for (const auto& line : text::splitLines(run.Log()))
    if (line.empty() || line.back() != '%') lines.push_back(line);
  return lines;
}

TEST(UpgradeSilently, TheOlderReleaseIsRemovedWithoutAQuestion) {
  for (const char* display : {"/SILENT", "/VERYSILENT"}) {
    SCOPED_TRACE(display);
    fakes::FakePlatform machine;
    PrepareMachine(machine, "3.1", "3.2");
    SilentRun run(machine, std::string(display) + " /LOG=C:\\setup.log");
    EXPECT_EQ(run.Run(), SetupExitCode::Installed);
    EXPECT_FALSE(EntryExists(machine, "3.1"));
    EXPECT_TRUE(EntryExists(machine, "3.2"));
    // The new release's unit lies in a folder still named 3.1: an upgrade takes over the older
    // release's destination, not one named after itself.
    EXPECT_TRUE(machine.files.fileExists("C:\\Program Files\\Zeta Grid 3.1\\Lib\\Delphi 7\\BUnit.dcu"))
        << "into the older release's folder";
    EXPECT_EQ(LogLines(run), std::vector<std::string>{"Removing Zeta Grid 3.1..."});
  }
}

TEST(UpgradeSilently, KeepPreviousKeepsTheOlderReleaseAndItsFolder) {
  fakes::FakePlatform machine;
  PrepareMachine(machine, "3.1", "3.2");
  SilentRun run(machine, "/VERYSILENT /KEEPPREVIOUS /LOG=C:\\setup.log");
  EXPECT_EQ(run.Run(), SetupExitCode::Installed);
  // Nothing was started since the machine was made, the first installation included, so no
  // uninstaller ran.
  EXPECT_TRUE(machine.shell.started.empty());
  EXPECT_TRUE(EntryExists(machine, "3.1"));
  EXPECT_TRUE(EntryExists(machine, "3.2"));
  // With the older release kept, the destination is the new release's own default folder, and both
  // folders hold their files.
  EXPECT_TRUE(machine.files.fileExists("C:\\Program Files\\Zeta Grid 3.2\\Lib\\Delphi 7\\BUnit.dcu"));
  EXPECT_TRUE(machine.files.fileExists("C:\\Program Files\\Zeta Grid 3.1\\Lib\\Delphi 7\\AUnit.dcu"));
}

TEST(UpgradeSilently, AFailingUninstallerIsNamedInTheLogAndEndsWithOne) {
  fakes::FakePlatform machine;
  PrepareMachine(machine, "3.1", "3.2");
  // Replaced only after the first release is installed. It removes nothing and reports 3, so the
  // 3.1 entry must still be there, and 3.2 must not have been installed over it.
  machine.shell.onStart = [](const std::string&, const std::string&) { return std::optional<std::uint32_t>(3); };
  SilentRun run(machine, "/VERYSILENT /LOG=C:\\setup.log");
  EXPECT_EQ(run.Run(), SetupExitCode::Fatal);
  EXPECT_TRUE(EntryExists(machine, "3.1"));
  EXPECT_FALSE(EntryExists(machine, "3.2"));
  // The log's lines are the box's, its blank line turned into one blank.
  EXPECT_EQ(LogLines(run),
            (std::vector<std::string>{
                "Removing Zeta Grid 3.1...",
                "Setup could not remove Zeta Grid 3.1, which this release replaces: its uninstaller \"C:\\Program "
                "Files\\Zeta Grid 3.1\\uninstall.exe\" ended with exit code 3. Nothing of Zeta Grid 3.2 was "
                "installed. Remove Zeta Grid 3.1 by hand: in Add/Remove Programs (the entry \"Zeta Grid 3.1\", key "
                "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zeta Grid 3.1) or, as "
                "an administrator, with \"C:\\Program Files\\Zeta Grid 3.1\\uninstall.exe\" /VERYSILENT; then run "
                "Setup again. Setup aborted."}));
}

TEST(UpgradeSilently, ANewerReleaseEndsEveryFrontEndHavingChangedNothing) {
  // One text for the silent modes and for setupkit, compared in full in both.
  const std::string why =
      "Zeta Grid 3.2 is installed, a newer release than Zeta Grid 3.1. Setup changed nothing. To install this "
      "release all the same, remove Zeta Grid 3.2 first, or run Setup without /SILENT and /VERYSILENT and let it "
      "replace the newer release.";
  // /KEEPPREVIOUS does not get round the refusal: it concerns older releases, and here the
  // installed one is newer.
  for (const char* line : {"/SILENT", "/VERYSILENT", "/VERYSILENT /KEEPPREVIOUS"}) {
    SCOPED_TRACE(line);
    fakes::FakePlatform machine;
    PrepareMachine(machine, "3.2", "3.1");
    const auto before = install::testing::MachineState(machine);
    SilentRun run(machine, std::string(line) + " /LOG=C:\\setup.log");
    EXPECT_EQ(run.Run(), SetupExitCode::NewerInstalled);
    EXPECT_EQ(LogLines(run), std::vector<std::string>{why});
    // The log is the only new file.
    auto after = install::testing::Difference(before, install::testing::MachineState(machine));
    // New files appear in the difference as lines beginning with "+ " and the path. The rfind from
    // position 0 is a test for that beginning, and drops the log's line alone.
    std::erase_if(after, [](const std::string& l) { return l.rfind("+ C:\\setup.log", 0) == 0; });
    EXPECT_EQ(after, std::vector<std::string>{});
  }
  {
    SCOPED_TRACE("the wizard, answered No");
    fakes::FakePlatform machine;
    PrepareMachine(machine, "3.2", "3.1");
    const auto before = install::testing::MachineState(machine);
    // Queued before the wizard is made, because WizardRun creates and shows the form in its
    // constructor and the question comes up there.
    machine.boxes.answers.push_back(platform::Answer::No);
    WizardRun wizard(machine);
    EXPECT_TRUE(wizard.form.EndRequested());
    EXPECT_EQ(wizard.form.ExitCode(), SetupExitCode::NewerInstalled);
    EXPECT_EQ(install::testing::Difference(before, install::testing::MachineState(machine)),
              std::vector<std::string>{});
  }
  {
    SCOPED_TRACE("setupkit install");
    fakes::FakePlatform machine;
    PrepareMachine(machine, "3.2", "3.1");
    std::ostringstream out, err;
    const auto args = setupkit::ParseInstallArguments({"C:\\Setup", "--dest", "C:\\Grid"}, err);
    ASSERT_TRUE(args);
    // setupkit ends with 1 here, not with the 8 of the other front ends, and writes the reason to
    // its error stream.
    EXPECT_EQ(setupkit::RunInstall(machine.platform, *args, out, err), 1);
    EXPECT_EQ(err.str(), why + "\n");
    EXPECT_FALSE(machine.files.folderExists("C:\\Grid"));
  }
}

// The wizard's Yes replaces the newer release: it is removed at the
// installation's start, as an older one would be.
TEST(UpgradeSilently, TheWizardReplacesANewerReleaseOnYes) {
  fakes::FakePlatform machine;
  PrepareMachine(machine, "3.2", "3.1");
  machine.boxes.answers.push_back(platform::Answer::Yes);
  WizardRun wizard(machine);
  ASSERT_FALSE(wizard.form.EndRequested());
  // The newer release's folder is offered, just as a silent upgrade takes over the older one's.
  EXPECT_EQ(wizard.view.texts[wizard::Control::edDest], "C:\\Program Files\\Zeta Grid 3.2");
  while (!wizard.form.EndRequested() && wizard.form.CurrentPage() < wizard::pgEnd) wizard.form.btnNextClick();
  // The loop stops at the last page, or as soon as the wizard wants to end, so a failure cannot
  // keep it turning. This further click is the one that finishes.
  wizard.form.btnNextClick();
  wizard.state.UninstallLog.reset();
  EXPECT_EQ(wizard.form.ExitCode(), SetupExitCode::Installed);
  EXPECT_FALSE(EntryExists(machine, "3.2"));
  EXPECT_TRUE(EntryExists(machine, "3.1"));
}

TEST(UpgradeSilently, AnUninstallerThatAsksForARestartEndsTheRunWith3010) {
  fakes::FakePlatform machine;
  PrepareMachine(machine, "3.1", "3.2");
  // Copied before the handler is replaced, so that the new one can call it. The uninstaller really
  // runs, and only its exit code is changed to 3010, Windows' code for success with a restart
  // pending.
  const auto real = machine.shell.onStart;
  machine.shell.onStart = [&](const std::string& program, const std::string& parameters) {
    real(program, parameters);
    return std::optional<std::uint32_t>(3010);
  };
  SilentRun run(machine, "/VERYSILENT /LOG=C:\\setup.log");
  // Unlike the 3 of the failing uninstaller, 3010 counts as a removal that worked: the old entry
  // is gone, and the need for a restart is passed on as setup's own result.
  EXPECT_EQ(run.Run(), SetupExitCode::RestartNeeded);
  EXPECT_FALSE(EntryExists(machine, "3.1"));
}

}  // namespace
}  // namespace hx::unattended::testing
