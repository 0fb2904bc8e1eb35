/*
 * Runs setup's start-up against a fake platform: the search for required files, the
 * single-instance lock and the exit code of each refusal. SetupMachine lays out a fake setup
 * folder and records the title, window and loop callbacks in steps, so a test can see how far
 * RunSetup got. Two machines behave as one computer once they share instanceNames. A normal run
 * returns 0, a missing file 1 and a lock held elsewhere 3. StartSetup makes the same checks but
 * reports an outcome, and its result keeps the lock while it lives.
 */
#include "setup/startup.h"

#include <gtest/gtest.h>

#include "fakes.h"

namespace hx::setup {
namespace {

// The order counts: when several files are absent, the tests expect the earliest name here to be
// the one reported.
const std::vector<std::string> kRequired = {"setup.ini", "Halvex.bmp", "Shared.eid", "History.txt", "Readme.txt"};

struct SetupMachine {
  fakes::FakePlatform fake;
  std::vector<std::string> steps;
  // The callbacks capture this, so a SetupMachine must stay where it was built; a copy's callbacks
  // would still fill the steps of the original.
  SetupWindows windows{[this](const std::string& title) { steps.push_back("title " + title); },
                       [this] { steps.push_back("windows"); }, [this] { steps.push_back("loop"); }};

