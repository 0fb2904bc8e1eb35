// A run that stops before its end, by the user's Cancel or a fatal error,
// takes itself back: the machine as it was before the run, also when the
// run went over an earlier installation, which stays installed.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "install/rollback.h"
#include "install_machine.h"
#include "util/text.h"

namespace hx::install::testing {
namespace {

using platform::Answer;
using platform::BoxKind;

constexpr const char* kDest = "C:\\Program Files\\Halvex";
const std::string kLog = std::string(kDest) + "\\uninstall.log";

void PrepareMachine(fakes::FakePlatform& machine, bool set) {
  PrepareFourEnvironments(machine);
  machine.files.addFolder("C:\\Program Files");
  set ? BuildTwoProductSet(machine) : BuildSingleProductFolder(machine);
}

// Presses Cancel, answered Yes, at the `at`-th report of the bar (1-based):
// the reports come between the files of a pack and between its steps.
class CancelAt : public ConsoleView {
 public:
  void SetProgress(int percent) override {
    ConsoleView::SetProgress(percent);
    if (undoings == 0 && ++reports == at && engine) engine->CancelBtnClick();
  }
  int at = 0;
  int reports = 0;
  TFormProgress* engine = nullptr;
};

// How many times a whole run reports its bar.
int ReportsOfARun(bool set) {
  fakes::FakePlatform machine;
  PrepareMachine(machine, set);
  Installation setup(machine);
  setup.Prepare(kDest, {kRowD7, kRowRS12});
  EXPECT_TRUE(setup.Accept());
  CancelAt view;
  TFormProgress engine(setup.context, view);
  setup.RunWith(engine);
  EXPECT_EQ(engine.InstallStatus, InstallState::Normal);
  return view.reports;
}

struct Stopped {
  InstallState status = InstallState::Normal;
  int undoings = 0;
  std::vector<BoxKind> boxes;
  std::vector<std::string> trace;
  bool logWhenStopped = false;  // the run had written its log when it was stopped
};

// Runs setup from the destination page with Cancel at the `at`-th report.
Stopped CancelledRun(fakes::FakePlatform& machine, int at) {
  Installation setup(machine);
  setup.Prepare(kDest, {kRowD7, kRowRS12});
  Stopped out;
  setup.context.writeTrace = [&](const std::string& line) { out.trace.push_back(line); };
  EXPECT_TRUE(setup.Accept());
  machine.boxes.answers = {Answer::Yes};
  CancelAt view;
  view.at = at;
  view.onUndoing = [&] { out.logWhenStopped = machine.files.fileExists(kLog); };
  TFormProgress engine(setup.context, view);
  view.engine = &engine;
  setup.RunWith(engine);
  out.status = engine.InstallStatus;
  out.undoings = view.undoings;
  for (const auto& box : machine.boxes.shown) out.boxes.push_back(box.kind);
  return out;
}

TEST(Rollback, CancelAtEveryReportOfTheBarLeavesTheMachineAsBefore) {
  for (const bool set : {false, true}) {
    const int reports = ReportsOfARun(set);
    ASSERT_GT(reports, 10);
    for (int at = 1; at <= reports; ++at) {
      SCOPED_TRACE(std::string(set ? "set" : "single product") + ", Cancel at report " + std::to_string(at) + " of " +
                   std::to_string(reports));
      fakes::FakePlatform machine;
      PrepareMachine(machine, set);
      const auto before = MachineState(machine);
      const Stopped run = CancelledRun(machine, at);
      EXPECT_EQ(run.status, InstallState::Cancelled);
      EXPECT_EQ(run.undoings, 1);
      EXPECT_TRUE(run.logWhenStopped);
      // The question is the last box: a cancel is no failure.
      EXPECT_EQ(run.boxes.back(), BoxKind::Confirmation);
      EXPECT_EQ(Difference(before, MachineState(machine)), std::vector<std::string>{});
      EXPECT_EQ(machine.files.scheduledAtReboot(), std::vector<std::string>{});
    }
  }
}

// The first installation, complete; the second run goes into the same folder.
struct Earlier {
  explicit Earlier(fakes::FakePlatform& machine) {
    PrepareMachine(machine, false);
    clean = MachineState(machine);
    Installation first(machine);
    first.All(kDest);
    EXPECT_EQ(first.progress.InstallStatus, InstallState::Normal);
    first.state.UninstallLog.reset();
    installed = MachineState(machine);
    log = machine.files.contents(kLog);
  }
  std::vector<std::string> clean, installed;
  std::string log;
};

// Only the unpacker lets messages through on its own: a click on Cancel
// during the steps after the last pack must not wait for the run's end.
TEST(Rollback, CancelAfterTheLastPackStopsTheRunBeforeItCompletes) {
  fakes::FakePlatform machine;
  PrepareMachine(machine, false);
  const auto before = MachineState(machine);
  Installation setup(machine);
  setup.Prepare(kDest, {kRowD7, kRowRS12});
  ASSERT_TRUE(setup.Accept());
  machine.boxes.answers = {Answer::Yes};
  bool clicked = false;
  machine.system.onMessages = [&] {
    if (clicked || !machine.files.fileExists(std::string(kDest) + "\\readme.txt")) return;
    clicked = true;
    setup.progress.CancelBtnClick();
  };
  setup.Run();
  EXPECT_TRUE(clicked);
  EXPECT_EQ(setup.progress.InstallStatus, InstallState::Cancelled);
  EXPECT_EQ(Difference(before, MachineState(machine)), std::vector<std::string>{});
}

// The earlier installation still goes away with its own uninstaller.
void ExpectEarlierStillRemovable(fakes::FakePlatform& machine, const Earlier& earlier) {
  Uninstall(machine, kLog);
  EXPECT_EQ(UndocumentedDifference(earlier.clean, MachineState(machine)), std::vector<std::string>{});
}

TEST(Rollback, CancelOverAnEarlierInstallationKeepsItAndItsLogByteForByte) {
  const int reports = ReportsOfARun(false);
  for (int at = 1; at <= reports; at += 3) {
    SCOPED_TRACE("Cancel at report " + std::to_string(at) + " of " + std::to_string(reports));
    fakes::FakePlatform machine;
    const Earlier earlier(machine);
    const Stopped run = CancelledRun(machine, at);
    EXPECT_EQ(run.status, InstallState::Cancelled);
    EXPECT_EQ(run.undoings, 1);
    // Byte for byte: the files both installed, the projects and the agreement
    // setup edits included.
    EXPECT_EQ(Difference(earlier.installed, MachineState(machine)), std::vector<std::string>{});
    EXPECT_EQ(machine.files.contents(kLog), earlier.log);
    ExpectEarlierStillRemovable(machine, earlier);
  }
}

// Faults of the second run over an earlier installation: whatever stops
// it, the earlier installation and its log are as they were.
TEST(Rollback, AFatalErrorOverAnEarlierInstallationKeepsIt) {
  struct Case {
    const char* what;
    std::function<void(fakes::FakePlatform&)> arm;
  };
  const Case cases[] = {
      {"a damaged library pack",
       [](fakes::FakePlatform& m) {
         const std::string pack = std::string(kSetupFolder) + "GD7.eid";
         const std::string bytes = m.files.contents(pack);
         m.files.writeAll(pack, bytes.substr(0, bytes.size() - 40));
       }},
      {"the log full after a few lines", [](fakes::FakePlatform& m) { m.files.faults.failOnCall("write", 12); }},
      {"the runtime package's copy", [](fakes::FakePlatform& m) { m.files.faults.failAlways("copyFile", "system32"); }},
      // The unpacker has moved the earlier file aside by then.
      {"a library file that cannot be created", [](fakes::FakePlatform& m) { m.files.faults.failAlways("open", "GUnit.dcu"); }},
      {"the agreement, unpacked", [](fakes::FakePlatform& m) { m.files.faults.failAlways("open", "\\license.txt"); }},
      {"the last document", [](fakes::FakePlatform& m) { m.files.faults.failAlways("copyFile", "History.txt"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::FakePlatform machine;
    const Earlier earlier(machine);
    Installation setup(machine);
    setup.Prepare(kDest, {kRowD7, kRowRS12});
    ASSERT_TRUE(setup.Accept());
    const std::string pack = std::string(kSetupFolder) + "GD7.eid";
    const std::string packBytes = machine.files.contents(pack);
    c.arm(machine);
    // The fault stopped the run; the undo meets none (a change it cannot
    // undo is another test's).
    setup.view.onUndoing = [&] {
      machine.files.faults.clear();
      machine.registry.faults.clear();
    };
    setup.Run();
    ASSERT_EQ(setup.progress.InstallStatus, InstallState::Failed);
    EXPECT_EQ(setup.view.undoings, 1);
    EXPECT_EQ(machine.boxes.shown.back().kind, BoxKind::Error);
    machine.files.writeAll(pack, packBytes);
    // Byte for byte, the confirmation's uninstall.exe included.
    EXPECT_EQ(Difference(earlier.installed, MachineState(machine)), std::vector<std::string>{});
    EXPECT_EQ(machine.files.contents(kLog), earlier.log);
    ExpectEarlierStillRemovable(machine, earlier);
  }
}

// A kept copy whose deletion failed (the fault hit it) goes at the next
// restart, with its folder: not a change of the run.
std::vector<std::string> WithoutCopiesGoingAtRestart(fakes::FakePlatform& machine, std::vector<std::string> diff) {
  const auto atRestart = machine.files.scheduledAtReboot();
  bool scheduled = false;
  std::erase_if(diff, [&](const std::string& line) {
    for (const auto& path : atRestart)
      if (line.rfind("+ " + path + " = ", 0) == 0) return scheduled = true;
    return false;
  });
  if (scheduled)
    std::erase_if(diff, [](const std::string& line) {
      return line.back() == '\\' && line.find("\\HxSetupUndo") != std::string::npos;
    });
  return diff;
}

// Each call of the file operations that write over or delete failing in
// turn during a run over an earlier installation: a run that stops gives
// back the earlier installation byte for byte; one that goes on (a skipped
// copy) can still be removed as a whole.
TEST(Rollback, EveryFileFaultOverAnEarlierInstallationKeepsItExactly) {
  for (const std::string op : {"copyFile", "moveFile", "deleteFile", "open", "createFolder"}) {
    int calls = 0;
    {
      fakes::FakePlatform machine;
      const Earlier earlier(machine);
      Installation setup(machine);
      setup.Prepare(kDest, {kRowD7, kRowRS12});
      const int start = machine.files.faults.calls(op);
      ASSERT_TRUE(setup.Accept());
      setup.Run();
      ASSERT_EQ(setup.progress.InstallStatus, InstallState::Normal);
      calls = machine.files.faults.calls(op) - start;
    }
    ASSERT_GT(calls, 0) << op;
    for (int n = 1; n <= calls; ++n) {
      SCOPED_TRACE(op + " call " + std::to_string(n) + " of " + std::to_string(calls));
      fakes::FakePlatform machine;
      const Earlier earlier(machine);
      Installation setup(machine);
      setup.Prepare(kDest, {kRowD7, kRowRS12});
      machine.files.faults.failOnCall(op, n);
      bool accepted = false;
      try {
        accepted = setup.Accept();
      } catch (const std::exception&) {
      }
      if (accepted) setup.Run();
      EXPECT_EQ(machine.files.faults.fired(op), 1);
      machine.files.faults.clear();
      if (accepted && setup.progress.InstallStatus == InstallState::Normal) {
        setup.state.UninstallLog.reset();
        Uninstall(machine, kLog);
        EXPECT_EQ(WithoutCopiesGoingAtRestart(machine, UndocumentedDifference(earlier.clean, MachineState(machine))),
                  std::vector<std::string>{});
        continue;
      }
      setup.state.UninstallLog.reset();
      EXPECT_EQ(WithoutCopiesGoingAtRestart(machine, Difference(earlier.installed, MachineState(machine))),
                std::vector<std::string>{});
    }
  }
}

// A runtime package in the system folder, counted in SharedDLLs, ends as
// it was: its bytes, its count or the absence of either.
TEST(Rollback, ASharedPackageGetsItsBytesAndItsCountBack) {
  const std::string package = "C:\\WINDOWS\\system32\\GRt70.bpl";
  const std::string counts = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
  struct Case {
    const char* behaviour;
    std::optional<std::string> file;
    std::optional<std::uint32_t> count;
  };
  const Case cases[] = {
      {"not there", std::nullopt, std::nullopt},
      {"there without a count", "theirs", std::nullopt},
      {"there, counted by two others", "theirs", 2},
      {"counted without its file", std::nullopt, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behaviour);
    fakes::FakePlatform machine;
    PrepareMachine(machine, false);
    if (c.file) machine.files.addFile(package, *c.file);
    if (c.count) machine.registry.writeDword(platform::RootKey::LocalMachine, counts, package, *c.count);
    const auto before = MachineState(machine);
    Installation setup(machine);
    setup.Prepare(kDest, {kRowD7});
    ASSERT_TRUE(setup.Accept());
    std::string packageWhenStopped;
    setup.view.onUndoing = [&] { packageWhenStopped = machine.files.contents(package); };
    machine.files.faults.failAlways("copyFile", "history.txt");  // after the packages
    setup.Run();
    machine.files.faults.clear();
    ASSERT_EQ(setup.progress.InstallStatus, InstallState::Failed);
    EXPECT_EQ(packageWhenStopped, "runtime GD7.eid");
    EXPECT_EQ(Difference(before, MachineState(machine)), std::vector<std::string>{});
  }
}

// The fatal box comes once the run is taken back, after the window said so.
TEST(Rollback, TheErrorBoxFollowsTheUndoAndTheWindowSaysWhatItDoes) {
  fakes::FakePlatform machine;
  PrepareMachine(machine, false);
  Installation setup(machine);
  setup.Prepare(kDest, {kRowD7});
  ASSERT_TRUE(setup.Accept());
  const std::size_t boxesOfThePage = machine.boxes.shown.size();  // the question to create the folder
  std::size_t boxesWhenUndoing = 99;
  std::vector<int> percentsBefore;
  setup.view.onUndoing = [&] {
    boxesWhenUndoing = machine.boxes.shown.size();
    percentsBefore = setup.view.percents;
  };
  machine.files.faults.failAlways("createFolder", "\\Lib");
  setup.Run();
  EXPECT_EQ(setup.progress.InstallStatus, InstallState::Failed);
  EXPECT_EQ(boxesWhenUndoing, boxesOfThePage);
  ASSERT_EQ(machine.boxes.shown.size(), boxesOfThePage + 1);
  EXPECT_EQ(machine.boxes.shown.back().kind, BoxKind::Error);
  EXPECT_EQ(setup.view.closes, 1);
  // The bar starts again for the undo and ends full.
  ASSERT_GT(setup.view.percents.size(), percentsBefore.size());
  EXPECT_EQ(setup.view.percents.back(), 100);
  EXPECT_EQ(std::string(kUndoingChanges), "Undoing changes...");
  EXPECT_FALSE(machine.files.folderExists(kDest));
}

// A file that cannot be deleted stays and is named; nothing else stops.
TEST(Rollback, AChangeThatCannotBeUndoneIsLeftNamedAndTheRestGoes) {
  fakes::FakePlatform machine;
  PrepareMachine(machine, false);
  const auto before = MachineState(machine);
  const std::string inUse = std::string(kDest) + "\\Source\\GUnit.pas";
  Installation setup(machine);
  setup.Prepare(kDest, {kRowD7, kRowRS12});
  std::vector<std::string> trace;
  setup.context.writeTrace = [&](const std::string& line) { trace.push_back(line); };
  ASSERT_TRUE(setup.Accept());
  setup.view.onUndoing = [&] { machine.files.faults.failAlways("deleteFile", "GUnit.pas"); };
  machine.files.faults.failAlways("createFolder", "\\Lib");
  setup.Run();
  machine.files.faults.clear();
  EXPECT_EQ(setup.progress.InstallStatus, InstallState::Failed);
  EXPECT_EQ(Difference(before, MachineState(machine)),
            (std::vector<std::string>{"+ " + std::string(kDest) + "\\", "+ " + std::string(kDest) + "\\Source\\",
                                      "+ " + inUse + " = " + machine.files.contents(inUse)}));
  // Deleting it when Windows starts again could hit the next installation.
  EXPECT_EQ(machine.files.scheduledAtReboot(), std::vector<std::string>{});
  for (const std::string& named : {"Rollback: could not delete file " + inUse,
                                  "Rollback: could not remove folder " + std::string(kDest) + "\\Source if empty",
                                  "Rollback: could not remove folder " + std::string(kDest)})
    EXPECT_NE(std::find(trace.begin(), trace.end(), named), trace.end()) << named;
}

}  // namespace
}  // namespace hx::install::testing
