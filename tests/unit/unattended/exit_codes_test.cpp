// How setup ends for whoever started it, front end by front end: each
// outcome of a run gives the exit code the README's table promises, from
// the command line on, as the programs run it.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "install_run.h"
#include "setup/startup.h"
#include "unattended/setup_program.h"
#include "unattended_fixture.h"

namespace hx::unattended::testing {
namespace {

using platform::RootKey;

// The condition a row arranges. PrepareMachine sets up NoEnvironment, DamagedPack, FilesInUse and
// MissingRights. BadCommandLine and Cancelled are acted out by the drivers, and for
// AnotherSetupRunning the test itself holds the lock. Installed changes nothing.
enum class Outcome {
  Installed, BadCommandLine, AnotherSetupRunning, NoEnvironment, DamagedPack, FilesInUse, Cancelled, MissingRights
};
enum class FrontEnd { Wizard, Silent, VerySilent, SetupkitInstall };

// Builds a machine on which setup succeeds, then spoils one thing for the outcome. The order
// matters: the environments must be registered before their keys can be deleted, and the setup
// folder built before its pack is overwritten.
void PrepareMachine(fakes::FakePlatform& machine, Outcome outcome) {
  install::testing::PrepareFourEnvironments(machine);
  machine.files.addFolder("C:\\Program Files");
  install::testing::BuildSingleProductFolder(machine);
  if (outcome == Outcome::NoEnvironment)
    for (const char* key : {"Software\\Borland\\Delphi\\7.0", "Software\\Borland\\C++Builder\\6.0",
                            "Software\\Borland\\BDS\\5.0", "Software\\Embarcadero\\BDS\\23.0"})
      machine.registry.deleteKeyTree(RootKey::CurrentUser, key);
  if (outcome == Outcome::DamagedPack)
    machine.files.writeAll(std::string(install::testing::kSetupFolder) + "GD7.eid", "not a pack");
  // The rights are missing only in effect: opening a registry key whose path matches this one
  // fails every time, not just once.
  if (outcome == Outcome::MissingRights) machine.registry.faults.failAlways("openKey", "CurrentVersion\\Uninstall");
  // Delphi 7's runtime package, there already, loaded by a running IDE.
  if (outcome == Outcome::FilesInUse) {
    machine.files.addFile("C:\\WINDOWS\\system32\\GRt70.bpl", "earlier");
    // The entry pairs a process with the path it has loaded. That path must be the one of the file
    // added above, or nothing ties the running IDE to the file setup wants to replace.
    machine.processes.programs.push_back(
        {{4812, "delphi32.exe", std::string(install::testing::kD7Root) + "\\Bin\\delphi32.exe", ""},
         {"C:\\WINDOWS\\system32\\GRt70.bpl"},
         {}});
  }
}

// The wizard as main builds it; Next on every page with what it proposes,
// or Cancel (answered Yes) once the destination is registered.
struct Wizard : WizardParts {
  using WizardParts::WizardParts;

