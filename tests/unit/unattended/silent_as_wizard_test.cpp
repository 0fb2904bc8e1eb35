// A silent run installs exactly what the wizard installs for the same
// choices: the two machines compared as a whole.
#include <gtest/gtest.h>

#include "unattended_fixture.h"
#include "wizard_fixture.h"

namespace hx::unattended::testing {
namespace {

using wizard::Control;

// Both the wizard's and the silent run's machine are made here, so any difference found later
// comes from the runs and not from the preparation.
void PrepareMachine(fakes::FakePlatform& machine, bool set) {
  install::testing::PrepareFourEnvironments(machine);
  machine.files.addFolder("C:\\Program Files");
  set ? install::testing::BuildTwoProductSet(machine) : install::testing::BuildSingleProductFolder(machine);
}

// Next on every page, with the proposed destination and the pre-checked
// environments; no text editor opened at Finish.
std::vector<std::string> WizardMachine(bool set, const std::string& destination,
                                       const std::function<void(wizard::testing::RecordingView&)>& choose) {
  fakes::FakePlatform machine;
  PrepareMachine(machine, set);
  WizardRun wizardRun(machine);
  auto& form = wizardRun.form;
  // The choices go into the view after WizardRun has created and shown the form, and before the
  // first Next. An empty destination leaves the proposed one alone.
  if (!destination.empty()) wizardRun.view.texts[Control::edDest] = destination;
  choose(wizardRun.view);
  // Stops before the last page, because Next there ends the form instead of turning the page and
  // would look like a page that stayed.
  while (!form.EndRequested() && form.CurrentPage() < wizard::pgEnd) {
    const int page = form.CurrentPage();
    form.btnNextClick();
    // ADD_FAILURE records the failure but does not leave the function, so the second check is
    // needed to end the loop.
    if (form.CurrentPage() == page) ADD_FAILURE() << "the wizard stayed on page " << page;
    if (form.CurrentPage() == page) break;
  }
  form.btnNextClick();
  EXPECT_TRUE(form.EndRequested());
  // The wizard is still alive when the machine's state is taken, so its uninstall log is let go
  // first.
  wizardRun.state.UninstallLog.reset();
  return install::testing::MachineState(machine);
}

std::vector<std::string> SilentMachine(bool set, const std::string& arguments) {
  fakes::FakePlatform machine;
  PrepareMachine(machine, set);
  {
    // The inner block ends the run, and with it the objects that hold the log and the run state,
    // before the machine is compared.
    SilentRun run(machine, arguments);
    EXPECT_EQ(run.Run(), setup::SetupExitCode::Installed);
    EXPECT_TRUE(machine.boxes.shown.empty());
  }
  return install::testing::MachineState(machine);
}

TEST(SilentAsWizard, TheSameChoicesLeaveTheSameMachine) {
  struct Case {
    const char* behaviour;
    bool set;
    const char* arguments;
    std::string destination;  // typed into the destination page; empty: as proposed
    std::function<void(wizard::testing::RecordingView&)> choose;
  };
  const auto none = [](wizard::testing::RecordingView&) {};
  // Each row states one set of choices twice, as a command line and as clicks. /IDE=D7,D29 answers
  // to the second and fourth check boxes, and /PRODUCTS=2 to the second product. No row has /LOG,
  // because the log file would exist on the silent machine alone.
  const Case cases[] = {
      {"every default", false, "/VERYSILENT", "", none},
      {"a folder, two environments, no help", false, "/SILENT /DIR=\"C:\\Team Libs\\Grid\" /IDE=D7,D29 /NOHELP",
       "C:\\Team Libs\\Grid",
       [](wizard::testing::RecordingView& v) {
         // The environments page lists CB6, D7, D2007, RAD Studio 12.
         v.environmentChecks = {false, true, false, true};
         // The counterpart of /NOHELP on the command line.
         v.checks[Control::cbHelp] = false;
       }},
      {"packages not installed into the IDEs", false, "/VERYSILENT /NOIDEINSTALL", "",
       [](wizard::testing::RecordingView& v) { v.checks[Control::cbInstallIntoIDE] = false; }},
      {"the second product of a set", true, "/VERYSILENT /PRODUCTS=2", "",
       [](wizard::testing::RecordingView& v) { v.productChecks = {false, true}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.behaviour);
    const auto wizard = WizardMachine(c.set, c.destination, c.choose);
    const auto silent = SilentMachine(c.set, c.arguments);
    EXPECT_EQ(install::testing::Difference(wizard, silent), std::vector<std::string>{});
    // Two machines on which nothing was installed would also be equal; the minimum size makes sure
    // there was something to compare.
    EXPECT_GT(wizard.size(), 100u);
  }
}

}  // namespace
}  // namespace hx::unattended::testing
