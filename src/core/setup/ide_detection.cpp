/*
 * Answers from the registry whether an environment is installed, where its root folder is and
 * whether it has a 64-bit package list. Presence is judged by keys of the current user, the root
 * folder by a value under the local machine. Exceptions are caught in the functions that read the
 * registry and turn into "not found", so a failed lookup does not stop setup.
 */
#include "setup/ide_detection.h"

#include "setup/ide_catalogue.h"

namespace hx::setup {
namespace {

using platform::RegistryAccess;
using platform::RootKey;

constexpr const char* kMakerKeys[] = {kBorlandRoot, kCodeGearRoot, kEmbarcaderoRoot};

}  // namespace

std::vector<std::string> InstalledKeys(const std::string& registryKey) {
  std::vector<std::string> keys = {kBorlandRoot + registryKey};
  // The 2007 release keeps its per-user settings with the 2006 one.
  if (registryKey == "BDS\\5.0\\")
    keys.push_back(std::string(kBorlandRoot) + "BDS\\4.0");
  else if (registryKey == "BDS\\6.0\\" || registryKey == "BDS\\7.0\\")
    keys.push_back(kCodeGearRoot + registryKey);
  else
    keys.push_back(kEmbarcaderoRoot + registryKey);
  return keys;
}

std::optional<std::string> FoundInstalledKey(platform::RegistryBackend& registry, const std::string& registryKey) {
  try {
    RegistryAccess access(registry, RootKey::CurrentUser);
    for (const auto& key : InstalledKeys(registryKey))
      if (access.openKeyReadOnly(key)) return key;
  } catch (...) {
  }
  return std::nullopt;
}

bool IsIDEInstalled(platform::RegistryBackend& registry, const std::string& registryKey) {
  return FoundInstalledKey(registry, registryKey).has_value();
}

std::string GetIDERootDir(platform::RegistryBackend& registry, const TSetupSettings& element0, int row) {
  try {
    RegistryAccess access(registry, RootKey::LocalMachine);
    const std::string& key = element0.TargetIDEs.at(static_cast<std::size_t>(row)).RegistryKey;
    for (const char* maker : kMakerKeys) {
      // The first maker key that opens decides. If its RootDir is empty, the later makers are not
      // tried.
      if (!access.openKeyReadOnly(maker + key)) continue;
      std::string rootDir = access.readString("RootDir");
      if (!rootDir.empty() && rootDir.back() == '\\') rootDir.pop_back();
      return rootDir;
    }
    return {};
  } catch (...) {
    return {};
  }
}

bool HasIDE64PackageList(platform::RegistryBackend& registry, int row) {
  try {
    RegistryAccess access(registry, RootKey::CurrentUser);
    const std::string& key = IDECatalogue().at(static_cast<std::size_t>(row)).RegistryKey;
    // Only the row's own maker is looked at: row 26 gives \Software\Embarcadero\BDS\23.0\Known
    // Packages x64.
    return access.openKeyReadOnly(MakerRoot(row) + key + "Known Packages x64");
  } catch (...) {
    return false;
  }
}

}  // namespace hx::setup
