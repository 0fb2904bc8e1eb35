// Read-only things in setup's way: files of an earlier installation that
// became read-only are replaced, a destination without write access is
// refused on its page, setup run from a CD installs all the same, and the
// undo gives the machine back either way.
#include <gtest/gtest.h>

#include "install_machine.h"
#include "setup/trace_file.h"

namespace hx::install::testing {
namespace {

constexpr const char* kDest = "C:\\Program Files\\Halvex";

void PrepareMachine(fakes::FakePlatform& machine) {
  PrepareFourEnvironments(machine);
  machine.files.addFolder("C:\\Program Files");
  BuildSingleProductFolder(machine);
}

TEST(ReadOnly, FilesOfAnEarlierInstallationAreReplaced) {
  const std::string dest = std::string(kDest) + "\\";
  const std::vector<std::string> inTheWay = {
      dest + "Lib\\Delphi 7\\GUnit.dcu",        // unpacked
      dest + "license.txt",                     // written
      dest + "readme.txt",                      // copied
      dest + "uninstall.exe",                   // copied
      "C:\\WINDOWS\\system32\\GRt70.bpl",        // runtime package
      std::string(kRS12Root) + "\\Lib\\GUnit.dcu",  // compiled unit copied into the environment
  };
  fakes::FakePlatform machine;
  PrepareMachine(machine);
  const auto before = MachineState(machine);
  ASSERT_EQ(InstallAsTheWizard(machine, kDest, {kRowD7, kRowRS12}).status, InstallState::Normal);
  for (const auto& path : inTheWay) {
    machine.files.setReadOnly(path, false);
    machine.files.writeAll(path, "old");
    machine.files.setReadOnly(path, true);
  }
  const auto again = InstallAsTheWizard(machine, kDest, {kRowD7, kRowRS12});
  EXPECT_EQ(again.status, InstallState::Normal);
  EXPECT_EQ(again.message, "");
  for (const auto& path : inTheWay) {
    ASSERT_TRUE(machine.files.fileExists(path)) << path;
    EXPECT_NE(machine.files.contents(path), "old") << path;
  }
  Uninstall(machine, dest + "uninstall.log");
  EXPECT_EQ(UndocumentedDifference(before, MachineState(machine)), std::vector<std::string>{});
}

TEST(ReadOnly, ADestinationFolder) {
  struct Case {
    const char* what;
    std::function<void(fakes::FakeFileSystem&)> protect;
    InstallState status;  // after the run; Cancelled: the page refused the folder
    std::string message;
  };
  const std::string dest = kDest;
  const Case cases[] = {
      // Windows keeps the attribute of a folder for the shell; it does not
      // stop anything being written into it.
      {"with the read-only attribute", [&](auto& files) { files.setReadOnly(dest, true); }, InstallState::Normal, ""},
      {"without write access",
       [&](auto& files) {
         for (const char* op : {"open", "copyFile", "createFolder"}) files.faults.failAlways(op, dest + "\\");
       },
       InstallState::Cancelled, "Cannot create file \"" + dest + "\\uninstall.log\". Access is denied."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::FakePlatform machine;
    PrepareMachine(machine);
    machine.files.addFolder(dest);
    const auto before = MachineState(machine);
    const auto out = InstallAsTheWizard(machine, dest, {kRowD7}, [&] { c.protect(machine.files); });
    EXPECT_EQ(out.status, c.status);
    EXPECT_EQ(out.message, c.message);
    machine.files.faults.clear();
    if (machine.files.fileExists(dest + "\\uninstall.log")) Uninstall(machine, dest + "\\uninstall.log");
    EXPECT_EQ(UndocumentedDifference(before, MachineState(machine)), std::vector<std::string>{});
  }
}

// A CD or a share without write access: the packs read as ever, and the
// trace beside setup.exe is the one thing given up, after its bounded retry.
TEST(ReadOnly, SetupRunFromAFolderWithoutWriteAccess) {
  fakes::FakePlatform machine;
  PrepareMachine(machine);
  for (const auto& name : machine.files.findFiles(std::string(kSetupFolder) + "*"))
    machine.files.setReadOnly(kSetupFolder + name, true);
  const std::string traceFile = setup::TraceFile::TraceFileName(std::string(kSetupFolder) + "setup.exe");
  machine.files.faults.failAlways("open", traceFile);
  const auto before = MachineState(machine);

  setup::TraceFile trace(machine.files, machine.system, traceFile);
  trace.DeleteTraceFile();
  Installation setup(machine);
  setup.context.writeTrace = [&](const std::string& text) { trace.WriteTrace(text); };
  setup.All(kDest);
  EXPECT_EQ(setup.progress.InstallStatus, InstallState::Normal);
  EXPECT_TRUE(machine.boxes.shown.empty() || machine.boxes.shown.back().kind != platform::BoxKind::Error);
  EXPECT_FALSE(trace.Enabled()) << "the installation writes trace lines, so tracing must have been tried";
  EXPECT_FALSE(machine.files.fileExists(traceFile));
  EXPECT_LE(machine.system.sleptMs, 1000u) << "the trace gives up within about a second, once";
  EXPECT_TRUE(machine.files.fileExists(std::string(kDest) + "\\uninstall.log"));

  setup.state.UninstallLog.reset();
  machine.files.faults.clear();
  Uninstall(machine, std::string(kDest) + "\\uninstall.log");
  EXPECT_EQ(UndocumentedDifference(before, MachineState(machine)), std::vector<std::string>{});
}

}  // namespace
}  // namespace hx::install::testing
