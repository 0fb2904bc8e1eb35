// Two releases of one product line ([Main] UpgradeCode) on the
// four-environment machine: the second removes the first with the first's
// own uninstaller (the real uninstall engine on the fake machine) before it
// registers anything, and leaves the machine it would leave alone; kept on
// request; a newer release refuses the older; a failing uninstaller leaves
// nothing of the new release.
#include <gtest/gtest.h>

#include "install/release_removal.h"
#include "install_machine.h"
#include "util/text.h"

namespace hx::install::testing {
namespace {

using platform::RootKey;
using setup::SetupExitCode;

// The tests pass this folder for 3.2 as well, so the newer release takes over the older one's
// folder. Only the side-by-side tests and those that begin with 3.2 use a folder ending in 3.2.
constexpr const char* kOldFolder = "C:\\Program Files\\Zeta Grid 3.1";
// The trailing backslash lets an entry's name follow directly: with "Zeta Grid 3.1" it gives that
// release's own key.
constexpr const char* kEntries = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// The tests' two settings differ only in whether the Common Files folder exists; no account or
// privilege is set here.
enum class Rights { User, Administrator };

// The machine; an administrator's run keeps the entry's uninstaller below
// Common Files.
void PrepareMachine(fakes::FakePlatform& machine, Rights rights) {
  PrepareFourEnvironments(machine);
  machine.files.addFolder("C:\\Program Files");
  // This folder decides where the uninstaller is expected later: below Common Files when it
  // exists, otherwise in the destination folder itself.
  if (rights == Rights::Administrator) machine.files.addFolder("C:\\Program Files\\Common Files");
  InstallUninstallerProgram(machine);
}

// The "A" starts this release's file names (AUnit.dcu, ADcl290.bpl), while 3.2 uses "B". In a
// shared folder, a file left over from 3.1 therefore cannot pass for one of 3.2. An empty code
// builds the release without an UpgradeCode.
void Release31(fakes::FakePlatform& machine, const std::string& code = "ZetaGrid") {
  BuildRelease(machine, "Zeta Grid 3.1", "3.1", code, "A");
}
void Release32(fakes::FakePlatform& machine, const std::string& code = "ZetaGrid") {
  BuildRelease(machine, "Zeta Grid 3.2", "3.2", code, "B");
}

// Looks for the key alone, so an entry that has lost its values still counts as present.
bool EntryExists(fakes::FakePlatform& machine, const std::string& name) {
  return machine.registry.keyExists(RootKey::LocalMachine, kEntries + name);
}

// Installs the release the setup folder holds, as the wizard takes the steps.
RunOutcome InstallRelease(fakes::FakePlatform& machine, const std::string& destination,
                          const std::function<void(Installation&)>& choose = {}) {
  Installation setup(machine);
  setup.Prepare(destination);
  // The callback runs after Prepare, when the proposed folders are known, and before the run,
  // which acts on the choices. A callback may therefore read a proposal and make it the
  // destination.
  if (choose) choose(setup);
  const RunOutcome outcome = setup.run.Run({false, false, true, 0});
  // The machine outlives this Installation, and callers go on to compare it, uninstall from its
  // log or install again, so the log object is let go first.
  setup.state.UninstallLog.reset();
  return outcome;
}

// Joins program and parameters with one space, in the order of starting. The list covers the
// machine's whole life, so an empty result also speaks for the earlier installations on it.
std::vector<std::string> StartedPrograms(fakes::FakePlatform& machine) {
  std::vector<std::string> started;
  for (const auto& call : machine.shell.started) started.push_back(call.file + " " + call.parameters);
  return started;
}

// Compares two machines: one goes through 3.1 and then 3.2, the other gets 3.2 alone. Anything the
// removal forgets, or takes too much of, shows up as a difference between them. The second release
// is taken step by step here, not through InstallRelease, so that the state between the
// destination page and the run can be checked.
TEST(Upgrade, TheSecondReleaseRemovesTheFirstAndLeavesTheMachineItWouldLeaveAlone) {
  for (const Rights rights : {Rights::User, Rights::Administrator}) {
    SCOPED_TRACE(rights == Rights::User ? "a user's installations" : "an administrator's installations");
    fakes::FakePlatform upgraded;
    PrepareMachine(upgraded, rights);
    Release31(upgraded);
    ASSERT_EQ(InstallRelease(upgraded, kOldFolder).end, RunEnd::Installed);
    ASSERT_TRUE(EntryExists(upgraded, "Zeta Grid 3.1"));
    EXPECT_EQ(upgraded.registry.readString(RootKey::LocalMachine, std::string(kEntries) + "Zeta Grid 3.1",
                                           "UpgradeCode"),
              "ZetaGrid");
    const std::string oldUnit = "C:\\Program Files\\Zeta Grid 3.1\\Lib\\Delphi 7\\AUnit.dcu";
    // Serves both releases: 3.2 goes into the same folder, so its BDcl290.bpl is registered under
    // the very path where ADcl290.bpl was.
    const std::string rs12Lib = "C:\\Program Files\\Zeta Grid 3.1\\Lib\\RAD Studio 12 Athens for Win32 and Win64\\";
    const std::string oldPackage = rs12Lib + "ADcl290.bpl";
    const std::string knownPackages = "Software\\Embarcadero\\BDS\\23.0\\Known Packages";
    ASSERT_TRUE(upgraded.files.fileExists(oldUnit));
    // Checks that the value is there before the upgrade; without this, its absence afterwards
    // would prove nothing.
    ASSERT_TRUE(upgraded.registry.readString(RootKey::CurrentUser, knownPackages, oldPackage));

    Release32(upgraded);
    Installation second(upgraded);
    // With an empty destination setup makes its own proposal, which the check of DestDir below
    // reads.
    second.Prepare("");
    // The Welcome page's text, and the older release's folder proposed.
    EXPECT_EQ(run::RemovedFirstText(ReleasesToRemove(second.context)),
              "Zeta Grid 3.1 is installed and will be removed first.");
    EXPECT_EQ(second.state.DestDir, kOldFolder);
    // The proposal does not become the choice by itself in this test; it is handed over as the
    // user would by accepting the page.
    second.context.choices.destination = second.state.DestDir;
    ASSERT_TRUE(second.Accept());
    EXPECT_TRUE(upgraded.shell.started.empty()) << "the destination page only checks";
    EXPECT_TRUE(EntryExists(upgraded, "Zeta Grid 3.1"));
    second.Run();
    // Stops the test before Finish if the run was stopped, and prints the reason the run gave.
    ASSERT_FALSE(second.stopped) << second.stopped->message;
    second.Finish();
    second.state.UninstallLog.reset();
    const std::string uninstaller = rights == Rights::User
                                        ? "C:\\Program Files\\Zeta Grid 3.1\\uninstall.exe"
                                        : "C:\\Program Files\\Common Files\\Halvex Software\\Zeta Grid 3.1\\uninstall.exe";
    // Compares the whole list, so a second start of the uninstaller, or of another program, fails
    // here too.
    EXPECT_EQ(StartedPrograms(upgraded), std::vector<std::string>{uninstaller + " /VERYSILENT"});
    EXPECT_EQ(second.view.shows, 2) << "the window over the removal, then over the installation";
    EXPECT_FALSE(EntryExists(upgraded, "Zeta Grid 3.1"));
    EXPECT_FALSE(upgraded.files.fileExists(oldUnit));
    EXPECT_EQ(upgraded.registry.readString(RootKey::CurrentUser, knownPackages, oldPackage), std::nullopt);
    EXPECT_EQ(upgraded.registry.readString(RootKey::CurrentUser, knownPackages, rs12Lib + "BDcl290.bpl"),
              "Zeta Grid 3.2 Package");

    fakes::FakePlatform alone;
    PrepareMachine(alone, rights);
    // 3.1 is put into the setup folder but never installed. Both machines have then had the same
    // releases built in the same order, and only the installation of 3.1 sets them apart.
    Release31(alone);
    Release32(alone);
    ASSERT_EQ(InstallRelease(alone, kOldFolder).end, RunEnd::Installed);
    EXPECT_EQ(UndocumentedDifference(MachineState(alone), MachineState(upgraded)), std::vector<std::string>{});
  }
}

// The choice to keep the older release changes the proposal too: the folder beside the releases is
// used in place of the older one's, and no uninstaller starts.
TEST(Upgrade, KeptOnRequestBothReleasesStayEachInItsOwnFolder) {
  fakes::FakePlatform machine;
  PrepareMachine(machine, Rights::User);
  Release31(machine);
  ASSERT_EQ(InstallRelease(machine, kOldFolder).end, RunEnd::Installed);
  Release32(machine);
  std::string proposed;
  const RunOutcome outcome = InstallRelease(machine, "", [&](Installation& setup) {
    setup.context.choices.keepPrevious = true;
    // Copied out because the Installation is gone by the time InstallRelease returns.
    proposed = setup.state.DestDirBesideReleases;
    setup.context.choices.destination = proposed;
  });
  EXPECT_EQ(outcome.end, RunEnd::Installed);
  EXPECT_EQ(proposed, "C:\\Program Files\\Zeta Grid 3.2");
  EXPECT_TRUE(machine.shell.started.empty());
  EXPECT_TRUE(EntryExists(machine, "Zeta Grid 3.1"));
  EXPECT_TRUE(EntryExists(machine, "Zeta Grid 3.2"));
  EXPECT_TRUE(machine.files.fileExists("C:\\Program Files\\Zeta Grid 3.1\\Lib\\Delphi 7\\AUnit.dcu"));
  EXPECT_TRUE(machine.files.fileExists("C:\\Program Files\\Zeta Grid 3.2\\Lib\\Delphi 7\\BUnit.dcu"));
}

TEST(Upgrade, AnOlderReleaseOverANewerOneChangesNothingAndSaysWhy) {
  fakes::FakePlatform machine;
  PrepareMachine(machine, Rights::User);
  Release32(machine);
  ASSERT_EQ(InstallRelease(machine, "C:\\Program Files\\Zeta Grid 3.2").end, RunEnd::Installed);
  Release31(machine);
  // Taken after 3.1 was built, so the change of the setup folder does not count as a change made
  // by the run.
  const auto before = MachineState(machine);
  // Both passes use the same machine and the same snapshot, so whatever the first refused run left
  // behind would fail the second as well. Keeping the previous release does not get round the
  // refusal.
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "the older kept" : "the older removed");
    const RunOutcome outcome = InstallRelease(machine, kOldFolder, [&](Installation& setup) {
      setup.context.choices.keepPrevious = keep;
    });
    EXPECT_EQ(outcome.end, RunEnd::Refused);
    EXPECT_EQ(outcome.code, SetupExitCode::NewerInstalled);
    EXPECT_EQ(outcome.message,
              "Zeta Grid 3.2 is installed, a newer release than Zeta Grid 3.1. Setup changed nothing. To install "
              "this release all the same, remove Zeta Grid 3.2 first, or run Setup without /SILENT and /VERYSILENT "
              "and let it replace the newer release.");
    EXPECT_EQ(Difference(before, MachineState(machine)), std::vector<std::string>{});
    EXPECT_TRUE(machine.shell.started.empty());
  }
}

