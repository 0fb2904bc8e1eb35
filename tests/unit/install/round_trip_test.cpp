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

TEST(RoundTrip, InstallThenUninstallGivesTheMachineBack) {
  for (const bool set : {false, true}) {
    SCOPED_TRACE(set ? "a set of two products" : "a single product");
    fakes::FakePlatform machine;
    PrepareMachine(machine, set);
    const auto before = MachineState(machine);
    Installation setup(machine);
    setup.All(kDest);
    ASSERT_EQ(setup.progress.InstallStatus, 1);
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

// Each call of one kind fails in turn; the run must end in its documented
// way (a fatal message or a silent skip) and the undo of the log it left
// must give the machine back.
TEST(RoundTrip, EveryPlatformCallFailingInTurn) {
  const char* fileOps[] = {"fileExists", "folderExists", "createFolder", "copyFile", "deleteFile",
                           "removeFolder", "open", "read", "write"};
  const char* registryOps[] = {"keyExists", "openKey", "openKeyReadOnly", "readString", "writeString",
                               "deleteValue", "deleteKeyTree"};
  const char* systemOps[] = {"nativeSystemFolder"};
  enum class Kind { Files, Registry, System };
  const std::pair<Kind, std::vector<const char*>> kinds[] = {
      {Kind::Files, {std::begin(fileOps), std::end(fileOps)}},
      {Kind::Registry, {std::begin(registryOps), std::end(registryOps)}},
      {Kind::System, {std::begin(systemOps), std::end(systemOps)}}};
  int runs = 0;
  for (const auto& [kind, ops] : kinds) {
    for (const char* op : ops) {
      const auto faultsOf = [kind = kind](fakes::FakePlatform& m) -> fakes::Faults& {
        return kind == Kind::Registry ? m.registry.faults : kind == Kind::System ? m.system.faults : m.files.faults;
      };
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
      for (int n = 1; n <= calls; ++n) {
        SCOPED_TRACE(std::string(op) + " call " + std::to_string(n) + " of " + std::to_string(calls));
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
          if (setup.progress.InstallStatus == 1) {
            try {
              setup.Finish();
            } catch (const std::exception& e) {
              EXPECT_FALSE(std::string(e.what()).empty());
            }
          } else {
            ASSERT_FALSE(machine.boxes.shown.empty());
            EXPECT_EQ(machine.boxes.shown.back().kind, platform::BoxKind::Error);
          }
        }
        faultsOf(machine).clear();
        setup.state.UninstallLog.reset();
        const std::string log = std::string(kDest) + "\\uninstall.log";
        if (machine.files.fileExists(log)) Uninstall(machine, log);
        ++runs;
        // A failing write may be the log's own: the change it was recording
        // is then taken back, since no undo could find it.
        EXPECT_EQ(UndocumentedDifference(before, MachineState(machine)), std::vector<std::string>{});
      }
    }
  }
  std::printf("%d installations with one failing call each\n", runs);
}

}  // namespace
}  // namespace hx::install::testing
