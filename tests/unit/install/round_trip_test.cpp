// Install on the four-environment machine, undo from the written log, and
// compare the whole machine with how it was: every key, value, file and
// folder. Then the same with each platform call of the installation failing.
#include <gtest/gtest.h>

#include "install_machine.h"
#include "util/text.h"

namespace hx::install::testing {
namespace {

constexpr const char* kDest = "C:\\Program Files\\Halvex";

void PrepareMachine(fakes::FakePlatform& machine, bool set) {
  PrepareFourEnvironments(machine);
  machine.files.addFolder("C:\\Program Files");
  set ? BuildTwoProductSet(machine) : BuildSingleProductFolder(machine);
}

// The destination may be writable by its users while setup runs elevated:
// the editor that shows the documents is the system's, started by full path
// in the system folder, never a notepad.exe lying in the destination.
TEST(RoundTrip, TheDocumentsOpenInTheSystemsEditorByFullPath) {
  fakes::FakePlatform machine;
  PrepareMachine(machine, false);
  Installation setup(machine);
  setup.Prepare(kDest);
  ASSERT_TRUE(setup.Accept());
  setup.Run();
  machine.files.addFile(std::string(kDest) + "\\notepad.exe", "planted");
  FinishSetup(setup.progress, {true, true, false, 7});
  std::vector<std::string> opened;
  for (const auto& call : machine.shell.calls)
    opened.push_back(call.file + " " + call.parameters + " in " + call.folder + (call.owner == 7 ? "" : " unowned"));
  EXPECT_EQ(opened, (std::vector<std::string>{
                        "C:\\WINDOWS\\system32\\notepad.exe \"C:\\Program Files\\Halvex\\readme.txt\" in C:\\WINDOWS\\system32\\",
                        "C:\\WINDOWS\\system32\\notepad.exe \"C:\\Program Files\\Halvex\\history.txt\" in C:\\WINDOWS\\system32\\"}));
}

TEST(RoundTrip, InstallThenUninstallGivesTheMachineBack) {
  for (const bool set : {false, true}) {
    SCOPED_TRACE(set ? "a set of two products" : "a single product");
    fakes::FakePlatform machine;
    PrepareMachine(machine, set);
    const auto before = MachineState(machine);
    Installation setup(machine);
    setup.All(kDest);
    ASSERT_EQ(setup.progress.InstallStatus, InstallState::Normal);
    ASSERT_FALSE(setup.progress.EndRequested());
    const auto installed = MachineState(machine);
    EXPECT_GT(Difference(before, installed).size(), 50u);
    // RAD Studio 12's 64-bit IDE: its package list and the 64-bit system folder.
    const std::string prefix = set ? "C" : "G";
    const std::string lib = std::string(kDest) + (set ? "\\Charts" : "") +
                            "\\Lib\\RAD Studio 12 Athens for Win32 and Win64\\x64\\";
    EXPECT_EQ(machine.registry.readString(platform::RootKey::CurrentUser,
                                          "Software\\Embarcadero\\BDS\\23.0\\Known Packages x64",
                                          lib + prefix + "Dcl290.bpl"),
              (set ? "Halvex Charts" : "Halvex Grid") + std::string(" Package"));
    EXPECT_EQ(machine.files.contents("C:\\WINDOWS\\Sysnative\\" + prefix + "Rt290.bpl"),
              "runtime64 " + prefix + "D29.eid");
    EXPECT_EQ(machine.files.contents("C:\\WINDOWS\\system32\\" + prefix + "Rt290.bpl"), "runtime " + prefix + "D29.eid");
    setup.state.UninstallLog.reset();
    Uninstall(machine, std::string(kDest) + "\\uninstall.log");
    EXPECT_EQ(UndocumentedDifference(before, MachineState(machine)), std::vector<std::string>{});
  }
}

// Files of others where setup writes its own: a runtime package in each
// system folder (one uncounted, one counted by another installation) and a
// unit in the 64-bit IDE's Lib folder. Uninstalled, the machine is as
// before, except that the packages, still counted for their owners, stay in
// setup's version, and the uncounted one is now counted for its owner.
TEST(RoundTrip, FilesOfOthersInTheSystemAndIDEFoldersAreCountedOrKept) {
  fakes::FakePlatform machine;
  PrepareMachine(machine, false);
  constexpr const char* kCounts = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
  machine.files.addFile("C:\\WINDOWS\\system32\\GRt290.bpl", "theirs");
  machine.files.addFile("C:\\WINDOWS\\Sysnative\\GRt290.bpl", "theirs 64");
  // The 64-bit package's earlier owner counted it where 64-bit installers do.
  machine.registry.view64().writeDword(platform::RootKey::LocalMachine, kCounts, "C:\\WINDOWS\\system32\\GRt290.bpl", 1);
  machine.files.addFile(std::string(kRS12Root) + "\\Lib\\GUnit.dcu", "the IDE's");
  const auto before = MachineState(machine);
  Installation setup(machine);
  setup.All(kDest);
  ASSERT_EQ(setup.progress.InstallStatus, InstallState::Normal);
  const auto counted = [&](platform::RegistryBackend& view, const char* file) {
    return view.readDword(platform::RootKey::LocalMachine, kCounts, file);
  };
  EXPECT_EQ(counted(machine.registry, "C:\\WINDOWS\\system32\\GRt290.bpl"), 2u);
  EXPECT_EQ(counted(machine.registry.view64(), "C:\\WINDOWS\\system32\\GRt290.bpl"), 2u);
  EXPECT_EQ(counted(machine.registry, "C:\\WINDOWS\\Sysnative\\GRt290.bpl"), std::nullopt);
  EXPECT_EQ(machine.files.contents(std::string(kRS12Root) + "\\Lib\\GUnit.dcu"), "dcu GD29.eid");
  EXPECT_EQ(machine.files.contents(std::string(kDest) + "\\Backup\\C_Embarcadero_Studio_23.0_Lib_GUnit.dcu"),
            "the IDE's");
  setup.state.UninstallLog.reset();
  Uninstall(machine, std::string(kDest) + "\\uninstall.log");
  EXPECT_EQ(UndocumentedDifference(before, MachineState(machine)),
            (std::vector<std::string>{
                "- C:\\WINDOWS\\Sysnative\\GRt290.bpl = theirs 64",
                "- C:\\WINDOWS\\system32\\GRt290.bpl = theirs",
                "+ HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs\\[C:\\WINDOWS\\system32\\GRt290.bpl]=dword:1",
                "+ C:\\WINDOWS\\Sysnative\\GRt290.bpl = runtime64 GD29.eid",
                "+ C:\\WINDOWS\\system32\\GRt290.bpl = runtime GD29.eid",
            }));
}

// The Add/Remove Programs entry's DWORD values are there after the
// installation and gone after the uninstallation, also over an earlier
// installation, whose numbers come back.
TEST(RoundTrip, TheEntrysDwordValuesComeAndGo) {
  fakes::FakePlatform machine;
  PrepareMachine(machine, false);
  const std::string entry = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Halvex Grid";
  const auto number = [&](const char* name) {
    return machine.registry.readDword(platform::RootKey::LocalMachine, entry, name);
  };
  const auto before = MachineState(machine);
  Installation first(machine);
  first.All(kDest);
  ASSERT_EQ(first.progress.InstallStatus, InstallState::Normal);
  first.state.UninstallLog.reset();
  EXPECT_EQ(number("NoModify"), 1u);
  EXPECT_EQ(number("NoRepair"), 1u);
  const auto size = number("EstimatedSize");
  ASSERT_TRUE(size);
  EXPECT_GT(*size, 0u);
  // Someone changed a number between the installations.
  machine.registry.writeDword(platform::RootKey::LocalMachine, entry, "NoRepair", 0);
  Installation second(machine);
  second.All(kDest);
  ASSERT_EQ(second.progress.InstallStatus, InstallState::Normal);
  second.state.UninstallLog.reset();
  EXPECT_EQ(number("NoRepair"), 1u);
  EXPECT_EQ(machine.files.contents(std::string(kDest) + "\\uninstall.log")[0], '!');
  Uninstall(machine, std::string(kDest) + "\\uninstall.log");
  EXPECT_EQ(number("NoModify"), std::nullopt);
  EXPECT_EQ(number("EstimatedSize"), std::nullopt);
  EXPECT_EQ(UndocumentedDifference(before, MachineState(machine)), std::vector<std::string>{});
}

enum class Fake { Files, Registry, System };

// One operation of one fake; every operation of every fake is swept.
struct SweptOperation {
  Fake fake;
  std::string op;
};

const char* FakeName(Fake fake) {
  return fake == Fake::Files ? "files" : fake == Fake::Registry ? "registry" : "system";
}

void PrintTo(const SweptOperation& swept, std::ostream* out) { *out << FakeName(swept.fake) << " " << swept.op; }

fakes::Faults& FaultsOf(fakes::FakePlatform& machine, Fake fake) {
  return fake == Fake::Files ? machine.files.faults : fake == Fake::Registry ? machine.registry.faults : machine.system.faults;
}

std::vector<SweptOperation> EveryOperation() {
  fakes::FakePlatform machine;
  std::vector<SweptOperation> all;
  for (const Fake fake : {Fake::Files, Fake::Registry, Fake::System})
    for (const auto& op : FaultsOf(machine, fake).operations()) all.push_back({fake, op});
  return all;
}

// A clean installation never calls these: there is nothing to fail.
// programFilesFolder: only the wizard's proposal of a destination asks for
// it, and only when the registry names no ProgramFilesDir. moveFile: only a
// file written over is moved aside (the sweeps over an earlier installation
// fail it). tempFolder: only a silent run without /LOG asks for it, for its
// log. userDataFolder: only the per-user step and its removal ask for it.
bool NeverCalledByACleanInstallation(const std::string& op) {
  return op == "deleteFileAtReboot" || op == "removeFolder" || op == "openKeyReadOnly" || op == "deleteValue" ||
         op == "deleteKeyTree" || op == "programFilesFolder" || op == "moveFile" || op == "tempFolder" ||
         op == "userDataFolder";
}

class EveryPlatformCallFailingInTurn : public ::testing::TestWithParam<SweptOperation> {};

// Each call of one operation fails in turn; the run must end in its
// documented way (a fatal message or a silent skip). A fatal end leaves the
// machine as it was; after a skip the undo of the log must give it back.
TEST_P(EveryPlatformCallFailingInTurn, EndsAsDocumentedAndTheUndoGivesTheMachineBack) {
  const auto& [fake, op] = GetParam();
  const auto faultsOf = [fake = fake](fakes::FakePlatform& m) -> fakes::Faults& { return FaultsOf(m, fake); };
  int calls = 0;
  {
    fakes::FakePlatform machine;
    PrepareMachine(machine, false);
    Installation setup(machine);
    setup.Prepare(kDest, {kRowD7, kRowRS12});
    const int start = faultsOf(machine).calls(op);
    ASSERT_TRUE(setup.Accept());
    setup.Run();
    setup.Finish();
    calls = faultsOf(machine).calls(op) - start;
  }
  // An operation the installation stops calling (renamed, or reached another
  // way) would otherwise pass here without a single run.
  if (NeverCalledByACleanInstallation(op))
    EXPECT_EQ(calls, 0) << op << " is called now: take it off the list of operations never called";
  else
    ASSERT_GT(calls, 0) << "a clean installation never calls " << op;
  for (int n = 1; n <= calls; ++n) {
    SCOPED_TRACE(op + " call " + std::to_string(n) + " of " + std::to_string(calls));
    fakes::FakePlatform machine;
    PrepareMachine(machine, false);
    const auto before = MachineState(machine);
    Installation setup(machine);
    setup.Prepare(kDest, {kRowD7, kRowRS12});
    faultsOf(machine).failOnCall(op, n);
    bool accepted = false;
    try {
      accepted = setup.Accept();
    } catch (const std::exception& e) {
      // The wizard shows the writer's failure in an error box and stays.
      EXPECT_FALSE(std::string(e.what()).empty());
    }
    if (accepted) {
      setup.Run();
      if (setup.progress.InstallStatus == InstallState::Normal) {
        try {
          setup.Finish();
        } catch (const std::exception& e) {
          EXPECT_FALSE(std::string(e.what()).empty());
        }
      } else {
        ASSERT_FALSE(machine.boxes.shown.empty());
        EXPECT_EQ(machine.boxes.shown.back().kind, platform::BoxKind::Error);
        // A run that ends with a fatal error takes itself back: the
        // machine is as before it, with no leftovers and no log to undo.
        EXPECT_EQ(setup.view.undoings, 1);
        EXPECT_EQ(Difference(before, MachineState(machine)), std::vector<std::string>{});
        continue;
      }
    }
    faultsOf(machine).clear();
    setup.state.UninstallLog.reset();
    const std::string log = std::string(kDest) + "\\uninstall.log";
    if (machine.files.fileExists(log)) Uninstall(machine, log);
    // A failing write may be the log's own: the change it was recording
    // is then taken back, since no undo could find it.
    EXPECT_EQ(UndocumentedDifference(before, MachineState(machine)), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(RoundTrip, EveryPlatformCallFailingInTurn, ::testing::ValuesIn(EveryOperation()),
                         [](const ::testing::TestParamInfo<SweptOperation>& info) {
                           return std::string(FakeName(info.param.fake)) + "_" + info.param.op;
                         });

}  // namespace
}  // namespace hx::install::testing
