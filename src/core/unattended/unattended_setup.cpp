#include "unattended/unattended_setup.h"

#include <algorithm>

#include "install/destination_rules.h"
#include "install/per_user_deployment.h"
#include "install/setup_run.h"
#include "run/rights_check.h"
#include "platform/error.h"
#include "setup/environment_list.h"
#include "setup/ide_catalogue.h"
#include "util/bad_command_line.h"
#include "util/fatal_error.h"

namespace hx::unattended {
namespace {

using platform::BoxKind;
using platform::Buttons;
using setup::SetupExitCode;

[[noreturn]] void refuse(const std::string& message) { throw BadCommandLine(message, setup::kSetupUsage); }

}  // namespace

std::string NotDetectedText(const std::string& shortName, const std::string& ideName) {
  return "/IDE names " + shortName + " (" + ideName + "), which is not installed for this user on this computer.";
}

// The context, progress and background are held by reference and must outlive this object; the
// command line is its own.
UnattendedSetup::UnattendedSetup(install::InstallContext& context, install::TFormProgress& progress,
                                 run::BackgroundView& background, setup::SetupCommandLine line)
    : context_(context), progress_(progress), background_(background), line_(std::move(line)) {}

std::optional<SetupExitCode> UnattendedSetup::Prepare() {
  auto& boxes = context_.platform.boxes;
  try {
    prepared_ = run::PrepareRun(context_.platform, context_.setupFolder, context_.state, background_);
    run::CheckRights(context_.platform, context_.state);
  } catch (const run::MissingRights& e) {
    boxes.show(BoxKind::Error, e.what(), Buttons::Ok);
    return SetupExitCode::MissingRights;
  } catch (const std::exception& e) {
    boxes.show(BoxKind::Error, e.what(), Buttons::Ok);
    return SetupExitCode::Fatal;
  }
  // Running silently is the acceptance the agreement page asks for.
  context_.choices.agreementLines = prepared_.agreementLines;

  chooseProducts();
  if (const auto refused = chooseEnvironments()) return refused;

  context_.choices.keepPrevious = line_.keepPrevious;
  // Kept, the older release keeps its folder too: this one goes where it
  // would go without it.
  context_.choices.destination =
      line_.dir.value_or(line_.keepPrevious ? context_.state.DestDirBesideReleases : context_.state.DestDir);
  if (line_.dir)
    if (const auto refusal = install::DestinationRefusal(*line_.dir, install::WindowsFolder(context_.platform.system)))
      refuse("/DIR: " + *refusal);
  context_.choices.installIntoIDE = !line_.noIdeInstall;
  return std::nullopt;
}

void UnattendedSetup::chooseProducts() {
  const auto& set = context_.runSettings();
  // ProductCount matters only for a set: with a count of 3, number 4 is refused as outside
  // "products 1 to 3"; without a set, 2 is already too high.
  const int count = set.MultipleProducts ? set.ProductCount : 1;
  for (const int number : line_.products.value_or(std::vector<int>{}))
    if (number > count)
      refuse("/PRODUCTS names product " + std::to_string(number) + ", but this setup has " +
             (count == 1 ? std::string("one product") : "products 1 to " + std::to_string(count)) + ".");
  // The optional itself is passed on, so an absent /PRODUCTS stays distinct from a given list.
  context_.choices.productsChecked = install::ProductChecks(set, line_.products);
}

std::optional<SetupExitCode> UnattendedSetup::chooseEnvironments() {
  const auto& set = context_.runSettings();
  auto& boxes = context_.platform.boxes;
  auto& items = prepared_.environments.items;
  if (set.NoLibFiles) {
    if (line_.ides) refuse("/IDE: this product installs into no environment.");
    return std::nullopt;
  }
  // The warning the wizard shows when it first appears.
  install::WarnIfNothingDetected(context_.state, boxes);
  // A build machine has the command-line compilers but no IDE, and a
  // deployment tool runs setup as SYSTEM, which has none of its own: the
  // library folders need no environment of this user, and an elevated run
  // leaves the IDE settings to each user's next logon.
  const bool noneDetected = prepared_.environments.noIDEFound;
  const bool perUser = noneDetected && !line_.noIdeInstall && install::PerUserDeploymentPossible(context_.platform);
  const bool undetectedWanted = line_.noIdeInstall || perUser;
  if (line_.ides) {
    const auto& catalogue = setup::IDECatalogue();
    // Every name is checked before the first answer: a line wrong for this
    // setup folder is a bad line on every machine, a missing environment
    // only on this one.
    std::vector<const setup::EnvironmentItem*> named;
    for (const auto& shortName : *line_.ides) {
      const setup::EnvironmentItem* item = setup::FindEnvironment(prepared_.environments, shortName);
      if (!item) refuse("/IDE names " + shortName + ", for which this setup has no library.");
      named.push_back(item);
    }
    for (const auto* item : named)
      if (!item->checked && !undetectedWanted) {
        boxes.show(BoxKind::Error,
                   NotDetectedText(catalogue.at(static_cast<std::size_t>(item->row)).ShortName, item->text),
                   Buttons::Ok);
        return SetupExitCode::NoEnvironment;
      }
    for (auto& item : items)
      item.checked = std::find(named.begin(), named.end(), &item) != named.end();
  } else if (noneDetected && undetectedWanted) {
    for (auto& item : items) item.checked = true;
  }
  if (!install::EnvironmentChosen(prepared_.environments, set)) {
    boxes.show(BoxKind::Error, setup::kNoEnvironmentText, Buttons::Ok);
    return SetupExitCode::NoEnvironment;
  }
  return std::nullopt;
}

SetupExitCode UnattendedSetup::Install() {
  install::SetupRun run(context_, progress_, prepared_.environments);
  // No text editor opens for nobody to read; help as the last page's box
  // is set unless /NOHELP clears it.
  const bool help = prepared_.help.checked && !line_.noHelp;
  return Present(run.Run({false, false, help, 0}), context_.platform.boxes);
}

SetupExitCode Present(const install::RunOutcome& outcome, platform::MessageBoxes& boxes) {
  // The kind must not be Confirmation, which LogBoxes answers without writing a line; an empty
  // message leaves only the code.
  if (!outcome.message.empty()) boxes.show(BoxKind::Error, outcome.message, Buttons::Ok);
  return outcome.code;
}

}  // namespace hx::unattended
