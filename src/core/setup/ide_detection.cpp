#include "setup/ide_detection.h"

namespace hx::setup {
namespace {

using platform::RegistryAccess;
using platform::RootKey;

constexpr const char* kMakerKeys[] = {"\\Software\\Borland\\", "\\Software\\CodeGear\\", "\\Software\\Embarcadero\\"};

}  // namespace

bool IsIDEInstalled(platform::RegistryBackend& registry, const std::string& registryKey) {
  try {
    RegistryAccess access(registry, RootKey::CurrentUser);
    if (access.openKeyReadOnly("\\Software\\Borland\\" + registryKey)) return true;
    // The 2007 release keeps its per-user settings with the 2006 one.
    if (registryKey == "BDS\\5.0\\") return access.openKeyReadOnly("\\Software\\Borland\\BDS\\4.0");
    if (registryKey == "BDS\\6.0\\" || registryKey == "BDS\\7.0\\")
      return access.openKeyReadOnly("\\Software\\CodeGear\\" + registryKey);
    return access.openKeyReadOnly("\\Software\\Embarcadero\\" + registryKey);
  } catch (...) {
    return false;
  }
}

std::string GetIDERootDir(platform::RegistryBackend& registry, const TSetupSettings& element0, int row) {
  try {
    RegistryAccess access(registry, RootKey::LocalMachine);
    const std::string& key = element0.TargetIDEs.at(static_cast<std::size_t>(row)).RegistryKey;
    for (const char* maker : kMakerKeys) {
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

}  // namespace hx::setup