  explicit SetupMachine(const std::vector<std::string>& present = kRequired) {
    fake.files.addFolder("C:\\Setup");
    for (const auto& name : present) fake.files.addFile("C:\\Setup\\" + name);
  }
  // Each call builds its own TraceFile, so one machine can be started again after a refusal.
  int start() {
    TraceFile trace(fake.files, fake.system, TraceFile::TraceFileName(fake.system.program));
    return RunSetup(fake.platform, trace, windows);
  }
};

TEST(CheckRequiredFiles, NamesTheFirstMissingFileInTableOrder) {
  struct Row {
    std::vector<std::string> present;
    std::string message;
  };
  // In the third row History.txt and Readme.txt are both absent, yet only History.txt is named.
  // The last row differs from the table in letter case alone and must pass.
  const Row rows[] = {
      {kRequired, ""},
      {{"setup.ini", "Halvex.bmp", "History.txt", "Readme.txt"}, "File C:\\Setup\\Shared.eid does not exist."},
      {{"setup.ini", "Halvex.bmp", "Shared.eid"}, "File C:\\Setup\\History.txt does not exist."},
      {{}, "File C:\\Setup\\setup.ini does not exist."},
      {{"SETUP.INI", "halvex.bmp", "shared.EID", "history.txt", "README.TXT"}, ""},
  };
  for (const auto& row : rows) {
    fakes::FakeFileSystem files;
    files.addFolder("C:\\Setup");
    for (const auto& name : row.present) files.addFile("C:\\Setup\\" + name);
    EXPECT_EQ(CheckRequiredFiles(files, "C:\\Setup\\setup.exe"), row.message);
  }
}

TEST(CheckRequiredFiles, AFolderOfTheNameIsNotTheFile) {
  fakes::FakeFileSystem files;
  for (const auto& name : kRequired) files.addFile("C:\\Setup\\" + name);
  files.deleteFile("C:\\Setup\\Readme.txt");
  files.addFolder("C:\\Setup\\Readme.txt");
  EXPECT_EQ(CheckRequiredFiles(files, "C:\\Setup\\setup.exe"), "File C:\\Setup\\Readme.txt does not exist.");
}

TEST(RunSetup, CreatesTheWindowsAndRunsTheLoopWhenAllIsThere) {
  SetupMachine run;
  EXPECT_EQ(run.start(), 0);
  EXPECT_EQ(run.steps, (std::vector<std::string>{"title Halvex Software Setup", "windows", "loop"}));
  EXPECT_TRUE(run.fake.boxes.shown.empty());
}

TEST(RunSetup, ASecondSetupEndsWithoutAnyWindow) {
  SetupMachine first, second;
  // Sharing the set of names makes both fakes one computer; with separate sets the second setup
  // would never see the lock of the first.
  second.fake.system.instanceNames = first.fake.system.instanceNames;
  auto held = first.fake.system.createInstanceLock(kSingleInstanceName);
  EXPECT_EQ(second.start(), 3);
  EXPECT_TRUE(second.steps.empty());
  ASSERT_EQ(second.fake.boxes.shown.size(), 1u);
  EXPECT_EQ(second.fake.boxes.shown[0].kind, platform::BoxKind::Error);
  EXPECT_EQ(second.fake.boxes.shown[0].buttons, platform::Buttons::Ok);
  EXPECT_EQ(second.fake.boxes.shown[0].text,
            "Cannot start multiple instances of this application. \r\nAnother setup program is already started. "
            "\r\nPlease, wait until it will be finished and run this application again.");
  // Releasing the lock frees the name, so the same machine now starts normally.
  held.reset();
  EXPECT_EQ(second.start(), 0);
}

TEST(RunSetup, HoldsTheSingleInstanceObjectUntilItEnds) {
  SetupMachine run;
  bool heldDuringLoop = false;
  // Replaces the recording callback, because the lock can only be observed from inside RunSetup
  // while the loop runs.
  run.windows.runMessageLoop = [&] {
    heldDuringLoop = run.fake.system.instanceNames->count(kSingleInstanceName) == 1;
  };
  run.start();
  EXPECT_TRUE(heldDuringLoop);
  EXPECT_EQ(run.fake.system.instanceNames->count(kSingleInstanceName), 0u);
}

TEST(RunSetup, AnObjectThatCannotBeCreatedCountsAsNoOtherSetup) {
  SetupMachine run;
  run.fake.system.instanceObjectsFail = true;
  EXPECT_EQ(run.start(), 0);
  EXPECT_TRUE(run.fake.boxes.shown.empty());
}

TEST(RunSetup, AMissingRequiredFileEndsSetupBeforeAnyWindow) {
  SetupMachine run({"setup.ini", "Halvex.bmp", "History.txt", "Readme.txt"});
  EXPECT_EQ(run.start(), 1);
  // The title is set before the files are checked, so it is the one step recorded; neither windows
  // nor loop may follow.
  EXPECT_EQ(run.steps, std::vector<std::string>{"title Halvex Software Setup"});
  ASSERT_EQ(run.fake.boxes.shown.size(), 1u);
  EXPECT_EQ(run.fake.boxes.shown[0].kind, platform::BoxKind::Error);
  EXPECT_EQ(run.fake.boxes.shown[0].text, "Setup aborted.\r\nError:\r\nFile C:\\Setup\\Shared.eid does not exist.");
}

TEST(RunSetup, ARefusedSecondSetupStillDeletesTheTrace) {
  SetupMachine first, second;
  second.fake.system.instanceNames = first.fake.system.instanceNames;
  auto held = first.fake.system.createInstanceLock(kSingleInstanceName);
  // This is the trace name derived from the program setup.exe, so the refused run must clear it
  // although it never reaches a window.
  second.fake.files.addFile("C:\\Setup\\log_setup.exe.txt", "written by the running setup\r\n");
  second.start();
  EXPECT_FALSE(second.fake.files.fileExists("C:\\Setup\\log_setup.exe.txt"));
}

// An unattended setup takes the same checks and tells its script which one
// refused.
TEST(StartSetup, SaysWhichCheckRefusedAndHoldsTheInstanceWhileStarted) {
  SetupMachine first, second, missing({"setup.ini"});
  TraceFile trace(first.fake.files, first.fake.system, TraceFile::TraceFileName(first.fake.system.program));
  // The result has to stay in a variable: it holds the instance lock, and dropping it would let
  // the second machine start below.
  const auto started = StartSetup(first.fake.platform, trace, {});
  EXPECT_EQ(started.outcome, StartOutcome::Started);
  EXPECT_EQ(first.fake.system.instanceNames->count(kSingleInstanceName), 1u);

  second.fake.system.instanceNames = first.fake.system.instanceNames;
  EXPECT_EQ(StartSetup(second.fake.platform, trace, {}).outcome, StartOutcome::AnotherSetupRunning);
  // This machine keeps its own instanceNames, so the lock of the first does not refuse it and the
  // file check decides. Only setup.ini is present, which makes Halvex.bmp the first absent name.
  EXPECT_EQ(StartSetup(missing.fake.platform, trace, {}).outcome, StartOutcome::FilesMissing);
  ASSERT_EQ(missing.fake.boxes.shown.size(), 1u);
  EXPECT_EQ(missing.fake.boxes.shown[0].text, "Setup aborted.\r\nError:\r\nFile C:\\Setup\\Halvex.bmp does not exist.");
}

}  // namespace
}  // namespace hx::setup
