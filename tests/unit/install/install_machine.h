// A fake 64-bit developer machine with four environments (Delphi 7, C++
// Builder 6, Delphi 2007, RAD Studio 12 with its 64-bit IDE) and setup
// folders built with our own pack writer, plus the steps the wizard takes,
// without its windows.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fakes.h"
#include "install/finish_steps.h"
#include "install/install_engine.h"
#include "install/product_registration.h"
#include "install/setup_run.h"
#include "run/prepare_run.h"
#include "setup/environment_list.h"
#include "uninstall/command_line.h"

namespace hx::install::testing {

inline constexpr const char* kSetupFolder = "C:\\Setup\\";
inline constexpr const char* kD7Root = "C:\\Borland\\Delphi7";
inline constexpr const char* kCB6Root = "C:\\Borland\\CBuilder6";
inline constexpr const char* kD2007Root = "C:\\CodeGear\\RAD Studio\\5.0";
inline constexpr const char* kRS12Root = "C:\\Embarcadero\\Studio\\23.0";

// Rows of the four environments in the catalogue.
inline constexpr int kRowCB6 = 2, kRowD7 = 6, kRowD2007 = 9, kRowRS12 = 26;

// The registry areas and folders the four environments leave.
void PrepareFourEnvironments(fakes::FakePlatform& machine);

// A single product (setup.ini is the product) or a set of two; every pack
// holds a few files and folders, the shared pack the agreement.
void BuildSingleProductFolder(fakes::FakePlatform& machine);
void BuildTwoProductSet(fakes::FakePlatform& machine);
// A release of a single product, its packs' files and packages named with
// `prefix` (packs of other releases stay beside it); `upgradeCode` empty
// leaves [Main] UpgradeCode out.
void BuildRelease(fakes::FakePlatform& machine, const std::string& name, const std::string& version,
                  const std::string& upgradeCode, const std::string& prefix);

// Every key, value, file (with contents) and folder of the machine.
std::vector<std::string> MachineState(fakes::FakePlatform& machine);
// "- line" for what is gone, "+ line" for what is new; empty when equal.
std::vector<std::string> Difference(const std::vector<std::string>& before, const std::vector<std::string>& after);

// The changes an installation leaves on purpose (see docs/uninstall-log.md):
// the WinHelp index lines and deleted caches, the disabled-package and
// palette edits, parent keys and folders made on the way.
bool IsDocumentedLeftover(const std::string& line);
// Difference without the documented leftovers: what an undo failed to give back.
std::vector<std::string> UndocumentedDifference(const std::vector<std::string>& before,
                                                const std::vector<std::string>& after);

class ConsoleView : public ProgressView {
 public:
  void ShowProgress() override { ++shows, percents.push_back(0); }
  void CloseProgress() override { ++closes; }
  void SetProgress(int percent) override { percents.push_back(percent); }
  void ShowUndoing() override {
    ++undoings;
    if (onUndoing) onUndoing();
  }
  int shows = 0, closes = 0, undoings = 0;
  std::vector<int> percents;
  std::function<void()> onUndoing;  // the moment the run is stopped, before anything is taken back
};

// setup from the destination page on, as the wizard drives it: the run's
// preparation, then its steps one at a time, each outcome presented as the
// wizard presents it (setup's message in an error box).
struct Installation {
  explicit Installation(fakes::FakePlatform& machine);

  // Prepares the run as setup does, checks the detected environments, or
  // `rows` when given, and fills the choices.
  void Prepare(const std::string& destination, const std::vector<int>& rows = {});
  // The destination page's Next: false when the page stays or setup ends.
  bool Accept() { return goesOn(run.ConfirmDestination()); }
  void Run() { goesOn(run.Install()); }
  // The same through an engine of the test's own, reporting to its own view.
  void RunWith(TFormProgress& engine) {
    SetupRun own(context, engine, prepared.environments);
    goesOn(own.Install());
  }
  void Finish(bool help = true) { goesOn(run.Finish({false, false, help, 0})); }
  // Everything: Prepare, Accept, Run, Finish.
  void All(const std::string& destination);

  fakes::FakePlatform& machine;
  run::RunState state;
  run::PreparedRun prepared;
  InstallContext context;
  ConsoleView view;
  TFormProgress progress;
  SetupRun run;
  std::optional<RunOutcome> stopped;  // the outcome of the step that did not let the next follow

 private:
  bool goesOn(std::optional<RunOutcome> outcome);
};

// Where the wizard's steps from the destination page on left the user.
struct InstallOutcome {
  bool accepted = false;  // the destination page was left
  InstallState status = InstallState::Cancelled;  // InstallStatus after the run; Cancelled when not run
  std::string message;    // the error shown, if any
};

// Prepare, Accept, Run and Finish as the wizard takes them, catching what its
// handlers would show; `arm` runs just before Accept. Setup has ended when
// this returns (its log writer is gone).
InstallOutcome InstallAsTheWizard(fakes::FakePlatform& machine, const std::string& destination,
                                  const std::vector<int>& rows, const std::function<void()>& arm = {});

// The uninstaller from the log, then what its batch file does; the code
// uninstall.exe would end with.
uninstall::UninstallExitCode Uninstall(fakes::FakePlatform& machine, const std::string& logFile);

// Every program the machine starts by full path (Shell::startProgram) is our
// uninstall.exe: its command line read as uninstall.exe reads it, then
// Uninstall on the log beside it, its exit code the program's.
void InstallUninstallerProgram(fakes::FakePlatform& machine);

}  // namespace hx::install::testing
