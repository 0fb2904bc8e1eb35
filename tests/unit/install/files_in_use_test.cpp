// Programs that hold files setup must replace: found before the first write
// and named (the Restart Manager's answer, a module list, else the running
// IDEs), offered with Retry and Cancel, and named again for a file still
// held when it is written; either way the machine is given back.
#include <gtest/gtest.h>

#include "install/files_in_use.h"
#include "install_machine.h"

namespace hx::install::testing {
namespace {

using platform::Answer;
using platform::Buttons;
using platform::ProcessInfo;

constexpr const char* kDest = "C:\\Components\\Grid";
constexpr const char* kD7Package = "C:\\WINDOWS\\system32\\GRt70.bpl";
constexpr const char* kRS12Design =
    "C:\\Components\\Grid\\Lib\\RAD Studio 12 Athens for Win32 and Win64\\x64\\GDcl290.bpl";

ProcessInfo rs12Ide() { return {4812, "bds.exe", std::string(kRS12Root) + "\\bin\\bds.exe", ""}; }

TEST(FindFilesInUse, NamesTheHoldersTheBestWayTheSystemAllows) {
  const std::string file = "C:\\Lib\\Pkg.bpl";
  const ProcessInfo ide{4812, "bds.exe", "C:\\Studio\\bin\\bds.exe", ""};
  const ProcessInfo tool{77, "viewer.exe", "C:\\Tools\\viewer.exe", "File Viewer"};
  struct Row {
    const char* behaviour;
    bool restartManagerNames;
    bool loaded;     // the tool has the file in its module list; else holds it open
    bool ideRuns;
    std::vector<ProcessInfo> holders;
    bool likely;
  };
  const Row rows[] = {
      {"the Restart Manager names the holder", true, false, true, {tool}, false},
      {"no Restart Manager answer: the module list names the holder", false, true, true, {tool}, false},
      {"held open, named by nobody: the running IDE is the likely holder", false, false, true, {ide}, true},
      {"held open, named by nobody, no IDE runs: nobody is named", false, false, false, {}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.behaviour);
    fakes::FakeProcesses processes;
    processes.restartManagerNames = row.restartManagerNames;
    fakes::FakeProcesses::Program holder{tool, {}, {}};
    (row.loaded ? holder.loaded : holder.open).push_back("c:\\lib\\PKG.BPL");
    processes.programs.push_back(holder);
    if (row.ideRuns) processes.programs.push_back({ide, {"C:\\Studio\\bin\\bds.exe"}, {}});
    const auto found = FindFilesInUse(processes, {"C:\\Lib\\Free.bpl", file});
    EXPECT_EQ(found.files, std::vector<std::string>{file});
    EXPECT_EQ(found.holders, row.holders);
    EXPECT_EQ(found.holdersLikely, row.likely);
  }
  fakes::FakeProcesses nobody;
  nobody.programs.push_back({ide, {"C:\\Studio\\bin\\bds.exe"}, {}});
  EXPECT_TRUE(FindFilesInUse(nobody, {file}).empty());
}

TEST(HolderText, AnIDEBearsItsEnvironmentsNameAnyOtherProgramItsOwn) {
  fakes::FakePlatform machine;
  PrepareFourEnvironments(machine);
  BuildSingleProductFolder(machine);
  Installation setup(machine);
  setup.Prepare(kDest);
  struct Row {
    const char* behaviour;
    ProcessInfo process;
    std::string text;
  };
  const Row rows[] = {
      {"the IDE below an environment's RootDir", rs12Ide(),
       "RAD Studio 12 Athens for Win32 and Win64 (bds.exe, process 4812)"},
      {"Delphi 7's IDE, the letter case aside", {12, "DELPHI32.EXE", "c:\\borland\\delphi7\\Bin\\DELPHI32.EXE", ""},
       "Delphi 7 (DELPHI32.EXE, process 12)"},
      {"an IDE's program of no environment setup knows", {5, "bds.exe", "D:\\Other\\bds.exe", ""},
       "Delphi or C++ Builder (bds.exe, process 5)"},
      {"an IDE's program whose path the system does not tell", {6, "bcb.exe", "", ""},
       "Delphi or C++ Builder (bcb.exe, process 6)"},
      {"another program, by the name it gives itself", {77, "viewer.exe", "C:\\Tools\\viewer.exe", "File Viewer"},
       "File Viewer (viewer.exe, process 77)"},
      {"another program without a name of its own", {9, "tool.exe", "C:\\tool.exe", ""}, "tool (tool.exe, process 9)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.behaviour);
    EXPECT_EQ(HolderText(row.process, setup.context), row.text);
  }
}

// A machine with the product installed once, so that the next run replaces
// its files; `holds` the file the IDE of RAD Studio 12 has loaded.
struct Reinstall {
  explicit Reinstall(const std::string& holds = kRS12Design) {
    PrepareFourEnvironments(machine);
    BuildSingleProductFolder(machine);
    Installation first(machine);
    first.All(kDest);
    EXPECT_EQ(first.stopped ? first.stopped->end : RunEnd::StayOnPage, RunEnd::Installed);
    first.state.UninstallLog.reset();
    machine.boxes.shown.clear();
    if (!holds.empty()) machine.processes.programs.push_back({rs12Ide(), {holds}, {}});
  }
  fakes::FakePlatform machine;
};

TEST(FilesToReplace, TheExistingFilesOfEveryPackAndTheSystemFoldersPackages) {
  Reinstall installed("");
  Installation setup(installed.machine);
  setup.Prepare(kDest, {kRowD7, kRowRS12});
  ASSERT_TRUE(setup.Accept());
  setup::MarkSelectedIDEs(setup.prepared.environments, setup.context.runSettings(), setup.state.IDEs);
  const auto files = FilesToReplace(setup.context);
  for (const std::string& expected :
       {std::string(kDest) + "\\License.txt", std::string(kDest) + "\\Demos\\Demo.bpr",
        std::string(kDest) + "\\Source\\GUnit.pas", std::string(kDest) + "\\Source\\Sub\\Extra.pas",
        std::string(kDest) + "\\Lib\\Delphi 7\\GRt70.bpl", std::string(kDest) + "\\Lib\\Delphi 7\\x64\\GUnit.dcu",
        std::string(kRS12Design), std::string(kD7Package), std::string("C:\\WINDOWS\\Sysnative\\GRt290.bpl")})
    EXPECT_NE(std::find(files.begin(), files.end(), expected), files.end()) << expected;
  // Only the chosen environments' files, each once.
  for (const auto& file : files) {
    EXPECT_EQ(file.find("C++ Builder 6"), std::string::npos) << file;
    EXPECT_EQ(std::count(files.begin(), files.end(), file), 1) << file;
  }
}

// A first installation has none of its files there yet: the check looks
// for each folder of the packs once, for no file in a folder not there.
TEST(FilesToReplace, AFirstInstallationLooksForItsFoldersNotForEachFile) {
  fakes::FakePlatform machine;
  PrepareFourEnvironments(machine);
  BuildSingleProductFolder(machine);
  Installation setup(machine);
  setup.Prepare(kDest, {kRowD7, kRowRS12});
  ASSERT_TRUE(setup.Accept());
  setup::MarkSelectedIDEs(setup.prepared.environments, setup.context.runSettings(), setup.state.IDEs);
  const int looks = machine.files.faults.calls("fileExists");
  const auto files = FilesToReplace(setup.context);
  // Looked for: only the runtime packages, whose folders (the system
  // folders) are there; none of the packs' files.
  EXPECT_EQ(files, std::vector<std::string>{});
  EXPECT_EQ(machine.files.faults.calls("fileExists") - looks, 4);
}

TEST(CheckFilesInUse, CancelEndsWithFiveAndGivesTheMachineBack) {
  Reinstall installed;
  auto& machine = installed.machine;
  const auto before = MachineState(machine);
  Installation setup(machine);
  setup.Prepare(kDest);
  ASSERT_TRUE(setup.Accept());
  setup.Run();
  ASSERT_TRUE(setup.stopped.has_value());
  EXPECT_EQ(setup.stopped->end, RunEnd::Stopped);
  EXPECT_EQ(setup.stopped->code, setup::SetupExitCode::FilesInUse);
  EXPECT_EQ(setup.stopped->message, "");
  EXPECT_EQ(setup.progress.InstallStatus, InstallState::Normal) << "the engine never ran";
  ASSERT_EQ(machine.boxes.shown.size(), 2u);
  EXPECT_EQ(machine.boxes.shown[0].text.rfind("Setup has detected that you didn't close", 0), 0u)
      << "the running-IDE warning by the IDE's process";
  EXPECT_EQ(machine.boxes.shown[1].buttons, Buttons::RetryCancel);
  EXPECT_EQ(machine.boxes.shown[1].text,
            "Programs hold files that setup must replace:\r\n\r\n"
            "RAD Studio 12 Athens for Win32 and Win64 (bds.exe, process 4812)\r\n\r\n"
            "Files in use:\r\n" + std::string(kRS12Design) + "\r\n\r\n"
            "Close these programs, then choose Retry. Cancel ends setup without changing anything.");
  setup.state.UninstallLog.reset();
  EXPECT_EQ(Difference(before, MachineState(machine)), std::vector<std::string>{});
}

TEST(CheckFilesInUse, RetryAsksAgainAndInstallsOnceTheHolderHasEnded) {
  Reinstall installed;
  auto& machine = installed.machine;
  machine.boxes.answers = {Answer::Ok, Answer::Retry, Answer::Retry};
  int asked = 0;
  machine.boxes.onShown = [&](const fakes::FakeMessageBoxes::Shown& box) {
    if (box.buttons == Buttons::RetryCancel && ++asked == 2) machine.processes.end(4812);
  };
  Installation setup(machine);
  setup.Prepare(kDest);
  ASSERT_TRUE(setup.Accept());
  setup.Run();
  EXPECT_FALSE(setup.stopped.has_value()) << setup.stopped->message;
  EXPECT_EQ(asked, 2) << "the first Retry still found the IDE";
  setup.Finish();
  ASSERT_TRUE(setup.stopped.has_value());
  EXPECT_EQ(setup.stopped->end, RunEnd::Installed);
  setup.state.UninstallLog.reset();
}

TEST(CheckFilesInUse, WineLikeNobodyNamedListsTheFilesAndTheRunningIDE) {
  Reinstall installed("");
  auto& machine = installed.machine;
  machine.processes.restartManagerNames = false;
  machine.processes.programs.push_back({rs12Ide(), {}, {kD7Package}});
  Installation setup(machine);
  setup.Prepare(kDest);
  ASSERT_TRUE(setup.Accept());
  setup.Run();
  ASSERT_TRUE(setup.stopped.has_value());
  EXPECT_EQ(setup.stopped->code, setup::SetupExitCode::FilesInUse);
  EXPECT_EQ(machine.boxes.shown.back().text,
            "Files that setup must replace are in use:\r\n\r\n" + std::string(kD7Package) +
                "\r\n\r\nThese programs run and may hold them:\r\n"
                "RAD Studio 12 Athens for Win32 and Win64 (bds.exe, process 4812)\r\n\r\n"
                "Close these programs, then choose Retry. Cancel ends setup without changing anything.");
  setup.state.UninstallLog.reset();
}

// A program that takes hold of a file after the check: writing it fails,
// and setup names the file and the program instead of blaming the pack.
TEST(HeldWhenWritten, TheMessageNamesTheFileAndTheProgramAndTheRunIsTakenBack) {
  struct Row {
    const char* behaviour;
    std::string file;
  };
  const Row rows[] = {
      {"a library folder's file the unpacker replaces", std::string(kDest) + "\\Lib\\Delphi 7\\GUnit.dcu"},
      {"a runtime package in the system folder", kD7Package},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.behaviour);
    Reinstall installed("");
    auto& machine = installed.machine;
    const auto before = MachineState(machine);
    Installation setup(machine);
    setup.Prepare(kDest);
    ASSERT_TRUE(setup.Accept());
    // The engine's first look at its messages: the check is behind it. The
    // program holds the file open without sharing until after the run.
    std::unique_ptr<platform::File> held;
    machine.system.onMessages = [&] {
      if (held) return;
      machine.processes.programs.push_back({rs12Ide(), {}, {row.file}});
      held = machine.files.open(row.file, platform::OpenMode::Read, platform::Share::Exclusive);
    };
    setup.Run();
    machine.system.onMessages = nullptr;
    held.reset();
    ASSERT_TRUE(setup.stopped.has_value());
    EXPECT_EQ(setup.stopped->code, setup::SetupExitCode::Fatal);
    EXPECT_EQ(setup.stopped->message,
              "Cannot replace " + row.file +
                  ": it is in use by RAD Studio 12 Athens for Win32 and Win64 (bds.exe, process 4812). Close the "
                  "programs that use it and run setup again. Setup aborted.");
    setup.state.UninstallLog.reset();
    // The copy kept of the held file could not be put back over it: it
    // stays in the run backup, as for every change a rollback cannot undo,
    // and the file itself was never written.
    auto left = UndocumentedDifference(before, MachineState(machine));
    std::erase_if(left, [](const std::string& line) { return line.find("\\HxSetupUndo\\") != std::string::npos; });
    EXPECT_EQ(left, std::vector<std::string>{});
  }
}

TEST(HeldWhenWritten, ANamedHolderIsNamedForCertain) {
  fakes::FakePlatform machine;
  PrepareFourEnvironments(machine);
  BuildSingleProductFolder(machine);
  Installation setup(machine);
  setup.Prepare(kDest);
  machine.processes.programs.push_back({rs12Ide(), {kD7Package}, {}});
  EXPECT_EQ(HeldFileMessage(setup.context, kD7Package),
            "Cannot replace " + std::string(kD7Package) +
                ": it is in use by RAD Studio 12 Athens for Win32 and Win64 (bds.exe, process 4812). Close the "
                "programs that use it and run setup again. Setup aborted.");
  EXPECT_EQ(HeldFileMessage(setup.context, "C:\\WINDOWS\\system32\\Other.bpl"), std::nullopt);
}

}  // namespace
}  // namespace hx::install::testing
