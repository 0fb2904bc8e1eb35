// What every install step works on: the platform, the run's shared state
// (settings, destination, log writer), the trace, setup's own folder, the
// user's choices taken as values, and the product being installed.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "install/confirmed_destination.h"
#include "platform/platform.h"
#include "setup/setup_settings.h"
#include "run/run_state.h"

namespace hx::install {

// The wizard's controls as values, so that the engine runs without windows
// (natively on fakes, under Wine, from the command line).
struct InstallChoices {
  std::string destination;              // the destination edit box as entered
  std::vector<bool> productsChecked;    // the product list of a set, in settings order
  int checkedEnvironments = 0;          // checked items of the environment list
  bool installIntoIDE = true;           // "Install package(s) into IDE"
  std::vector<std::string> agreementLines;  // the agreement text as shown
  // The older releases of the product line stay installed (/KEEPPREVIOUS).
  bool keepPrevious = false;
  // The user chose to replace a newer release with this one (the wizard).
  bool replaceNewer = false;
};

struct InstallContext {
  platform::Platform& platform;
  run::RunState& state;  // the settings as read (element 0 run-wide) and what the run decided
  std::function<void(const std::string&)> writeTrace;  // may be empty
  std::string setupFolder;   // the folder setup runs from, with a trailing backslash
  InstallChoices choices;
  setup::TSetupSettings Settings;  // a copy of the product being installed
  // The last confirmation of the destination page, taken back when the page
  // is confirmed again.
  std::optional<ConfirmedDestination> confirmed{};

  void trace(const std::string& text) const {
    if (writeTrace) writeTrace(text);
  }
  // Run-wide values live in element 0.
  setup::TSetupSettings& runSettings() { return state.SetupSettings.at(0); }
};

// What the run wrote over, kept until it ends; none before the destination
// is confirmed.
inline uninstlog::RunBackup* RunBackupOf(InstallContext& context) {
  return context.confirmed && context.confirmed->backup ? &*context.confirmed->backup : nullptr;
}

}  // namespace hx::install
