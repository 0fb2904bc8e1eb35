/*
 * Takes a run of setup through ConfirmDestination, Install and Finish, in one call to Run or step
 * by step. ConfirmDestination leaves in registrationWaits_ whether other releases must go first;
 * Install reads it, so a confirmation has to come before it. Until the engine has returned, a stop
 * or Cancel undoes the run through takeBack; after that engineRan_ leaves the undoing to the
 * engine, and engineOutcome only reports how it ended.
 */
#include "install/setup_run.h"

#include "install/accept_destination.h"
#include "install/messages.h"
#include "install/release_removal.h"
#include "install/files_in_use.h"
#include "install/rollback.h"
#include "setup/running_ide_warning.h"
#include "util/fatal_error.h"

namespace hx::install {

using setup::SetupExitCode;

bool EnvironmentChosen(const setup::EnvironmentList& environments, const setup::TSetupSettings& element0) {
  if (element0.NoLibFiles) return true;
  for (const auto& item : environments.items)
    if (item.checked) return true;
  return false;
}

// Without numbers every check starts true; with them every check starts false and the named ones
// are set. For four products, {1, 3} gives true, false, true, false, and a list that is present
// but empty checks nothing. A number outside 1 to ProductCount makes at() throw, 0 included,
// because it wraps to a huge index.
std::vector<bool> ProductChecks(const setup::TSetupSettings& element0, const std::optional<std::vector<int>>& numbers) {
  if (!element0.MultipleProducts) return {};
  std::vector<bool> checked(static_cast<std::size_t>(element0.ProductCount), !numbers);
  for (const int number : numbers.value_or(std::vector<int>{})) checked.at(static_cast<std::size_t>(number - 1)) = true;
  return checked;
}

std::vector<run::InstalledRelease> ReleasesToRemove(const InstallContext& context) {
  std::vector<run::InstalledRelease> releases;
  const auto& found = context.state.Releases;
  if (!context.choices.keepPrevious) releases = found.older;
  if (context.choices.replaceNewer) releases.insert(releases.end(), found.newer.begin(), found.newer.end());
  return releases;
}

std::string RunProductTitle(const InstallContext& context) {
  const auto& set = context.state.SetupSettings.at(0);
  return run::ReleaseName({"", set.ProductName, set.ProductVersion, "", ""});
}

std::optional<RunOutcome> NewerReleaseRefusal(const InstallContext& context) {
  const auto& newer = context.state.Releases.newer;
  // Only the last release in the list is named in the text, however many newer ones there are.
  if (newer.empty() || context.choices.replaceNewer) return std::nullopt;
  return RunOutcome{RunEnd::Refused, NewerReleaseInstalled(run::ReleaseName(newer.back()), RunProductTitle(context)),
                    SetupExitCode::NewerInstalled};
}

void WarnIfNothingDetected(run::RunState& state, platform::MessageBoxes& boxes) {
  if (!state.WarnNoIDEFound) return;
  // Cleared before the box is shown, so that a second call stays quiet.
  state.WarnNoIDEFound = false;
  boxes.show(platform::BoxKind::Warning, setup::NoIDEFoundWarning(), platform::Buttons::Ok);
}

SetupRun::SetupRun(InstallContext& context, TFormProgress& engine, setup::EnvironmentList& environments)
    : context_(context), engine_(engine), environments_(environments) {}

RunOutcome SetupRun::Run(const FinishChoices& finish, const std::function<void()>& finishing) {
  if (auto refused = NewerReleaseRefusal(context_)) return *refused;
  if (!EnvironmentChosen(environments_, context_.runSettings()))
    return {RunEnd::Refused, setup::kNoEnvironmentText, SetupExitCode::NoEnvironment};
  try {
    if (auto stopped = ConfirmDestination()) {
      // Nobody is there to choose again: the page's refusal ends the run.
      if (stopped->end == RunEnd::StayOnPage) return Stop(stopped->message);
      return *stopped;
    }
    if (auto stopped = Install()) return *stopped;
    if (finishing) finishing();
    return Finish(finish);
  } catch (const std::exception& e) {
    return Stop(e.what());
  }
}

std::optional<RunOutcome> SetupRun::ConfirmDestination() {
  try {
    // Worked out afresh at each confirmation, because the choices may have changed and
    // removeReleases empties the lists once the releases are gone.
    registrationWaits_ = !ReleasesToRemove(context_).empty();
    if (registrationWaits_) {
      // A refusal carries no message here. When the check passes, the registration itself is left
      // to TakeCheckedDestination in removeReleases.
      if (!CheckDestination(context_)) return RunOutcome{RunEnd::StayOnPage, "", SetupExitCode::Fatal};
      return std::nullopt;
    }
    if (!AcceptDestination(context_)) return RunOutcome{RunEnd::StayOnPage, "", SetupExitCode::Fatal};
  } catch (const FatalError& e) {
    // This ends setup and takes the run back, whereas a plain Error below keeps the user on the
    // page with its text.
    return Stop(e.message());
  } catch (const Error& e) {
    return RunOutcome{RunEnd::StayOnPage, e.message(), SetupExitCode::Fatal};
  }
  return std::nullopt;
}

std::optional<RunOutcome> SetupRun::Install() {
  // Told apart from other stops: a script reads "nothing to install into" as
  // this machine's, not the setup folder's.
  if (!EnvironmentChosen(environments_, context_.runSettings()))
    return Stop(setup::kNoEnvironmentText, SetupExitCode::NoEnvironment);
  try {
    setup::MarkSelectedIDEs(environments_, context_.runSettings(), context_.state.IDEs);
  } catch (const Error& e) {
    return Stop(e.message());
  }
  // Counted from zero each time, so that a repeated Install does not add to an earlier count.
  context_.choices.checkedEnvironments = 0;
  for (const auto& item : environments_.items) context_.choices.checkedEnvironments += item.checked ? 1 : 0;
  setup::WarnIfIDERunning(context_.platform.system, context_.platform.boxes, context_.platform.processes);
  // Before the first file is written, and before an older release is
  // removed: the box has named the programs that hold the files, and the
  // take-back leaves the machine as it was.
  if (!CheckFilesInUse(context_)) return Stop("", SetupExitCode::FilesInUse);
  // removeReleases also registers the destination, so on both paths it is registered before the
  // engine starts.
  if (registrationWaits_)
    if (auto stopped = removeReleases()) return stopped;
  engine_.RunInstallation();
  // Set only once the engine has returned: an exception out of RunInstallation reaches Run's
  // handler with this still false, and Stop then takes the run back.
  engineRan_ = true;
  if (engine_.InstallStatus == InstallState::Normal && !engine_.EndRequested()) return std::nullopt;
  return engineOutcome();
}

RunOutcome SetupRun::Finish(const FinishChoices& finish) {
  FinishSetup(engine_, finish);
  // Asked after the Finish steps, since they are handed the engine and the run may have been told
  // to end meanwhile.
  if (engine_.EndRequested()) return engineOutcome();
  return {RunEnd::Installed, "", restartNeeded_ ? SetupExitCode::RestartNeeded : SetupExitCode::Installed};
}

std::optional<RunOutcome> SetupRun::removeReleases() {
  try {
    const auto removed = RemoveReleases(
        context_.platform, ReleasesToRemove(context_), RunProductTitle(context_),
        [&](const run::InstalledRelease& release) { engine_.ShowRemoving(run::ReleaseName(release)); },
        context_.writeTrace);
    // Called on the failing path too, so that the display begun by ShowRemoving is ended before
    // the outcome goes back.
    engine_.EndRemoving();
    restartNeeded_ = removed.restartNeeded;
  } catch (const std::exception& e) {
    engine_.EndRemoving();
    // Nothing of this run is registered yet: there is nothing to take back.
    return Stop(e.what());
  }
  // They are gone: a second confirmation has nothing left to wait for.
  context_.state.Releases = {};
  registrationWaits_ = false;
  try {
    // A refusal at this point ends the run instead of keeping the user on the page as in
    // ConfirmDestination, because the earlier releases are already removed.
    if (!TakeCheckedDestination(context_)) return Stop("");
  } catch (const std::exception& e) {
    return Stop(e.what());
  }
  return std::nullopt;
}

RunOutcome SetupRun::engineOutcome() {
  // The engine has taken the run back itself.
  if (engine_.InstallStatus == InstallState::Cancelled) return {RunEnd::Cancelled, "", SetupExitCode::Cancelled};
  // Everything but Cancelled counts as a stop, including a Normal status with an end requested.
  return {RunEnd::Stopped, engine_.FailureMessage(), SetupExitCode::Fatal};
}

RunOutcome SetupRun::Cancel() {
  takeBack();
  return {RunEnd::Cancelled, "", SetupExitCode::Cancelled};
}

RunOutcome SetupRun::Stop(const std::string& message, SetupExitCode code) {
  takeBack();
  return {RunEnd::Stopped, message, code};
}

void SetupRun::takeBack() {
  // Without a confirmation nothing is registered, so there is nothing to undo.
  // TakeBackConfirmation never raises, which lets Stop be called from the catch handlers above.
  if (!engineRan_ && context_.confirmed) TakeBackConfirmation(context_, TakeBackExtent::WholeRun);
}

}  // namespace hx::install
