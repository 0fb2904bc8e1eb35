// Finding the installed releases of a product line in Add/Remove Programs,
// and how they are named and ordered.
#include "run/previous_releases.h"

#include <gtest/gtest.h>

#include "fakes.h"

namespace hx::run {
namespace {

using platform::RootKey;

// The result is -1, 0 or 1. Numbers are compared as numbers, so 3.10 is above 3.9 and 3.01 equals
// 3.1. Missing numbers count as 0, which makes 3.1 equal to 3.1.0, and text behind a number is
// ignored. The first number of 99999999999.1 does not fit 32 bits, yet it must still tie, so that
// the second number decides.
TEST(CompareVersions, NumberByNumberFromTheLeft) {
  struct Row {
    const char* a;
    const char* b;
    int order;
  };
  const Row rows[] = {
      {"3.1", "3.2", -1},   {"3.2", "3.1", 1},    {"3.10", "3.9", 1},  {"3.1", "3.1.0", 0},
      {"3.1.1", "3.1", 1},  {"10.0", "9.9", 1},   {"3.01", "3.1", 0},  {"3.1 beta", "3.1", 0},
      {"", "1.0", -1},      {"", "", 0},          {"2", "2.0.0.1", -1}, {"99999999999.1", "99999999999.2", -1},
  };
  for (const auto& row : rows) EXPECT_EQ(CompareVersions(row.a, row.b), row.order) << row.a << " vs " << row.b;
}

// Builds Add/Remove Programs entries in a fake registry. The key passed to add is a subkey of
// kUninstallEntries under LocalMachine, where FindPreviousReleases looks for them.
struct Entries {
  fakes::FakeRegistry registry;
  void add(const std::string& key, const std::vector<std::pair<std::string, std::string>>& values) {
    const std::string path = std::string(kUninstallEntries) + "\\" + key;
    registry.openKey(RootKey::LocalMachine, path, true);
    for (const auto& [name, value] : values) registry.writeString(RootKey::LocalMachine, path, name, value);
  }
};

// Joins key and version, so that one comparison checks which releases were found and in which
// order.
std::vector<std::string> Keys(const std::vector<InstalledRelease>& releases) {
  std::vector<std::string> keys;
  for (const auto& release : releases) keys.push_back(release.key + " " + release.DisplayVersion);
  return keys;
}

// Seen from 3.2, releases 2.9 and 3.1 are older and 3.10 is newer, while 3.2 itself is in neither
// list. The entries are added out of order to show the sorting, and "zetagrid" matches "ZetaGrid"
// because case does not count.
TEST(FindPreviousReleases, TheLinesOtherReleasesOldestFirst) {
  Entries e;
  e.add("Zeta Grid 3.1", {{"DisplayName", "Zeta Grid 3.1"}, {"DisplayVersion", "3.1"}, {"UpgradeCode", "ZetaGrid"},
                          {"InstallLocation", "C:\\Zeta31"}, {"QuietUninstallString", "\"C:\\Zeta31\\uninstall.exe\" /VERYSILENT"}});
  e.add("Zeta Grid 2.9", {{"DisplayName", "Zeta Grid 2.9"}, {"DisplayVersion", "2.9"}, {"UpgradeCode", "zetagrid"}});
  e.add("Zeta Grid 3.10", {{"DisplayName", "Zeta Grid 3.10"}, {"DisplayVersion", "3.10"}, {"UpgradeCode", "ZetaGrid"}});
  e.add("Zeta Grid 3.2", {{"DisplayName", "Zeta Grid 3.2"}, {"DisplayVersion", "3.2"}, {"UpgradeCode", "ZetaGrid"}});
  e.add("Zeta Charts 1.0", {{"DisplayName", "Zeta Charts"}, {"DisplayVersion", "1.0"}, {"UpgradeCode", "ZetaCharts"}});
  e.add("Other", {{"DisplayName", "Other"}, {"DisplayVersion", "1.0"}});
  // A value of another type is unreadable: another program's entry.
  e.add("Odd", {{"DisplayVersion", "1.0"}});
  e.registry.setDword(RootKey::LocalMachine, std::string(kUninstallEntries) + "\\Odd", "UpgradeCode", 1);

  const auto found = FindPreviousReleases(e.registry, "ZetaGrid", "3.2");
  EXPECT_EQ(Keys(found.older), (std::vector<std::string>{"Zeta Grid 2.9 2.9", "Zeta Grid 3.1 3.1"}));
  EXPECT_EQ(Keys(found.newer), std::vector<std::string>{"Zeta Grid 3.10 3.10"});
  // The older list runs from oldest to newest, so its last element is 3.1, the one entry given a
  // folder and an uninstall command.
  const InstalledRelease& r31 = found.older.back();
  EXPECT_EQ(r31.DisplayName, "Zeta Grid 3.1");
  EXPECT_EQ(r31.InstallLocation, "C:\\Zeta31");
  EXPECT_EQ(r31.QuietUninstallString, "\"C:\\Zeta31\\uninstall.exe\" /VERYSILENT");

  // The entry "Other" has no UpgradeCode, and an empty code must not be taken to match it.
  EXPECT_TRUE(FindPreviousReleases(e.registry, "", "3.2").older.empty()) << "no code, no line";
  EXPECT_TRUE(FindPreviousReleases(e.registry, "Nobody", "3.2").older.empty());
}

// A missing uninstall key gives two empty lists, not an error.
TEST(FindPreviousReleases, NoUninstallKeyNoRelease) {
  fakes::FakeRegistry registry;
  const auto found = FindPreviousReleases(registry, "ZetaGrid", "3.2");
  EXPECT_TRUE(found.older.empty());
  EXPECT_TRUE(found.newer.empty());
}

// ReleaseName adds the version only where the display name does not hold it yet. The sentence
// takes "is" for one release and "are" for more, with commas between the names and "and" before
// the last.
TEST(RemovedFirstText, NamesEachReleaseWithItsVersion) {
  const InstalledRelease named{"k", "Zeta Grid 3.1", "3.1", "", ""};
  const InstalledRelease bare{"k", "Halvex Controls", "1.0", "", ""};
  const InstalledRelease third{"k", "Zeta Grid", "2.9", "", ""};
  EXPECT_EQ(ReleaseName(named), "Zeta Grid 3.1");
  EXPECT_EQ(ReleaseName(bare), "Halvex Controls 1.0");
  EXPECT_EQ(RemovedFirstText({named}), "Zeta Grid 3.1 is installed and will be removed first.");
  EXPECT_EQ(RemovedFirstText({third, named}), "Zeta Grid 2.9 and Zeta Grid 3.1 are installed and will be removed first.");
  EXPECT_EQ(RemovedFirstText({third, bare, named}),
            "Zeta Grid 2.9, Halvex Controls 1.0 and Zeta Grid 3.1 are installed and will be removed first.");
}

}  // namespace
}  // namespace hx::run
