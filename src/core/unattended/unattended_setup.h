// setup without its wizard: the options of the command line mapped onto a
// run prepared as the wizard's, then the wizard's Finish path through the
// same engine. The program supplies where the title, logo and progress go
// (the background and progress windows for /SILENT, nothing for /VERYSILENT)
// and a platform whose boxes write to the log.
#pragma once

#include <optional>

#include "install/install_context.h"
#include "install/install_engine.h"
#include "install/setup_run.h"
#include "run/background_view.h"
#include "run/prepare_run.h"
#include "setup/command_line.h"
#include "setup/exit_code.h"

namespace hx::unattended {

class UnattendedSetup {
 public:
  // `progress` runs over `context`, as the wizard's does.
  UnattendedSetup(install::InstallContext& context, install::TFormProgress& progress,
                  run::BackgroundView& background, setup::SetupCommandLine line);

  // Prepares the run and takes the options' choices, changing nothing on the
  // machine. nullopt when the installation may go on; otherwise the exit
  // code, the reason in the log. Throws BadCommandLine for an option this
  // setup folder cannot have (a product number outside the set, an
  // environment it has no library for, /IDE for a product without one, a
  // /DIR that DestinationRefusal refuses).
  std::optional<setup::SetupExitCode> Prepare();
  // The destination page's confirmation, the installation and the Finish
  // steps, as the wizard takes them. Only after Prepare returned nullopt.
  setup::SetupExitCode Install();

 private:
  void chooseProducts();
  std::optional<setup::SetupExitCode> chooseEnvironments();

  install::InstallContext& context_;
  install::TFormProgress& progress_;
  run::BackgroundView& background_;
  setup::SetupCommandLine line_;
  run::PreparedRun prepared_;
};

// The silent setup's presenter: setup's message into the log through `boxes`,
// and the exit code.
setup::SetupExitCode Present(const install::RunOutcome& outcome, platform::MessageBoxes& boxes);

// An environment the command line names that this machine lacks: the text
// the log gets before setup ends with NoEnvironment.
std::string NotDetectedText(const std::string& shortName, const std::string& ideName);

}  // namespace hx::unattended
