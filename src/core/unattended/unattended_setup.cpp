#include "unattended/unattended_setup.h"

#include <algorithm>

#include "install/accept_destination.h"
#include "install/destination_rules.h"
#include "install/finish_steps.h"
#include "install/rollback.h"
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

// The system's own text when no environment is selected.
constexpr const char* kNoEnvironmentText =
    "There is no enviroments (Delphi, C++ Builder) to install to. Setup aborted.";

[[noreturn]] void refuse(const std::string& message) { throw BadCommandLine(message, setup::kSetupUsage); }

}  // namespace

std::string NotDetectedText(const std::string& shortName, const std::string& ideName) {
  return "/IDE names " + shortName + " (" + ideName + "), which is not installed for this user on this computer.";
}

UnattendedSetup::UnattendedSetup(install::InstallContext& context, install::TFormProgress& progress,
                                 run::BackgroundView& background, setup::SetupCommandLine line)
    : context_(context), progress_(progress), background_(background), line_(std::move(line)) {}

std::optional<SetupExitCode> UnattendedSetup::Prepare() {
  auto& boxes = context_.platform.boxes;
  try {
    prepared_ = run::PrepareRun(context_.platform, context_.setupFolder, context_.state, background_);
  } catch (const std::exception& e) {
    boxes.show(BoxKind::Error, e.what(), Buttons::Ok);
    return SetupExitCode::Fatal;
  }
  // Running silently is the acceptance the agreement page asks for.
  context_.choices.agreementLines = prepared_.agreementLines;

  chooseProducts();
  if (const auto refused = chooseEnvironments()) return refused;

  context_.choices.destination = line_.dir.value_or(context_.state.DestDir);
  if (line_.dir)
    if (const auto refusal = install::DestinationRefusal(*line_.dir, install::WindowsFolder(context_.platform.system)))
      refuse("/DIR: " + *refusal);
  context_.choices.installIntoIDE = !line_.noIdeInstall;
  return std::nullopt;
}

void UnattendedSetup::chooseProducts() {
  const auto& set = context_.runSettings();
  const int count = set.MultipleProducts ? set.ProductCount : 1;
  for (const int number : line_.products.value_or(std::vector<int>{}))
    if (number > count)
      refuse("/PRODUCTS names product " + std::to_string(number) + ", but this setup has " +
             (count == 1 ? std::string("one product") : "products 1 to " + std::to_string(count)) + ".");
  if (!set.MultipleProducts) return;
  auto& checked = context_.choices.productsChecked;
  checked.assign(static_cast<std::size_t>(count), !line_.products);
  for (const int number : line_.products.value_or(std::vector<int>{})) checked[static_cast<std::size_t>(number - 1)] = true;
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
  if (context_.state.WarnNoIDEFound) {
    context_.state.WarnNoIDEFound = false;
    boxes.show(BoxKind::Warning, setup::NoIDEFoundWarning(), Buttons::Ok);
  }
  if (line_.ides) {
    const auto& catalogue = setup::IDECatalogue();
    // Every name is checked before the first answer: a line wrong for this
    // setup folder is a bad line on every machine, a missing environment
    // only on this one.
    std::vector<const setup::EnvironmentItem*> named;
    for (const auto& shortName : *line_.ides) {
      const auto item = std::find_if(items.begin(), items.end(), [&](const setup::EnvironmentItem& i) {
        return shortName == catalogue.at(static_cast<std::size_t>(i.row)).ShortName;
      });
      if (item == items.end()) refuse("/IDE names " + shortName + ", for which this setup has no library.");
      named.push_back(&*item);
    }
    for (const auto* item : named)
      if (!item->checked) {
        boxes.show(BoxKind::Error,
                   NotDetectedText(catalogue.at(static_cast<std::size_t>(item->row)).ShortName, item->text),
                   Buttons::Ok);
        return SetupExitCode::NoEnvironment;
      }
    for (auto& item : items)
      item.checked = std::find(named.begin(), named.end(), &item) != named.end();
  }
  context_.choices.checkedEnvironments = 0;
  for (const auto& item : items) context_.choices.checkedEnvironments += item.checked ? 1 : 0;
  if (context_.choices.checkedEnvironments == 0) {
    boxes.show(BoxKind::Error, kNoEnvironmentText, Buttons::Ok);
    return SetupExitCode::NoEnvironment;
  }
  return std::nullopt;
}

SetupExitCode UnattendedSetup::Install() {
  auto& boxes = context_.platform.boxes;
  bool installationRan = false;  // it takes itself back when it stops
  try {
    if (!install::AcceptDestination(context_)) return SetupExitCode::Fatal;
    if (!setup::MarkSelectedIDEs(prepared_.environments, context_.runSettings(), context_.state.IDEs))
      return SetupExitCode::NoEnvironment;
    setup::WarnIfIDERunning(context_.platform.system, boxes);
    progress_.RunInstallation();
    installationRan = true;
    if (progress_.EndRequested() || progress_.InstallStatus != install::InstallState::Normal)
      return SetupExitCode::Fatal;
    // No text editor opens for nobody to read; help as the last page's box
    // is set unless /NOHELP clears it.
    const bool help = prepared_.help.checked && !line_.noHelp;
    install::FinishSetup(progress_, {false, false, help, 0});
    return progress_.EndRequested() ? SetupExitCode::Fatal : SetupExitCode::Installed;
  } catch (const std::exception& e) {
    // The wizard keeps its page after such a box; with nobody to choose
    // again, the run ends, and a confirmed destination is taken back as
    // the wizard takes it back when setup ends before the installation.
    if (!installationRan && context_.confirmed) install::RollBackRun(context_);
    boxes.show(BoxKind::Error, e.what(), Buttons::Ok);
    return SetupExitCode::Fatal;
  }
}

}  // namespace hx::unattended
