// A run killed part-way (Task Manager, a power cut, a deployment tool's
// time-out) cannot take itself back. What it wrote over comes back with the
// Add/Remove Programs entry's uninstaller or with the next setup, and the
// machine can then be given back as it was before the first installation.
#include <gtest/gtest.h>

#include <functional>

#include "install/kept_uninstaller.h"
#include "install_machine.h"
#include "util/text.h"

namespace hx::install::testing {
namespace {

constexpr const char* kDest = "C:\\Program Files\\Halvex";

// The first installation, complete: run elevated, its entry's uninstaller
// and log are kept below Common Files, and the run's backup beside them;
// else both are the installation folder's.
struct Earlier {
  Earlier(fakes::FakePlatform& machine, bool elevated, const std::string& dest = kDest) {
    PrepareFourEnvironments(machine);
    machine.files.addFolder("C:\\Program Files");
    if (dest[0] != 'C') machine.files.addDrive(dest[0]);
    if (elevated) machine.files.addFolder("C:\\Program Files\\Common Files");
    BuildSingleProductFolder(machine);
    clean = MachineState(machine);
    Installation first(machine);
    first.All(dest);
    EXPECT_EQ(first.progress.InstallStatus, InstallState::Normal);
    entryLog = elevated ? KeptUninstallerFolder(machine.system.commonFilesDir,
                                                first.context.runSettings().ProductName) +
                              "uninstall.log"
                        : dest + "\\uninstall.log";
    EXPECT_TRUE(machine.files.fileExists(entryLog));
    first.state.UninstallLog.reset();
    installed = MachineState(machine);
  }
  std::vector<std::string> clean, installed;
  std::string entryLog;  // the log the Add/Remove Programs entry's uninstaller carries out
};

// The files of the earlier installation that are not as they were, the
// logs left out (the killed run appended to them, as it may).
std::vector<std::string> FilesNotAsInstalled(const Earlier& earlier, fakes::FakePlatform& machine) {
  std::vector<std::string> changed;
  for (const auto& line : Difference(earlier.installed, MachineState(machine)))
    if (line.rfind("- ", 0) == 0 && line.find(" = ") != std::string::npos &&
        line.find("uninstall.log = ") == std::string::npos)
      changed.push_back(line);
  return changed;
}

// The run over the earlier installation, killed at the `n`-th call of `op`:
// from there on nothing it does reaches the disk or the registry, its own
// clean-up included.
void KilledRun(fakes::FakePlatform& machine, const std::string& op, int n, const std::string& dest = kDest) {
  {
    Installation setup(machine);
    setup.Prepare(dest);
    machine.files.faults.endOnCall(op, n);
    try {
      if (setup.Accept()) setup.Run();
    } catch (const std::exception&) {
    }
    setup.state.UninstallLog.reset();
  }
  EXPECT_TRUE(machine.files.faults.ended());
  machine.files.faults.revive();
}

// The calls of `op` a complete run over the earlier installation makes.
int CallsOfARun(const std::string& op, bool elevated, const std::string& dest = kDest) {
  fakes::FakePlatform machine;
  const Earlier earlier(machine, elevated, dest);
  Installation setup(machine);
  setup.Prepare(dest);
  const int start = machine.files.faults.calls(op);
  EXPECT_TRUE(setup.Accept());
  setup.Run();
  EXPECT_EQ(setup.progress.InstallStatus, InstallState::Normal);
  return machine.files.faults.calls(op) - start;
}

// `check` after a run over the earlier installation killed at each call of
// the operations that write over a file, elevated and not.
void AfterEachKill(const std::function<void(fakes::FakePlatform&, const Earlier&)>& check) {
  for (const bool elevated : {true, false})
    for (const std::string op : {"copyFile", "moveFile", "open"}) {
      const int calls = CallsOfARun(op, elevated);
      ASSERT_GT(calls, 0) << op;
      for (int n = 1; n <= calls; ++n) {
        SCOPED_TRACE(std::string(elevated ? "elevated, " : "") + op + " call " + std::to_string(n) + " of " +
                     std::to_string(calls));
        fakes::FakePlatform machine;
        const Earlier earlier(machine, elevated);
        KilledRun(machine, op, n);
        check(machine, earlier);
      }
    }
}

TEST(KilledRun, TheEntrysUninstallerPutsBackWhatItWroteOverAndGivesTheMachineBack) {
  AfterEachKill([](fakes::FakePlatform& machine, const Earlier& earlier) {
    Uninstall(machine, earlier.entryLog);
    EXPECT_EQ(UndocumentedDifference(earlier.clean, MachineState(machine)), std::vector<std::string>{});
  });
}

TEST(KilledRun, TheNextSetupPutsBackWhatItWroteOverBeforeItsOwnRun) {
  AfterEachKill([](fakes::FakePlatform& machine, const Earlier& earlier) {
    Installation next(machine);
    next.Prepare(kDest);
    ASSERT_TRUE(next.Accept());
    EXPECT_EQ(FilesNotAsInstalled(earlier, machine), std::vector<std::string>{});
    next.Run();
    next.Finish();
    EXPECT_EQ(next.progress.InstallStatus, InstallState::Normal);
    next.state.UninstallLog.reset();
    Uninstall(machine, earlier.entryLog);
    EXPECT_EQ(UndocumentedDifference(earlier.clean, MachineState(machine)), std::vector<std::string>{});
  });
}

// Installed on another volume than the kept folder below Common Files, the
// files a run writes over cannot move aside: they are copied, and a kill at
// any copy still leaves the entry's uninstaller a machine it gives back.
TEST(KilledRun, OnAnotherVolumeThanItsBackupTheFilesAreCopiedAndStillComeBack) {
  const std::string dest = "D:\\Halvex";
  const int calls = CallsOfARun("copyFile", true, dest);
  for (int n = 1; n <= calls; ++n) {
    SCOPED_TRACE("copyFile call " + std::to_string(n) + " of " + std::to_string(calls));
    fakes::FakePlatform machine;
    const Earlier earlier(machine, true, dest);
    const int movesBefore = machine.files.faults.calls("moveFile");
    KilledRun(machine, "copyFile", n, dest);
    if (n == calls) {
      EXPECT_GT(machine.files.faults.calls("moveFile"), movesBefore) << "a move was tried";
    }
    Uninstall(machine, earlier.entryLog);
    EXPECT_EQ(UndocumentedDifference(earlier.clean, MachineState(machine)), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace hx::install::testing
