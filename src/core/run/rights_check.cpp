#include "run/rights_check.h"

#include "util/best_effort.h"
#include "util/text.h"

namespace hx::run {
namespace {

using platform::RootKey;

constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

bool NeedsSystemFolder(const RunState& state) {
  for (const auto& settings : state.SetupSettings)
    for (const auto& ide : settings.TargetIDEs)
      if (!ide.RunTimePackageFileName.empty() || !ide.RunTimePackageFileName64.empty()) return true;
  return false;
}

// Opened for writing, the deepest of the keys on the way that is there: a
// standard user may read every one of them and write none.
bool CanWriteMachineKey(platform::RegistryBackend& registry) {
  for (const char* key : {kUninstallKey, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "SOFTWARE"})
    if (registry.keyExists(RootKey::LocalMachine, key)) return registry.openKey(RootKey::LocalMachine, key, false);
  return true;  // a registry without them has nothing to refuse
}

// A folder of this program's own made and removed again: nothing stays.
bool CanWriteFolder(platform::Platform& platform, const std::string& folder) {
  for (int n = 0; n < 10; ++n) {
    const std::string probe = text::withTrailingBackslash(folder) + "HxSetupRightsCheck." + std::to_string(n);
    if (platform.files.folderExists(probe) || platform.files.fileExists(probe)) continue;
    bool made = false;
    BestEffort([&] { made = platform.files.createNewFolder(probe); });
    if (made) BestEffort([&] { platform.files.removeFolder(probe); });
    return made;
  }
  return true;  // ten of them there: no telling, the copy itself will tell
}

}  // namespace

std::optional<std::string> UnwritablePlace(platform::Platform& platform, const RunState& state) {
  if (!CanWriteMachineKey(platform.registry)) return std::string("HKEY_LOCAL_MACHINE\\") + kUninstallKey;
  if (NeedsSystemFolder(state)) {
    std::string system;
    BestEffort([&] { system = platform.system.systemFolder(); });
    if (!system.empty() && platform.files.folderExists(system) && !CanWriteFolder(platform, system))
      return text::withoutTrailingBackslash(system);
  }
  return std::nullopt;
}

void CheckRights(platform::Platform& platform, const RunState& state) {
  if (const auto place = UnwritablePlace(platform, state))
    throw MissingRights("Setup cannot write to " + *place + ". Installing " + state.SetupSettings.at(0).ProductName +
                        " needs the rights of an administrator: start setup again with \"Run as administrator\".");
}

}  // namespace hx::run
