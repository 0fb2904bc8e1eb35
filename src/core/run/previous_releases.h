// The releases of the same product line already installed, as their
// Add/Remove Programs entries say: found before the first page, so that the
// wizard can announce them and the run can remove them first.
#pragma once

#include <string>
#include <vector>

#include "platform/registry.h"

namespace hx::run {

// Where Add/Remove Programs lists the installed programs (the 32-bit view,
// the one setup writes its entry in).
inline constexpr const char* kUninstallEntries = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// One installed entry of the line.
struct InstalledRelease {
  std::string key;  // the entry's key name below kUninstallEntries
  std::string DisplayName;
  std::string DisplayVersion;
  std::string InstallLocation;
  std::string QuietUninstallString;
};

struct PreviousReleases {
  std::vector<InstalledRelease> older;  // removed first, unless the run keeps them
  std::vector<InstalledRelease> newer;  // nothing is changed, unless the user replaces them
};

// How two DisplayVersion texts compare, number by number from the left
// ("3.10" is newer than "3.9"; "3.1" and "3.1.0" are the same; a part's
// letters after its digits count as nothing): below 0 when `a` is older.
int CompareVersions(const std::string& a, const std::string& b);

// The entries whose UpgradeCode is `upgradeCode` (letter case aside) and
// whose DisplayVersion is not `version`, sorted oldest first. Nothing
// without a code. An entry that cannot be read counts as another
// program's.
PreviousReleases FindPreviousReleases(platform::RegistryBackend& registry, const std::string& upgradeCode,
                                      const std::string& version);

// The release as the user knows it: its DisplayName, with its version
// after it unless the name already holds it ("Zeta Grid 3.1").
std::string ReleaseName(const InstalledRelease& release);

// "Zeta Grid 3.1 is installed and will be removed first.", for one release
// or several.
std::string RemovedFirstText(const std::vector<InstalledRelease>& releases);

}  // namespace hx::run