  // Ends when the form asks to end or moves past the last page. If FormCreate refuses, no page is
  // taken and the caller still reads the form's exit code.
  void TakePages(bool cancel) {
    if (!form.FormCreate()) return;
    Show();
    while (!form.EndRequested() && form.CurrentPage() <= wizard::pgEnd) {
      const int page = form.CurrentPage();
      if (cancel && page == wizard::pgEnviroments)
        form.btnCancelClick();
      else
        form.btnNextClick();
      // A page that neither moves on nor ends the run would be clicked forever; leaving the loop
      // lets the row fail on its exit code instead.
      if (form.CurrentPage() == page && !form.EndRequested()) break;
    }
  }
};

int WithTheWizard(fakes::FakePlatform& machine, Outcome outcome) {
  // Declared outside the callbacks because one creates the wizard and the others use it later. It
  // stays empty when setup ends before createWindows is called.
  std::optional<Wizard> wizard;
  SetupFrontEnds frontEnds;
  frontEnds.wizard = [&](setup::TraceFile& trace) {
    setup::SetupWindows windows;
    windows.createWindows = [&] { wizard.emplace(machine); };
    windows.runMessageLoop = [&] { wizard->TakePages(outcome == Outcome::Cancelled); };
    windows.exitCode = [&] { return wizard->form.ExitCode(); };
    return setup::RunSetup(machine.platform, trace, windows);
  };
  // Apart from BadCommandLine, the command line is empty, which is what selects the wizard.
  const int code = RunSetupProgram(machine.platform, outcome == Outcome::BadCommandLine ? "/FOO" : "", frontEnds);
  if (wizard) wizard->state.UninstallLog.reset();
  return code;
}

// A silent run as main builds it: boxes into the log, no window to show; for
// /SILENT, Cancel in its progress window once the destination is registered.
int Silently(fakes::FakePlatform& machine, Outcome outcome, const std::string& display) {
  SetupFrontEnds frontEnds;
  frontEnds.unattended = [&](setup::TraceFile& trace, const setup::SetupCommandLine& line, SetupLog& log) {
    LogBoxes boxes(log);
    // The machine's own files, registry, shell and system, with only the boxes exchanged for ones
    // that write to the log. The process list is handed on as well, since that is where FilesInUse
    // put its running IDE.
    platform::Platform platform{machine.files, machine.registry, machine.shell, boxes, machine.system,
                                &machine.processes};
    const auto start = setup::StartSetup(platform, trace, {});
    // A refused start gets its exit code here, before any run state or engine exists.
    if (start.outcome != setup::StartOutcome::Started) return setup::RefusedStartCode(start.outcome);
    // Each object from here to the driver may be built from earlier ones. Locals are destroyed in
    // reverse order, so the driver and engine go before the context and state they were given.
    run::RunState state;
    install::InstallContext context{platform, state, {}, install::testing::kSetupFolder, {}, {}, {}};
    LoggedProgress progress(log, nullptr);
    install::TFormProgress engine(context, progress);
    run::LogoFileCheck background(machine.files);
    UnattendedSetup driver(context, engine, background, line);
    if (outcome == Outcome::Cancelled)
      machine.system.onMessages = [&] {
        // Messages also arrive before the destination is confirmed; Cancel is held back until
        // then, so that there is a registration to undo.
        if (context.confirmed) engine.CancelBtnClick();
      };
    // Prepare gives a code only when the run ends there, and Install is then skipped. An empty
    // result means the run goes on.
    auto code = driver.Prepare();
    if (!code) code = driver.Install();
    // The handler refers to the context and engine, which are gone once this callback returns,
    // while the machine lives on.
    machine.system.onMessages = nullptr;
    return *code;
  };
  // For Silent with BadCommandLine this gives "/SILENT /FOO /LOG=C:\setup.log".
  const std::string arguments = display + (outcome == Outcome::BadCommandLine ? " /FOO" : "") + " /LOG=C:\\setup.log";
  return RunSetupProgram(machine.platform, arguments, frontEnds);
}

// Goes through the real argument parser, so --foo is refused there. The 2 for a bad command line
// is returned by this function, and RunInstall is not reached.
int WithSetupkit(fakes::FakePlatform& machine, Outcome outcome) {
  std::ostringstream out, err;
  std::vector<std::string> arguments = {"C:\\Setup", "--dest", "C:\\Grid"};
  if (outcome == Outcome::BadCommandLine) arguments.push_back("--foo");
  const auto args = setupkit::ParseInstallArguments(arguments, err);
  if (!args) return 2;
  return setupkit::RunInstall(machine.platform, *args, out, err);
}

int Drive(fakes::FakePlatform& machine, Outcome outcome, FrontEnd frontEnd) {
  switch (frontEnd) {
    case FrontEnd::Wizard: return WithTheWizard(machine, outcome);
    case FrontEnd::Silent: return Silently(machine, outcome, "/SILENT");
    case FrontEnd::VerySilent: return Silently(machine, outcome, "/VERYSILENT");
    case FrontEnd::SetupkitInstall: return WithSetupkit(machine, outcome);
  }
  // Reached only by a value without a case above. No row expects -1, so a front end added without
  // a driver fails its rows.
  return -1;
}

TEST(ExitCodes, EachOutcomeOfEachFrontEnd) {
  struct Row {
    const char* behaviour;
    Outcome outcome;
    FrontEnd frontEnd;
    int code;
  };
  const Row rows[] = {
      {"wizard: installed", Outcome::Installed, FrontEnd::Wizard, 0},
      {"/SILENT: installed", Outcome::Installed, FrontEnd::Silent, 0},
      {"/VERYSILENT: installed", Outcome::Installed, FrontEnd::VerySilent, 0},
      {"setupkit install: installed", Outcome::Installed, FrontEnd::SetupkitInstall, 0},

      {"wizard: a damaged pack stops the run", Outcome::DamagedPack, FrontEnd::Wizard, 1},
      {"/SILENT: a damaged pack stops the run", Outcome::DamagedPack, FrontEnd::Silent, 1},
      {"/VERYSILENT: a damaged pack stops the run", Outcome::DamagedPack, FrontEnd::VerySilent, 1},
      {"setupkit install: a damaged pack stops the run", Outcome::DamagedPack, FrontEnd::SetupkitInstall, 1},

      {"setup.exe /FOO: an unknown option", Outcome::BadCommandLine, FrontEnd::Wizard, 2},
      {"/SILENT /FOO", Outcome::BadCommandLine, FrontEnd::Silent, 2},
      {"/VERYSILENT /FOO", Outcome::BadCommandLine, FrontEnd::VerySilent, 2},
      {"setupkit install --foo", Outcome::BadCommandLine, FrontEnd::SetupkitInstall, 2},

      // setupkit install takes no single-instance object: a build agent's
      // runs are its own to order.
      {"wizard: another setup is running", Outcome::AnotherSetupRunning, FrontEnd::Wizard, 3},
      {"/SILENT: another setup is running", Outcome::AnotherSetupRunning, FrontEnd::Silent, 3},
      {"/VERYSILENT: another setup is running", Outcome::AnotherSetupRunning, FrontEnd::VerySilent, 3},

      {"wizard: no environment detected", Outcome::NoEnvironment, FrontEnd::Wizard, 4},
      {"/SILENT: no environment detected", Outcome::NoEnvironment, FrontEnd::Silent, 4},
      {"/VERYSILENT: no environment detected", Outcome::NoEnvironment, FrontEnd::VerySilent, 4},
      {"setupkit install: no environment detected, a failure of the build agent", Outcome::NoEnvironment,
       FrontEnd::SetupkitInstall, 1},

      // The wizard's user answers Cancel to the box that names the IDE.
      {"wizard: files in use, Cancel", Outcome::FilesInUse, FrontEnd::Wizard, 5},
      {"/SILENT: files in use", Outcome::FilesInUse, FrontEnd::Silent, 5},
      {"/VERYSILENT: files in use", Outcome::FilesInUse, FrontEnd::VerySilent, 5},
      {"setupkit install: files in use", Outcome::FilesInUse, FrontEnd::SetupkitInstall, 5},

      // /VERYSILENT shows no window to cancel in, setupkit install no Cancel.
      {"wizard: Cancel answered Yes", Outcome::Cancelled, FrontEnd::Wizard, 6},
      {"/SILENT: Cancel in the progress window answered Yes", Outcome::Cancelled, FrontEnd::Silent, 6},

      {"wizard: without the rights the product needs", Outcome::MissingRights, FrontEnd::Wizard, 7},
      {"/SILENT: without the rights the product needs", Outcome::MissingRights, FrontEnd::Silent, 7},
      {"/VERYSILENT: without the rights the product needs", Outcome::MissingRights, FrontEnd::VerySilent, 7},
      {"setupkit install: without the rights, a failure of the build agent", Outcome::MissingRights,
       FrontEnd::SetupkitInstall, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.behaviour);
    // A new machine for each row, because a run leaves files and registry keys that would change
    // the next one.
    fakes::FakePlatform machine;
    PrepareMachine(machine, row.outcome);
    // Must outlive the call to Drive, as the lock counts only while it is held. Declared after the
    // machine, it is released before the machine goes. For other outcomes it stays null.
    std::unique_ptr<platform::InstanceLock> other;
    if (row.outcome == Outcome::AnotherSetupRunning)
      other = machine.system.createInstanceLock(setup::kSingleInstanceName);
    EXPECT_EQ(Drive(machine, row.outcome, row.frontEnd), row.code);
  }
}

}  // namespace
}  // namespace hx::unattended::testing
