// Whichever front end drives the run (the wizard, the silent setup, setupkit
// install), a run that stops leaves the machine exactly as it was: nothing
// to choose from, a damaged pack, or Cancel once the destination is confirmed.
#include <gtest/gtest.h>

#include <sstream>

#include "install_run.h"
#include "unattended_fixture.h"
#include "wizard_fixture.h"

namespace hx::unattended::testing {
namespace {

using wizard::Control;

enum class Stop { NoEnvironment, DamagedPack, CancelAfterDestination };

// What a front end reports once it has stopped.
struct Stopped {
  bool ended = false;              // the front end ended, none of it left running
  int exitCode = -1;               // how the program ends
  bool destinationConfirmed = false;  // the run had registered something to take back
};

void PrepareMachine(fakes::FakePlatform& machine, Stop stop) {
  install::testing::PrepareFourEnvironments(machine);
  machine.files.addFolder("C:\\Program Files");
  install::testing::BuildSingleProductFolder(machine);
  if (stop == Stop::NoEnvironment)
    for (const char* key : {"Software\\Borland\\Delphi\\7.0", "Software\\Borland\\C++Builder\\6.0",
                            "Software\\Borland\\BDS\\5.0", "Software\\Embarcadero\\BDS\\23.0"})
      machine.registry.deleteKeyTree(platform::RootKey::CurrentUser, key);
  if (stop == Stop::DamagedPack)
    machine.files.writeAll(std::string(install::testing::kSetupFolder) + "GD7.eid", "not a pack");
}

// Next on every page with what the wizard proposes; Cancel (answered Yes) on
// the environments page, after the destination page registered the product.
Stopped ThroughTheWizard(fakes::FakePlatform& machine, Stop stop) {
  Stopped result;
  WizardRun wizardRun(machine);
  auto& form = wizardRun.form;
  while (!form.EndRequested() && form.CurrentPage() <= wizard::pgEnd) {
    const int page = form.CurrentPage();
    if (page == wizard::pgEnviroments) result.destinationConfirmed = wizardRun.context.confirmed.has_value();
    if (page == wizard::pgEnviroments && stop == Stop::CancelAfterDestination)
      form.btnCancelClick();
    else
      form.btnNextClick();
    if (form.CurrentPage() == page && !form.EndRequested()) break;
  }
  result.ended = form.EndRequested();
  result.exitCode = static_cast<int>(form.ExitCode());
  wizardRun.state.UninstallLog.reset();
  return result;
}

// Cancel comes from the progress window, between files.
Stopped Silently(fakes::FakePlatform& machine, Stop stop) {
  Stopped result;
  SilentRun run(machine, "/VERYSILENT");
  if (stop == Stop::CancelAfterDestination)
    machine.system.onMessages = [&] {
      if (!run.context.confirmed) return;
      result.destinationConfirmed = true;
      run.engine.CancelBtnClick();
    };
  result.exitCode = static_cast<int>(run.Run());
  machine.system.onMessages = nullptr;
  result.ended = true;
  // The engine runs only over a confirmed destination.
  if (stop != Stop::CancelAfterDestination)
    result.destinationConfirmed = run.engine.InstallStatus == install::InstallState::Failed;
  return result;
}

Stopped WithSetupkit(fakes::FakePlatform& machine, Stop) {
  std::ostringstream out, err;
  const auto args = setupkit::ParseInstallArguments({"C:\\Setup", "--dest", "C:\\Grid"}, err);
  EXPECT_TRUE(args.has_value()) << err.str();
  Stopped result;
  result.exitCode = setupkit::RunInstall(machine.platform, *args, out, err);
  result.ended = true;
  result.destinationConfirmed = err.str().find("Undoing changes...\n") != std::string::npos;
  return result;
}

TEST(FrontEndsStop, EveryStopLeavesTheMachineAsItWas) {
  struct Case {
    const char* behaviour;
    Stop stop;
    Stopped (*drive)(fakes::FakePlatform&, Stop);
    int exitCode;
    bool destinationConfirmed;  // something was registered that had to be taken back
  };
  const Case cases[] = {
      {"the wizard, nothing detected: the environments page stops the run", Stop::NoEnvironment, ThroughTheWizard, 4,
       true},
      {"the wizard, a damaged pack", Stop::DamagedPack, ThroughTheWizard, 1, true},
      {"the wizard, Cancel on the environments page", Stop::CancelAfterDestination, ThroughTheWizard, 6, true},
      {"the silent setup, nothing detected: refused before anything is registered", Stop::NoEnvironment, Silently, 4,
       false},
      {"the silent setup, a damaged pack", Stop::DamagedPack, Silently, 1, true},
      {"the silent setup, Cancel in the progress window", Stop::CancelAfterDestination, Silently, 6, true},
      {"setupkit install, nothing detected: refused before anything is registered", Stop::NoEnvironment, WithSetupkit,
       1, false},
      {"setupkit install, a damaged pack", Stop::DamagedPack, WithSetupkit, 1, true},
      // setupkit install has no Cancel: a console run is not asked to stop.
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.behaviour);
    fakes::FakePlatform machine;
    PrepareMachine(machine, c.stop);
    const auto before = install::testing::MachineState(machine);
    const Stopped stopped = c.drive(machine, c.stop);
    EXPECT_TRUE(stopped.ended);
    EXPECT_EQ(stopped.exitCode, c.exitCode);
    EXPECT_EQ(stopped.destinationConfirmed, c.destinationConfirmed);
    EXPECT_EQ(install::testing::Difference(before, install::testing::MachineState(machine)),
              std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace hx::unattended::testing
