/*
 * Checks the two registry lookups behind the environment list, which use different hives.
 * IsIDEInstalled looks for a release's key under HKEY_CURRENT_USER, below the makers that count
 * for that release; GetIDERootDir reads RootDir under HKEY_LOCAL_MACHINE from the first maker key
 * that opens. Neither lets a registry failure out: the first answers false and the second gives an
 * empty string. Each case builds its own fake registry, so keys do not carry over.
 */
#include "setup/ide_detection.h"

#include <gtest/gtest.h>

#include "fakes.h"
#include "setup/ide_catalogue.h"

namespace hx::setup {
namespace {

using platform::RootKey;

TEST(IsIDEInstalled, LooksUnderTheMakerKeysOfTheCurrentUser) {
  struct Row {
    const char* what;
    std::vector<std::string> keys;  // present below HKEY_CURRENT_USER
    const char* registryKey;
    bool installed;
  };
  // The key passed in is the catalogue's, with a trailing backslash, while the keys present are
  // written without one. The 2007 release, BDS\5.0, is the exception among the makers: it is found
  // through Borland's BDS\4.0, and a BDS\5.0 key under CodeGear or Embarcadero does not count.
  const Row rows[] = {
      {"Borland key", {"Software\\Borland\\Delphi\\7.0"}, "Delphi\\7.0\\", true},
      {"nothing", {}, "Delphi\\7.0\\", false},
      {"other version only", {"Software\\Borland\\Delphi\\6.0"}, "Delphi\\7.0\\", false},
      {"Borland key in other letter case", {"SOFTWARE\\borland\\delphi\\7.0"}, "Delphi\\7.0\\", true},
      {"2007 through the 2006 key", {"Software\\Borland\\BDS\\4.0"}, "BDS\\5.0\\", true},
      {"2007 not under CodeGear", {"Software\\CodeGear\\BDS\\5.0"}, "BDS\\5.0\\", false},
      {"2007 not under Embarcadero", {"Software\\Embarcadero\\BDS\\5.0"}, "BDS\\5.0\\", false},
      {"2009 under CodeGear", {"Software\\CodeGear\\BDS\\6.0"}, "BDS\\6.0\\", true},
      {"2010 under CodeGear", {"Software\\CodeGear\\BDS\\7.0"}, "BDS\\7.0\\", true},
      {"2010 not under Embarcadero", {"Software\\Embarcadero\\BDS\\7.0"}, "BDS\\7.0\\", false},
      {"12 under Embarcadero", {"Software\\Embarcadero\\BDS\\23.0"}, "BDS\\23.0\\", true},
      {"12 not under CodeGear", {"Software\\CodeGear\\BDS\\23.0"}, "BDS\\23.0\\", false},
      {"13 under Embarcadero", {"Software\\Embarcadero\\BDS\\37.0"}, "BDS\\37.0\\", true},
      {"Tokyo's key is not Rio's", {"Software\\Embarcadero\\BDS\\19.0"}, "BDS\\20.0\\", false},
      {"2005 under Borland", {"Software\\Borland\\BDS\\3.0"}, "BDS\\3.0\\", true},
  };
  for (const auto& row : rows) {
    fakes::FakeRegistry registry;
    for (const auto& key : row.keys) registry.openKey(RootKey::CurrentUser, key, true);
    EXPECT_EQ(IsIDEInstalled(registry, row.registryKey), row.installed) << row.what;
  }
}

// A key for all users does not show that this user has the IDE, so the local machine is not
// consulted.
TEST(IsIDEInstalled, OnlyTheCurrentUserCounts) {
  fakes::FakeRegistry registry;
  registry.openKey(RootKey::LocalMachine, "Software\\Borland\\Delphi\\7.0", true);
  EXPECT_FALSE(IsIDEInstalled(registry, "Delphi\\7.0\\"));
}

TEST(IsIDEInstalled, ARegistryFailureCountsAsNotInstalled) {
  fakes::FakeRegistry registry;
  registry.openKey(RootKey::CurrentUser, "Software\\Borland\\Delphi\\7.0", true);
  // The key is present, so without this fault the answer would be true; the false below comes from
  // the failure alone.
  registry.faults.failAlways("openKeyReadOnly");
  EXPECT_FALSE(IsIDEInstalled(registry, "Delphi\\7.0\\"));
}

TEST(GetIDERootDir, ReadsRootDirFromTheFirstMakerKeyThatOpens) {
  struct Value {
    // "-" creates the key without a RootDir value, which is a different case from having no key at
    // all.
    std::string key, rootDir;  // below HKEY_LOCAL_MACHINE; rootDir "-" for no value
  };
  struct Row {
    const char* what;
    std::vector<Value> values;
    int row;
    const char* rootDir;
  };
  // The first key that opens decides, even when it holds no value: with an empty Borland key for
  // BDS\5.0, the CodeGear folder is not tried and the result is empty. One trailing backslash is
  // removed and no more, so "C:\D7\\" becomes "C:\D7\".
  const Row rows[] = {
      {"trailing backslash removed", {{"Software\\Borland\\Delphi\\7.0", "C:\\Program Files\\Borland\\Delphi7\\"}}, 6,
       "C:\\Program Files\\Borland\\Delphi7"},
      {"only one backslash removed", {{"Software\\Borland\\Delphi\\7.0", "C:\\D7\\\\"}}, 6, "C:\\D7\\"},
      {"Embarcadero", {{"Software\\Embarcadero\\BDS\\23.0", "C:\\RS12"}}, 26, "C:\\RS12"},
      {"13 Florence", {{"Software\\Embarcadero\\BDS\\37.0", "C:\\RS13\\"}}, 27, "C:\\RS13"},
      {"11 Alexandria's key is not 12 Athens'", {{"Software\\Embarcadero\\BDS\\22.0", "C:\\RS11"}}, 26, ""},
      {"CodeGear", {{"Software\\CodeGear\\BDS\\6.0", "C:\\D2009\\"}}, 10, "C:\\D2009"},
      {"Borland key without value ends the search",
       {{"Software\\Borland\\BDS\\5.0", "-"}, {"Software\\CodeGear\\BDS\\5.0", "C:\\D2007"}}, 9, ""},
      {"Borland before Embarcadero",
       {{"Software\\Borland\\BDS\\23.0", "C:\\B"}, {"Software\\Embarcadero\\BDS\\23.0", "C:\\E"}}, 26, "C:\\B"},
      {"no key", {}, 6, ""},
      {"current user does not count", {}, 6, ""},
  };
  for (const auto& row : rows) {
    fakes::FakeRegistry registry;
    // Planted for every row as a decoy. If the lookup read the current user, the rows for Delphi 7
    // that expect an empty string would get C:\User.
    registry.openKey(RootKey::CurrentUser, "Software\\Borland\\Delphi\\7.0", true);
    registry.writeString(RootKey::CurrentUser, "Software\\Borland\\Delphi\\7.0", "RootDir", "C:\\User");
    for (const auto& v : row.values) {
      registry.openKey(RootKey::LocalMachine, v.key, true);
      if (v.rootDir != "-") registry.writeString(RootKey::LocalMachine, v.key, "RootDir", v.rootDir);
    }
    TSetupSettings set;
    // The lookup is given a row number, so the settings must hold the catalogue's registry keys
    // before it is called.
    FillCatalogue(set.TargetIDEs);
    EXPECT_EQ(GetIDERootDir(registry, set, row.row), row.rootDir) << row.what;
  }
}

TEST(GetIDERootDir, ARegistryFailureGivesAnEmptyRootDir) {
  fakes::FakeRegistry registry;
  registry.openKey(RootKey::LocalMachine, "Software\\Borland\\Delphi\\7.0", true);
  // A number where a string is expected makes the read fail although the key opens.
  registry.setDword(RootKey::LocalMachine, "Software\\Borland\\Delphi\\7.0", "RootDir", 7);
  TSetupSettings set;
  FillCatalogue(set.TargetIDEs);
  EXPECT_EQ(GetIDERootDir(registry, set, 6), "");
}

}  // namespace
}  // namespace hx::setup
