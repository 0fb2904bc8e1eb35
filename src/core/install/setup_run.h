// One run of setup after its preparation, whoever drives it (the wizard's
// pages, the silent setup, setupkit install): the destination confirmed, the
// environments marked, the engine, the Finish steps, and every take-back of
// a run that does not end installed. It shows no failure itself: it returns
// an outcome with setup's message for the front end to present.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "install/finish_steps.h"
#include "install/install_context.h"
#include "install/install_engine.h"
#include "setup/environment_list.h"
#include "setup/exit_code.h"

namespace hx::install {

enum class RunEnd {
  Installed,   // every step done
  StayOnPage,  // the destination page keeps the user: a refusal, a No, or a plain error
  Refused,     // nothing was changed; `code` says why
  Stopped,     // setup ends; what the run changed is already taken back
  Cancelled,   // the user confirmed Cancel; what the run changed is already taken back
};

struct RunOutcome {
  RunEnd end;
  std::string message;  // setup's text to show; empty when there is nothing left to show
  setup::SetupExitCode code;  // how a program that has an exit code ends with this outcome
};

// Whether the run has an environment to go into; a product without library
// files needs none.
bool EnvironmentChosen(const setup::EnvironmentList& environments, const setup::TSetupSettings& element0);

// The product list's checks for the products a command line names by number
// (from 1, each within the set), every product when it names none; empty for
// a single product, which has no list.
std::vector<bool> ProductChecks(const setup::TSetupSettings& element0, const std::optional<std::vector<int>>& numbers);

// The releases of the product line the run removes before it installs: the
// older ones unless the choices keep them, the newer ones when the user
// chose to replace them.
std::vector<run::InstalledRelease> ReleasesToRemove(const InstallContext& context);

// A newer release is installed and the user has not chosen to replace it:
// the run is refused, nothing changed, with NewerReleaseInstalled's text.
std::optional<RunOutcome> NewerReleaseRefusal(const InstallContext& context);

// The title of the run's product as the texts name it ("Zeta Grid 3.2").
std::string RunProductTitle(const InstallContext& context);

// The warning setup gives once, before the choices, when it detected no
// environment.
void WarnIfNothingDetected(run::RunState& state, platform::MessageBoxes& boxes);

class SetupRun {
 public:
  // `environments` is the prepared run's list with the front end's checks.
  SetupRun(InstallContext& context, TFormProgress& engine, setup::EnvironmentList& environments);

  // Every step in order, for a front end that has all its choices before the
  // first: a newer release installed and no environment chosen are refused
  // before anything is registered.
  // `finishing` runs just before the Finish steps.
  RunOutcome Run(const FinishChoices& finish, const std::function<void()>& finishing = {});

  // The steps one at a time, as the wizard's pages take them; nullopt lets the
  // next step follow. With releases to remove, ConfirmDestination only
  // checks the page, and Install removes them before it registers the
  // product in the destination: their uninstallers would otherwise take
  // back what this run registered where their entries or folders are the
  // same. An uninstaller that fails stops the run before anything of it is
  // installed.
  std::optional<RunOutcome> ConfirmDestination();
  std::optional<RunOutcome> Install();
  RunOutcome Finish(const FinishChoices& finish);

  // The user confirmed Cancel outside the engine (a page of the wizard).
  RunOutcome Cancel();
  // A failure of the front end's own that ends setup.
  RunOutcome Stop(const std::string& message, setup::SetupExitCode code = setup::SetupExitCode::Fatal);

 private:
  // What the run registered, unless the engine has taken it back itself.
  void takeBack();
  RunOutcome engineOutcome();
  std::optional<RunOutcome> removeReleases();

  InstallContext& context_;
  TFormProgress& engine_;
  setup::EnvironmentList& environments_;
  bool engineRan_ = false;
  // The destination is checked, not yet registered: releases go first.
  bool registrationWaits_ = false;
  bool restartNeeded_ = false;  // an earlier release's uninstaller ended asking for it
};

}  // namespace hx::install
