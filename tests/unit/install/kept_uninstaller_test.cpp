// Run elevated, setup keeps the Add/Remove Programs entry's uninstaller and
// the log it carries out below Common Files, where only administrators can
// write; the installation folder keeps its own pair for its users. Whatever
// another user changes in the installation folder, the entry's uninstaller
// never acts on it, and still gives the machine back.
#include <gtest/gtest.h>

#include "install/kept_uninstaller.h"
#include "install_machine.h"
#include "uninstlog/log_entries.h"
#include "uninstlog/log_line.h"
#include "util/text.h"

namespace hx::install::testing {
namespace {

using platform::RootKey;

constexpr const char* kDest = "C:\\Components\\Grid";
const std::string kDestLog = std::string(kDest) + "\\uninstall.log";
constexpr const char* kKept = "C:\\Program Files\\Common Files\\Halvex Software\\Halvex Grid\\";
const std::string kKeptLog = std::string(kKept) + "uninstall.log";
constexpr const char* kEntry = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Halvex Grid";

void PrepareElevatedMachine(fakes::FakePlatform& machine) {
  PrepareFourEnvironments(machine);
  machine.files.addFolder("C:\\Program Files\\Common Files");
  machine.files.addFolder("C:\\Components");
  BuildSingleProductFolder(machine);
}

std::string EntryValue(fakes::FakePlatform& machine, const char* name) {
  return machine.registry.readString(RootKey::LocalMachine, kEntry, name).value_or("(none)");
}

TEST(KeptUninstaller, TheEntryStartsTheKeptUninstallerWhichGivesTheMachineBack) {
  fakes::FakePlatform machine;
  PrepareElevatedMachine(machine);
  const auto before = MachineState(machine);
  Installation setup(machine);
  setup.All(kDest);
  ASSERT_EQ(setup.progress.InstallStatus, InstallState::Normal);
  setup.state.UninstallLog.reset();

  EXPECT_EQ(EntryValue(machine, "UninstallString"), "\"" + std::string(kKept) + "uninstall.exe\"");
  EXPECT_EQ(EntryValue(machine, "QuietUninstallString"), "\"" + std::string(kKept) + "uninstall.exe\" /VERYSILENT");
  EXPECT_EQ(EntryValue(machine, "InstallLocation"), kDest);
  EXPECT_TRUE(machine.files.fileExists(std::string(kKept) + "uninstall.exe"));
  EXPECT_TRUE(machine.files.fileExists(std::string(kDest) + "\\uninstall.exe"));
  ASSERT_TRUE(machine.files.fileExists(kKeptLog));
  EXPECT_EQ(machine.files.contents(kKeptLog), machine.files.contents(kDestLog));

  Uninstall(machine, kKeptLog);
  EXPECT_EQ(UndocumentedDifference(before, MachineState(machine)), std::vector<std::string>{});
}

// The installation folder's own uninstaller, started there by its user,
// takes everything back too, the kept pair included.
TEST(KeptUninstaller, TheInstallationFoldersUninstallerTakesTheKeptPairAlong) {
  fakes::FakePlatform machine;
  PrepareElevatedMachine(machine);
  const auto before = MachineState(machine);
  Installation setup(machine);
  setup.All(kDest);
  setup.state.UninstallLog.reset();
  Uninstall(machine, kDestLog);
  EXPECT_EQ(UndocumentedDifference(before, MachineState(machine)), std::vector<std::string>{});
}

// Without the rights to write below Common Files (a standard user's run, or
// a system that does not say where it is) the installation folder's pair is
// the only one, as it always was.
TEST(KeptUninstaller, WithoutTheRightsTheEntryNamesTheInstallationFolder) {
  const struct {
    const char* what;
    void (*arm)(fakes::FakePlatform&);
  } rows[] = {
      {"the folder cannot be made", [](fakes::FakePlatform& m) { m.files.faults.failAlways("createFolder", "Common Files\\"); }},
      {"the system cannot tell", [](fakes::FakePlatform& m) { m.system.faults.failAlways("commonFilesFolder"); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    fakes::FakePlatform machine;
    PrepareElevatedMachine(machine);
    row.arm(machine);
    Installation setup(machine);
    setup.All(kDest);
    ASSERT_EQ(setup.progress.InstallStatus, InstallState::Normal);
    EXPECT_EQ(EntryValue(machine, "UninstallString"), "\"" + std::string(kDest) + "\\uninstall.exe\"");
    EXPECT_FALSE(machine.files.folderExists("C:\\Program Files\\Common Files\\Halvex Software"));
  }
}

// What another user can do to the installation folder: append a line of any
// kind to its log, or put another program in place of its uninstaller.
TEST(KeptUninstaller, NothingAddedToTheInstallationFolderIsActedOn) {
  using uninstlog::formatLine;
  const struct {
    const char* what;
    std::string line;
  } rows[] = {
      {"a file to delete", formatLine(uninstlog::FileEntry("C:\\victim.txt"))},
      {"a shared file to count down", formatLine(uninstlog::SharedFileEntry("C:\\victim.txt", "", false))},
      {"a program to start", formatLine(uninstlog::HelpEntry("C:\\evil.exe", "C:\\victim.txt"))},
      {"a copy over a system file",
       formatLine(uninstlog::BackedUpFileEntry("C:\\WINDOWS\\system32\\kernel32.dll", "C:\\evil.exe"))},
      {"a folder to remove", formatLine(uninstlog::FolderEntry("C:\\Victim"))},
      {"a machine key to delete", formatLine(uninstlog::KeyCreatedEntry(RootKey::LocalMachine, "SOFTWARE\\Victim"))},
      {"a machine value to delete",
       formatLine(uninstlog::ValueEntry(RootKey::LocalMachine, true, "SOFTWARE\\Victim", "Kept", "", true))},
      {"a machine value to rewrite",
       formatLine(uninstlog::DwordEntry(RootKey::LocalMachine, "SOFTWARE\\Victim", "Number", 666))},
      {"a class to delete", formatLine(uninstlog::KeyCreatedEntry(RootKey::ClassesRoot, "\\.txt"))},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    fakes::FakePlatform machine;
    PrepareElevatedMachine(machine);
    machine.files.addFile("C:\\victim.txt", "mine");
    machine.files.addFile("C:\\evil.exe", "evil");
    machine.files.addFile("C:\\WINDOWS\\system32\\kernel32.dll", "the system's");
    machine.files.addFolder("C:\\Victim");
    machine.registry.openKey(RootKey::LocalMachine, "SOFTWARE\\Victim", true);
    machine.registry.writeString(RootKey::LocalMachine, "SOFTWARE\\Victim", "Kept", "yes");
    machine.registry.writeDword(RootKey::LocalMachine, "SOFTWARE\\Victim", "Number", 7);
    machine.registry.openKey(RootKey::ClassesRoot, "\\.txt", true);
    const auto before = MachineState(machine);
    Installation setup(machine);
    setup.All(kDest);
    ASSERT_EQ(setup.progress.InstallStatus, InstallState::Normal);
    setup.state.UninstallLog.reset();

    machine.files.append(kDestLog, row.line);
    machine.files.writeAll(std::string(kDest) + "\\uninstall.exe", "another program");
    machine.shell.calls.clear();
    Uninstall(machine, kKeptLog);
    EXPECT_EQ(UndocumentedDifference(before, MachineState(machine)), std::vector<std::string>{});
    for (const auto& call : machine.shell.calls) EXPECT_NE(call.file, "C:\\evil.exe");
  }
}

// An installation over an earlier one starts both logs from the kept one:
// a line another user added to the installation folder's log in between is
// not carried into the record the elevated run extends.
TEST(KeptUninstaller, AReinstallationStartsFromTheKeptLog) {
  fakes::FakePlatform machine;
  PrepareElevatedMachine(machine);
  machine.files.addFile("C:\\victim.txt", "mine");
  const auto before = MachineState(machine);
  {
    Installation first(machine);
    first.All(kDest);
  }
  const std::string kept = machine.files.contents(kKeptLog);
  machine.files.append(kDestLog, uninstlog::formatLine(uninstlog::FileEntry("C:\\victim.txt")));
  {
    Installation second(machine);
    second.All(kDest);
    ASSERT_EQ(second.progress.InstallStatus, InstallState::Normal);
  }
  const std::string log = machine.files.contents(kKeptLog);
  EXPECT_EQ(log.substr(0, kept.size()).substr(1), kept.substr(1)) << "the earlier record, its header kind marked";
  EXPECT_EQ(machine.files.contents(kDestLog), log);
  EXPECT_EQ(log.find("victim"), std::string::npos);
  Uninstall(machine, kDestLog);
  EXPECT_EQ(UndocumentedDifference(before, MachineState(machine)), std::vector<std::string>{});
}

// A run that stops takes both pairs back: the machine as before, or as the
// earlier installation left it, both logs byte for byte.
TEST(KeptUninstaller, AStoppedRunTakesBothPairsBack) {
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "over an earlier installation" : "a first installation");
    fakes::FakePlatform machine;
    PrepareElevatedMachine(machine);
    if (earlier) {
      Installation first(machine);
      first.All(kDest);
    }
    const auto before = MachineState(machine);
    const auto outcome = InstallAsTheWizard(machine, kDest, {kRowD7, kRowRS12}, [&] {
      machine.files.faults.failAlways("open", "GUnit.dcu");
    });
    ASSERT_TRUE(outcome.accepted);
    ASSERT_EQ(outcome.status, InstallState::Failed);
    machine.files.faults.clear();
    EXPECT_EQ(Difference(before, MachineState(machine)), std::vector<std::string>{});
  }
}

// The kept log of an installation elsewhere (its folder deleted by hand)
// is not carried into this one: the new entry replaces the old, as it
// always did, and the new record starts from nothing.
TEST(KeptUninstaller, AKeptLogOfAnotherFolderIsNotCarriedOver) {
  fakes::FakePlatform machine;
  PrepareElevatedMachine(machine);
  {
    Installation first(machine);
    first.All("C:\\Components\\Old");
  }
  machine.files.deleteFile("C:\\Components\\Old\\uninstall.log");
  Installation second(machine);
  second.All(kDest);
  ASSERT_EQ(second.progress.InstallStatus, InstallState::Normal);
  second.state.UninstallLog.reset();
  const std::string log = machine.files.contents(kKeptLog);
  // The old values it wrote over are recorded; none of its files or folders.
  EXPECT_EQ(log.find("F\tC:\\Components\\Old"), std::string::npos) << log;
  EXPECT_EQ(log.find("D\tC:\\Components\\Old"), std::string::npos) << log;
  EXPECT_NE(log.find("F\tC:\\Components\\Grid\\uninstall.log"), std::string::npos) << log;
  EXPECT_EQ(machine.files.contents(kDestLog), log);
}

// Uninstalled a moment ago, the product's batch file is still to delete the
// kept uninstaller and its log: setup waits for it, or the batch file would
// take the new ones along.
TEST(KeptUninstaller, SetupWaitsForTheBatchFileOfAnUninstallThatHasJustEnded) {
  fakes::FakePlatform machine;
  PrepareElevatedMachine(machine);
  const std::string batch = std::string(kKept) + "uninstall.bat";
  machine.files.addFile(batch, "pending");
  int pauses = 0;
  machine.system.whilePaused = [&] {
    if (++pauses == 5) {
      machine.files.deleteFile(batch);
      machine.files.removeFolder(kKept);
    }
  };
  Installation setup(machine);
  setup.All(kDest);
  ASSERT_EQ(setup.progress.InstallStatus, InstallState::Normal);
  EXPECT_GE(pauses, 5);
  EXPECT_TRUE(machine.files.fileExists(std::string(kKept) + "uninstall.exe"));
  EXPECT_TRUE(machine.files.fileExists(kKeptLog));
}

TEST(KeptUninstaller, TheProductsNameIsMadeAValidFolderName) {
  const struct {
    const char* name;
    const char* folder;
  } rows[] = {
      {"Halvex Grid 3.1", "C:\\CF\\Halvex Software\\Halvex Grid 3.1\\"},
      {"Grid: 3/4 <beta>?", "C:\\CF\\Halvex Software\\Grid_ 3_4 _beta__\\"},
      {"Grid\\..\\..\\Windows", "C:\\CF\\Halvex Software\\Grid_.._.._Windows\\"},
      {"Grid. ", "C:\\CF\\Halvex Software\\Grid\\"},
      {"..", "C:\\CF\\Halvex Software\\_\\"},
  };
  for (const auto& row : rows) EXPECT_EQ(KeptUninstallerFolder("C:\\CF\\", row.name), row.folder) << row.name;
}

}  // namespace
}  // namespace hx::install::testing
