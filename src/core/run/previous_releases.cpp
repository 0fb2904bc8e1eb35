/*
 * Reads the machine's uninstall entries, keeps those carrying the given upgrade code and splits
 * them by version into older and newer ones. Values are read through readOrEmpty, so an unreadable
 * one becomes an empty text instead of ending the search. CompareVersions both picks the list and
 * orders it; the text functions at the end turn such a list into a sentence for the user.
 */
#include "run/previous_releases.h"

#include <algorithm>

#include "platform/error.h"
#include "util/best_effort.h"
#include "util/text.h"

namespace hx::run {
namespace {

using platform::RootKey;

// The leading digits of each dot-separated part; a part without any is 0.
std::vector<unsigned long> versionNumbers(const std::string& version) {
  std::vector<unsigned long> numbers;
  for (const auto& part : text::split(version, '.')) {
    unsigned long number = 0;
    // The bound on number stops the loop before a digit could overflow: 12345678901 becomes
    // 123456789, which fits a 32-bit unsigned long.
    for (std::size_t i = 0; i < part.size() && part[i] >= '0' && part[i] <= '9' && number < 100000000ul; ++i)
      number = number * 10 + static_cast<unsigned long>(part[i] - '0');
    numbers.push_back(number);
  }
  return numbers;
}

std::string readOrEmpty(platform::RegistryBackend& registry, const std::string& key, const char* name) {
  try {
    return registry.readString(RootKey::LocalMachine, key, name).value_or("");
  } catch (const PlatformError&) {
    return {};
  }
}

}  // namespace

int CompareVersions(const std::string& a, const std::string& b) {
  const auto left = versionNumbers(a), right = versionNumbers(b);
  for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
    // The shorter version is padded with zeros: "3.1" against "3.1.2" compares 0 with 2 at the
    // third number and gives -1.
    const unsigned long x = i < left.size() ? left[i] : 0, y = i < right.size() ? right[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

PreviousReleases FindPreviousReleases(platform::RegistryBackend& registry, const std::string& upgradeCode,
                                      const std::string& version) {
  PreviousReleases found;
  // An empty code has to leave here: readOrEmpty gives an empty text for an entry without
  // UpgradeCode, so each such entry would match below.
  if (upgradeCode.empty()) return found;
  std::vector<std::string> names;
  BestEffort([&] { names = registry.subKeyNames(RootKey::LocalMachine, kUninstallEntries); });
  for (const auto& name : names) {
    const std::string key = std::string(kUninstallEntries) + "\\" + name;
    if (!text::equalsNoCase(readOrEmpty(registry, key, "UpgradeCode"), upgradeCode)) continue;
    InstalledRelease release{name, readOrEmpty(registry, key, "DisplayName"),
                             readOrEmpty(registry, key, "DisplayVersion"),
                             readOrEmpty(registry, key, "InstallLocation"),
                             readOrEmpty(registry, key, "QuietUninstallString")};
    if (release.DisplayName.empty()) release.DisplayName = name;
    const int order = CompareVersions(release.DisplayVersion, version);
    // Equal versions give 0 and go into neither list. The two tests exclude each other, so release
    // is moved from at most once.
    if (order < 0) found.older.push_back(std::move(release));
    if (order > 0) found.newer.push_back(std::move(release));
  }
  const auto oldestFirst = [](const InstalledRelease& a, const InstalledRelease& b) {
    return CompareVersions(a.DisplayVersion, b.DisplayVersion) < 0;
  };
  // proposeDestination walks older from the back to find the newest release and so relies on this
  // order.
  std::stable_sort(found.older.begin(), found.older.end(), oldestFirst);
  std::stable_sort(found.newer.begin(), found.newer.end(), oldestFirst);
  return found;
}

std::string ReleaseName(const InstalledRelease& release) {
  if (release.DisplayVersion.empty() || text::containsNoCase(release.DisplayName, release.DisplayVersion))
    return release.DisplayName;
  return release.DisplayName + " " + release.DisplayVersion;
}

std::string RemovedFirstText(const std::vector<InstalledRelease>& releases) {
  std::string names;
  for (std::size_t i = 0; i < releases.size(); ++i) {
    // Three names become "A, B and C".
    if (i > 0) names += i + 1 == releases.size() ? " and " : ", ";
    names += ReleaseName(releases[i]);
  }
  return names + (releases.size() == 1 ? " is" : " are") + " installed and will be removed first.";
}

}  // namespace hx::run
