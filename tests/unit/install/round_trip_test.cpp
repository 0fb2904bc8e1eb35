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
    setup.state.UninstallLog.reset();
    Uninstall(machine, std::string(kDest) + "\\uninstall.log");
    EXPECT_EQ(UndocumentedDifference(before, MachineState(machine)), std::vector<std::string>{});
  }
}

// One operation of one fake; every operation of both fakes is swept.
struct SweptOperation {
  bool registry;
  std::string op;
};

void PrintTo(const SweptOperation& swept, std::ostream* out) {
  *out << (swept.registry ? "registry " : "file system ") << swept.op;
}

std::vector<SweptOperation> EveryOperation() {
  fakes::FakePlatform machine;
  std::vector<SweptOperation> all;
  for (const auto& op : machine.files.faults.operations()) all.push_back({false, op});
  for (const auto& op : machine.registry.faults.operations()) all.push_back({true, op});
  return all;
}

// A clean installation never calls these: there is nothing to fail.
bool NeverCalledByACleanInstallation(const std::string& op) {
  return op == "deleteFileAtReboot" || op == "removeFolder" || op == "openKeyReadOnly" || op == "deleteValue" ||
         op == "deleteKeyTree";
}

class EveryPlatformCallFailingInTurn : public ::testing::TestWithParam<SweptOperation> {};

// Each call of one operation fails in turn; the run must end in its
// documented way (a fatal message or a silent skip) and the undo of the log
// it left must give the machine back.
TEST_P(EveryPlatformCallFailingInTurn, EndsAsDocumentedAndTheUndoGivesTheMachineBack) {
  const auto& [registry, op] = GetParam();
  const auto faultsOf = [&](fakes::FakePlatform& m) -> fakes::Faults& {
    return registry ? m.registry.faults : m.files.faults;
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
    // A failing write may be the log's own: the change it was recording
    // is then taken back, since no undo could find it.
    EXPECT_EQ(UndocumentedDifference(before, MachineState(machine)), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(RoundTrip, EveryPlatformCallFailingInTurn, ::testing::ValuesIn(EveryOperation()),
                         [](const ::testing::TestParamInfo<SweptOperation>& info) {
                           return std::string(info.param.registry ? "registry_" : "files_") + info.param.op;
                         });

}  // namespace
}  // namespace hx::install::testing