// The wizard's Yes to replacing the newer release: it goes as an older one would.
TEST(Upgrade, ANewerReleaseTheUserChoseToReplaceIsRemovedFirst) {
  fakes::FakePlatform machine;
  PrepareMachine(machine, Rights::User);
  Release32(machine);
  ASSERT_EQ(InstallRelease(machine, "C:\\Program Files\\Zeta Grid 3.2").end, RunEnd::Installed);
  Release31(machine);
  const RunOutcome outcome = InstallRelease(machine, kOldFolder, [&](Installation& setup) {
    // Must be set before ReleasesToRemove reads the choices: the text checked next is to name the
    // newer release, 3.2, as the one that goes.
    setup.context.choices.replaceNewer = true;
    EXPECT_EQ(run::RemovedFirstText(ReleasesToRemove(setup.context)),
              "Zeta Grid 3.2 is installed and will be removed first.");
  });
  EXPECT_EQ(outcome.end, RunEnd::Installed) << outcome.message;
  EXPECT_FALSE(EntryExists(machine, "Zeta Grid 3.2"));
  EXPECT_TRUE(EntryExists(machine, "Zeta Grid 3.1"));
}

// However the older release's uninstaller fails, the run stops before it
// registers anything: the machine is as it was with the older release, and
// the message names the program and the entry.
TEST(Upgrade, AFailingUninstallerLeavesNothingOfTheNewRelease) {
  const std::string program = "\"C:\\Program Files\\Zeta Grid 3.1\\uninstall.exe\"";
  // One way to fail: `arm` prepares it on the machine, and `why` is the part of the message that
  // differs between the rows.
  struct Row {
    const char* what;
    std::function<void(fakes::FakePlatform&)> arm;
    std::string why;
  };
  const Row rows[] = {
      {"it ends with 3, having undone nothing",
       [](fakes::FakePlatform& m) { m.shell.onStart = [](const std::string&, const std::string&) { return 3u; }; },
       "its uninstaller " + program + " ended with exit code 3."},
      {"it ends with 0 and leaves its entry",
       [](fakes::FakePlatform& m) { m.shell.onStart = [](const std::string&, const std::string&) { return 0u; }; },
       "its uninstaller " + program + " ended, but its Add/Remove Programs entry is still there."},
      {"it never ends",
       [](fakes::FakePlatform& m) {
         // No exit code at all stands for a program still running when the wait is over; the test
         // itself does not wait.
         m.shell.onStart = [](const std::string&, const std::string&) -> std::optional<std::uint32_t> {
           return std::nullopt;
         };
       },
       "its uninstaller " + program + " did not end within 10 minutes."},
      {"it cannot be started", [](fakes::FakePlatform& m) { m.shell.startable = [](const std::string&) { return false; }; },
       "its uninstaller " + program + " could not be started."},
      {"its file is gone",
       [](fakes::FakePlatform& m) { m.files.deleteFile("C:\\Program Files\\Zeta Grid 3.1\\uninstall.exe"); },
       "its uninstaller " + program + " does not exist."},
      {"the entry names a program without its folder",
       [](fakes::FakePlatform& m) {
         // Overwrites the command in the entry while uninstall.exe stays in its folder.
         // ParseUninstallCommand rejects this same line in its own test below.
         m.registry.writeString(RootKey::LocalMachine, std::string(kEntries) + "Zeta Grid 3.1",
                                "QuietUninstallString", "uninstall.exe /VERYSILENT");
       },
       "its entry names no uninstaller by its full path (QuietUninstallString \"uninstall.exe /VERYSILENT\")."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    fakes::FakePlatform machine;
    PrepareMachine(machine, Rights::User);
    Release31(machine);
    ASSERT_EQ(InstallRelease(machine, kOldFolder).end, RunEnd::Installed);
    Release32(machine);
    // Armed before the snapshot, so a deleted uninstaller or a changed entry belongs to the state
    // the failed run must leave as it found it.
    row.arm(machine);
    const auto before = MachineState(machine);
    // Read after arming, because the message quotes the command as it stands in the entry now; in
    // the last row that is the changed one.
    const std::string quiet = *machine.registry.readString(RootKey::LocalMachine,
                                                           std::string(kEntries) + "Zeta Grid 3.1",
                                                           "QuietUninstallString");
    const RunOutcome outcome = InstallRelease(machine, kOldFolder);
    EXPECT_EQ(outcome.end, RunEnd::Stopped);
    EXPECT_EQ(outcome.code, SetupExitCode::Fatal);
    EXPECT_EQ(outcome.message,
              "Setup could not remove Zeta Grid 3.1, which this release replaces: " + row.why +
                  " Nothing of Zeta Grid 3.2 was installed.\r\n\r\nRemove Zeta Grid 3.1 by hand: in Add/Remove "
                  "Programs (the entry \"Zeta Grid 3.1\", key HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\"
                  "CurrentVersion\\Uninstall\\Zeta Grid 3.1) or, as an administrator, with " +
                  quiet + "; then run Setup again. Setup aborted.");
    EXPECT_EQ(Difference(before, MachineState(machine)), std::vector<std::string>{});
  }
}

TEST(Upgrade, AnUninstallerThatAsksForARestartEndsTheRunWith3010) {
  fakes::FakePlatform machine;
  PrepareMachine(machine, Rights::User);
  Release31(machine);
  ASSERT_EQ(InstallRelease(machine, kOldFolder).end, RunEnd::Installed);
  Release32(machine);
  // A copy, not a reference: the new handler calls it, and through a reference it would call
  // itself without end.
  const auto real = machine.shell.onStart;
  machine.shell.onStart = [&](const std::string& program, const std::string& parameters) {
    // The real removal takes place and only its exit code is replaced. 3010 is Windows' code for
    // success with a restart needed, so the installation goes on and passes the need for a restart
    // on in its own exit code.
    real(program, parameters);
    return std::optional<std::uint32_t>(3010);
  };
  const RunOutcome outcome = InstallRelease(machine, kOldFolder);
  EXPECT_EQ(outcome.end, RunEnd::Installed);
  EXPECT_EQ(outcome.code, SetupExitCode::RestartNeeded);
  EXPECT_EQ(outcome.message, "");
}

// Cancelled on the environments page, after the destination page: nothing
// was removed, nothing registered.
TEST(Upgrade, CancelBeforeTheInstallationStartsKeepsTheOlderRelease) {
  fakes::FakePlatform machine;
  PrepareMachine(machine, Rights::User);
  Release31(machine);
  ASSERT_EQ(InstallRelease(machine, kOldFolder).end, RunEnd::Installed);
  Release32(machine);
  // Taken before the destination page is accepted, so whatever accepting it leaves on the machine
  // must be gone again after the cancel.
  const auto before = MachineState(machine);
  Installation setup(machine);
  setup.Prepare(kOldFolder);
  ASSERT_TRUE(setup.Accept());
  EXPECT_EQ(setup.run.Cancel().code, SetupExitCode::Cancelled);
  setup.state.UninstallLog.reset();
  EXPECT_EQ(Difference(before, MachineState(machine)), std::vector<std::string>{});
}

// Releases belong together only when both carry the same code. Each row breaks that in another
// way, and then the proposal is the new release's own folder, nothing is removed and both entries
// stay.
TEST(Upgrade, WithoutTheKeyTheReleasesLiveSideBySideAsBefore) {
  struct Row {
    const char* what;
    std::string first, second;
  };
  const Row rows[] = {{"neither has the key", "", ""},
                      {"only the first has it", "ZetaGrid", ""},
                      {"only the second has it", "", "ZetaGrid"},
                      {"another line", "ZetaGrid", "ZetaCharts"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    fakes::FakePlatform machine;
    PrepareMachine(machine, Rights::User);
    Release31(machine, row.first);
    ASSERT_EQ(InstallRelease(machine, kOldFolder).end, RunEnd::Installed);
    Release32(machine, row.second);
    Installation setup(machine);
    // Only looks at the proposal and the list of removals; this Installation is never accepted or
    // run. The installation itself is done by InstallRelease below.
    setup.Prepare("");
    EXPECT_EQ(setup.state.DestDir, "C:\\Program Files\\Zeta Grid 3.2");
    EXPECT_TRUE(ReleasesToRemove(setup.context).empty());
    setup.state.UninstallLog.reset();
    EXPECT_EQ(InstallRelease(machine, "C:\\Program Files\\Zeta Grid 3.2").end, RunEnd::Installed);
    EXPECT_TRUE(machine.shell.started.empty());
    EXPECT_TRUE(EntryExists(machine, "Zeta Grid 3.1"));
    EXPECT_TRUE(EntryExists(machine, "Zeta Grid 3.2"));
    // The value is written only for a release that has a code: rows with an empty second code
    // expect none, the others expect it.
    EXPECT_EQ(machine.registry.valueExists(RootKey::LocalMachine, std::string(kEntries) + "Zeta Grid 3.2",
                                           "UpgradeCode"),
              !row.second.empty());
  }
}

// The same release installed again is no upgrade: it goes over itself as before.
TEST(Upgrade, TheSameReleaseAgainIsInstalledOverItself) {
  fakes::FakePlatform machine;
  PrepareMachine(machine, Rights::User);
  Release31(machine);
  ASSERT_EQ(InstallRelease(machine, kOldFolder).end, RunEnd::Installed);
  EXPECT_EQ(InstallRelease(machine, kOldFolder).end, RunEnd::Installed);
  EXPECT_TRUE(machine.shell.started.empty());
  // After two runs into one folder, a single uninstallation from the log must still remove the
  // entry.
  Uninstall(machine, std::string(kOldFolder) + "\\uninstall.log");
  EXPECT_FALSE(EntryExists(machine, "Zeta Grid 3.1"));
}

TEST(ParseUninstallCommand, TakesOnlyAProgramByItsFullPath) {
  struct Row {
    const char* line;
    // Both are empty optionals for a rejected line. An accepted line without parameters gives an
    // empty string instead, as the second row does once the spaces around it are dropped.
    std::optional<std::string> program, parameters;
  };
  const Row rows[] = {
      {"\"C:\\Program Files\\Zeta\\uninstall.exe\" /VERYSILENT", "C:\\Program Files\\Zeta\\uninstall.exe",
       "/VERYSILENT"},
      {"  \"C:\\Zeta\\uninstall.exe\"  ", "C:\\Zeta\\uninstall.exe", ""},
      {"C:\\Zeta\\uninstall.exe /VERYSILENT /NORESTART", "C:\\Zeta\\uninstall.exe", "/VERYSILENT /NORESTART"},
      {"\"\\\\server\\share\\uninstall.EXE\" /SILENT", "\\\\server\\share\\uninstall.EXE", "/SILENT"},
      // Windows would search for these, or start something else.
      {"uninstall.exe /VERYSILENT", std::nullopt, std::nullopt},
      {"\"Zeta\\uninstall.exe\"", std::nullopt, std::nullopt},
      {"\"C:uninstall.exe\"", std::nullopt, std::nullopt},
      {"\"\\\\?\\C:\\Zeta\\uninstall.exe\"", std::nullopt, std::nullopt},
      {"C:\\Program Files\\Zeta\\uninstall.exe /VERYSILENT", std::nullopt, std::nullopt},
      {"\"C:\\Zeta\\uninstall.bat\"", std::nullopt, std::nullopt},
      {"\"C:\\Zeta\\uninstall.exe", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    const auto command = ParseUninstallCommand(row.line);
    // Turns a rejected line into an empty optional, so accepted and rejected rows go through the
    // same comparison and a null result is never dereferenced.
    EXPECT_EQ(command ? std::optional(command->program) : std::nullopt, row.program);
    EXPECT_EQ(command ? std::optional(command->parameters) : std::nullopt, row.parameters);
  }
}

}  // namespace
}  // namespace hx::install::testing
