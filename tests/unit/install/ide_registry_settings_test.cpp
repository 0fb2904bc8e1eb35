/*
 * Runs IDERegistrySettings against a fake registry and checks what it leaves behind in registry
 * values, uninstall log entries and trace lines. A test seeds keys below HKEY_CURRENT_USER, calls
 * the function with a row number of the IDE catalogue and reads the result back from the same
 * fake. Seeding has to come first, because the settings edit keys that exist and create none, so a
 * forgotten key shows up as an edit that did not happen. Tables of cases feed the parameterized
 * suites, and single tests cover repeated runs, traces and failures. The expected folders are
 * built from the fixture's destination C:\P, the folder Lib and the IDE's name.
 */
#include "install/ide_registry_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "ide_fixture.h"
#include "platform/error.h"

namespace hx::install {
namespace {

using platform::RootKey;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// GoogleTest builds a new object for each test, so registry, log, settings and traces start afresh
// and no test sees the edits of another. IdeFixture brings the context, the state and the fakes
// that the tests use by name.
class RegistrySettingsTest : public ::testing::Test, public IdeFixture {
 protected:
  // The log has to be open before a test body runs, since IDERegistrySettings throws when it has
  // something to change and no log writer to record it with.
  RegistrySettingsTest() { openLog(); }

  // Opens the key with the create flag before writing, so a test can seed a value without making
  // its key first. An existing value is replaced, which some tests use between two runs to play
  // the user's own edit.
  void put(const std::string& key, const std::string& name, const std::string& value) {
    fake.registry.openKey(RootKey::CurrentUser, key, true);
    fake.registry.writeString(RootKey::CurrentUser, key, name, value);
  }
  // Leaves a key that holds no values. That differs from seeding an empty text: a missing value is
  // recorded as missing in the log, an empty one is not.
  void makeKey(const std::string& key) { fake.registry.openKey(RootKey::CurrentUser, key, true); }
  // Gives nullopt for a missing value and an empty string for a value without text. The tests rely
  // on that difference, for example to show that an entry was deleted and not merely emptied.
  std::optional<std::string> get(const std::string& key, const std::string& name) {
    return fake.registry.readString(RootKey::CurrentUser, key, name);
  }
  // Reduces the registry dump to its keys. Value lines put the value name in brackets after the
  // key, so a line containing a backslash followed by "[" is taken as a value and dropped.
  std::vector<std::string> keys() {
    std::vector<std::string> out;
    // The filter looks at the text alone, so a key whose own name began with a bracket would be
    // dropped as well.
    for (auto& line : fake.registry.dump())
      if (line.find("\\[") == std::string::npos) out.push_back(line);
    return out;
  }

  // An environment area with every key the settings touch, as an IDE of the
  // newest generation leaves it.
  void prepareArea(const std::string& area) {
    // Library and Library\Win32 are both expected to receive the 32-bit folder, while
    // Library\Win64 receives the x64 folder below it.
    put(area + "Library", "Search Path", "$(BDS)\\lib");
    put(area + "Library\\Win32", "Search Path", "$(BDS)\\lib");
    put(area + "Library\\Win64", "Search Path", "$(BDS)\\lib\\win64");
    // Starts at 0 so that a run which sets the flag is visible as a change to 1; a flag that is
    // already 1 is not written again.
    put(area + "Globals", "ForceEnvOptionsUpdate", "0");
    // Five names here, with both BrowsingPath and "Browsing Path", but four in the Win64 key
    // below. The fifth is left out there so that a test can show it is not brought into being.
    for (const char* name : {"SearchPath", "LibraryPath", "IncludePath", "BrowsingPath", "Browsing Path"})
      put(area + "C++\\Paths", name, "$(BDS)\\include");
    for (const char* name : {"SearchPath", "LibraryPath", "IncludePath", "BrowsingPath"})
      put(area + "C++\\Paths\\Win64", name, "$(BDS)\\include\\win64");
    // The key stays empty, so a package that gets registered is a new entry and is logged as
    // missing before.
    makeKey(area + "Known Packages");
    // The component is named "tb" in small letters while the page holds TB, so a removal also
    // proves that letter case does not count: TA;TB;TC; becomes TA;TC;.
    put(area + "Palette", "Samples", "TA;TB;TC;");
    context.Settings.RemoveFromPalette = true;
    context.Settings.PalettePage = "Samples";
    context.Settings.ComponentName = "tb";
  }
};

// ---------------------------------------------------------------------------
// Every environment: where each keeps its area, which of them have the
// 64-bit branch (Win64 paths, package, palette) and the update flag that
// command-line builds need (every environment from 2007 on).

struct RowCase {
  // Index into the IDE catalogue and the argument given to IDERegistrySettings; it also forms the
  // test's name, so it has to be unique in the table.
  int row;
  // Ends with a backslash, so key names are appended to it directly.
  const char* area;  // below HKEY_CURRENT_USER
  // Doubles as the folder name below C:\P\Lib. The paths are compared letter for letter, so it has
  // to match the name in the catalogue exactly.
  const char* ideName;
  // Chooses which half of the first test's checks applies: true from row 13 on.
  bool win64;
  // Kept apart from win64 because the two do not coincide: rows 9 to 12 get the update flag but
  // have no 64-bit branch.
  bool forceUpdate;
};

// The key numbers cannot be worked out from the row: row 16 has 12.0, row 17 has 14.0, and row 27
// jumps from 23.0 to 37.0. The maker's part changes as well, at row 10 and again at row 12, so
// each area is written out in full.
const RowCase kRows[] = {
    {0, "Software\\Borland\\C++Builder\\4.0\\", "C++ Builder 4", false, false},
    {1, "Software\\Borland\\C++Builder\\5.0\\", "C++ Builder 5", false, false},
    {2, "Software\\Borland\\C++Builder\\6.0\\", "C++ Builder 6", false, false},
    {3, "Software\\Borland\\Delphi\\4.0\\", "Delphi 4", false, false},
    {4, "Software\\Borland\\Delphi\\5.0\\", "Delphi 5", false, false},
    {5, "Software\\Borland\\Delphi\\6.0\\", "Delphi 6", false, false},
    {6, "Software\\Borland\\Delphi\\7.0\\", "Delphi 7", false, false},
    {7, "Software\\Borland\\BDS\\3.0\\", "Delphi 2005", false, false},
    {8, "Software\\Borland\\BDS\\4.0\\", "Delphi and C++ Builder 2006", false, false},
    {9, "Software\\Borland\\BDS\\5.0\\", "Delphi and C++ Builder 2007 for Win32", false, true},
    {10, "Software\\CodeGear\\BDS\\6.0\\", "Delphi and C++ Builder 2009 for Win32", false, true},
    {11, "Software\\CodeGear\\BDS\\7.0\\", "Delphi and C++ Builder 2010 for Win32", false, true},
    {12, "Software\\Embarcadero\\BDS\\8.0\\", "Delphi and C++ Builder XE for Win32", false, true},
    {13, "Software\\Embarcadero\\BDS\\9.0\\", "Delphi and C++ Builder XE2 for Win32 and Win64", true, true},
    {14, "Software\\Embarcadero\\BDS\\10.0\\", "Delphi and C++ Builder XE3 for Win32 and Win64", true, true},
    {15, "Software\\Embarcadero\\BDS\\11.0\\", "Delphi and C++ Builder XE4 for Win32 and Win64", true, true},
    {16, "Software\\Embarcadero\\BDS\\12.0\\", "Delphi and C++ Builder XE5 for Win32 and Win64", true, true},
    {17, "Software\\Embarcadero\\BDS\\14.0\\", "Delphi and C++ Builder XE6 for Win32 and Win64", true, true},
    {18, "Software\\Embarcadero\\BDS\\15.0\\", "Delphi and C++ Builder XE7 for Win32 and Win64", true, true},
    {19, "Software\\Embarcadero\\BDS\\16.0\\", "Delphi and C++ Builder XE8 for Win32 and Win64", true, true},
    {20, "Software\\Embarcadero\\BDS\\17.0\\", "RAD Studio 10 Seattle for Win32 and Win64", true, true},
    {21, "Software\\Embarcadero\\BDS\\18.0\\", "RAD Studio 10.1 Berlin for Win32 and Win64", true, true},
    {22, "Software\\Embarcadero\\BDS\\19.0\\", "RAD Studio 10.2 Tokyo for Win32 and Win64", true, true},
    {23, "Software\\Embarcadero\\BDS\\20.0\\", "RAD Studio 10.3 Rio for Win32 and Win64", true, true},
    {24, "Software\\Embarcadero\\BDS\\21.0\\", "RAD Studio 10.4 Sydney for Win32 and Win64", true, true},
    {25, "Software\\Embarcadero\\BDS\\22.0\\", "RAD Studio 11 Alexandria for Win32 and Win64", true, true},
    {26, "Software\\Embarcadero\\BDS\\23.0\\", "RAD Studio 12 Athens for Win32 and Win64", true, true},
    {27, "Software\\Embarcadero\\BDS\\37.0\\", "RAD Studio 13 Florence for Win32 and Win64", true, true},
};

// Joins the registry fixture to a row of the table, which makes every row a test of its own with
// its own empty registry.
class EveryEnvironment : public RegistrySettingsTest, public ::testing::WithParamInterface<RowCase> {};

// Every row gets the complete area, including the Win64 keys that an older IDE would not have. An
// unchanged Win64 value in rows 0 to 12 therefore shows that the row decides, and not the lack of
// a key.
TEST_P(EveryEnvironment, ExtendsItsOwnAreaAndRegistersThePackageOnlyInThe64BitBranch) {
  const RowCase& c = GetParam();
  const std::string area = c.area;
  prepareArea(area);
  // The entry bears the full path of the package that is about to be registered. Rows with the
  // 64-bit branch have to take it out of the disabled list; the others have to leave it.
  put(area + "Disabled Packages", std::string("C:\\P\\Lib\\") + c.ideName + "\\MyLibD.bpl", "My Lib Package");
  // Taken after all the seeding, as the keys made by put would otherwise count as keys created by
  // the call. Only key names are kept, so the changed values do not disturb the comparison.
  const auto keysBefore = keys();

  IDERegistrySettings(context, c.row);

  // For row 6 this gives C:\P\Lib\Delphi 7 and the package C:\P\Lib\Delphi 7\MyLibD.bpl.
  const std::string lib = std::string("C:\\P\\Lib\\") + c.ideName;
  const std::string package = lib + "\\MyLibD.bpl";
  // The new folder goes in front of the old text with a semicolon between them, so the product's
  // units are found before those of the IDE.
  EXPECT_EQ(get(area + "Library", "Search Path"), lib + ";$(BDS)\\lib");
  EXPECT_EQ(get(area + "Library\\Win32", "Search Path"), lib + ";$(BDS)\\lib");
  for (const char* name : {"SearchPath", "LibraryPath", "IncludePath", "BrowsingPath", "Browsing Path"})
    EXPECT_EQ(get(area + "C++\\Paths", name), lib + ";$(BDS)\\include") << name;
  // Rows 0 to 8 keep the seeded 0 although the value is there to be changed.
  EXPECT_EQ(get(area + "Globals", "ForceEnvOptionsUpdate"), c.forceUpdate ? "1" : "0");
  if (c.win64) {
    EXPECT_EQ(get(area + "Library\\Win64", "Search Path"), lib + "\\x64;$(BDS)\\lib\\win64");
    for (const char* name : {"SearchPath", "LibraryPath", "IncludePath", "BrowsingPath"})
      EXPECT_EQ(get(area + "C++\\Paths\\Win64", name), lib + "\\x64;$(BDS)\\include\\win64") << name;
    EXPECT_EQ(get(area + "Known Packages", package), "My Lib Package");
    // The entry is deleted, not just emptied: get would give an empty string for the latter.
    EXPECT_EQ(get(area + "Disabled Packages", package), std::nullopt);
    EXPECT_EQ(get(area + "Palette", "Samples"), "TA;TC;");
  } else {
    // The same keys with the same seeds as in the other branch, each expected to hold its old
    // text.
    EXPECT_EQ(get(area + "Library\\Win64", "Search Path"), "$(BDS)\\lib\\win64");
    for (const char* name : {"SearchPath", "LibraryPath", "IncludePath", "BrowsingPath"})
      EXPECT_EQ(get(area + "C++\\Paths\\Win64", name), "$(BDS)\\include\\win64") << name;
    EXPECT_EQ(get(area + "Known Packages", package), std::nullopt);
    EXPECT_EQ(get(area + "Disabled Packages", package), "My Lib Package");
    EXPECT_EQ(get(area + "Palette", "Samples"), "TA;TB;TC;");
  }
  // prepareArea did not seed this name in the Win64 key, so nullopt here means that the run did
  // not add it for any row.
  EXPECT_EQ(get(area + "C++\\Paths\\Win64", "Browsing Path"), std::nullopt);
  EXPECT_EQ(keys(), keysBefore);  // never a key created
}

// The counterpart of the test above: with the areas of the other 27 rows in place and its own
// missing, a row must not touch any of them. A wrong maker or version number in a key would show
// as a change in the dump.
TEST_P(EveryEnvironment, LeavesAnEnvironmentWithoutAnAreaAlone) {
  const RowCase& c = GetParam();
  // Compares the texts by way of std::string, since comparing two const char pointers would
  // compare addresses.
  for (const auto& other : kRows)  // every other environment's area is there
    if (std::string(other.area) != c.area) prepareArea(other.area);
  const auto before = fake.registry.dump();
  IDERegistrySettings(context, c.row);
  EXPECT_EQ(fake.registry.dump(), before);
  EXPECT_THAT(logEntries(), ElementsAre());
  // The two lines are the entry line and step 1; the run ends there when the area's key does not
  // exist.
  EXPECT_EQ(traces.size(), 2u);
}

// Names the tests Row0 to Row27, so a failure tells the row straight away. GoogleTest needs these
// names to be unique and free of spaces, which rules out the IDE names.
INSTANTIATE_TEST_SUITE_P(Catalogue, EveryEnvironment, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return "Row" + std::to_string(info.param.row); });

TEST(MakerRoot, FollowsTheMakerOfEachRelease) {
  for (const auto& c : kRows)
    EXPECT_EQ(setup::MakerRoot(c.row) + setup::IDECatalogue()[c.row].RegistryKey, "\\" + std::string(c.area)) << c.row;
}

// ---------------------------------------------------------------------------
// Path lists: an item is present only as a whole entry, letter case counting.

struct PathCase {
  // Becomes part of the test's name, so it may hold letters, digits and underscores but no spaces.
  const char* name;
  // With nullopt the key exists without the value; an empty string is a value without text. Both
  // end up with the same list, but only the first is logged as missing.
  std::optional<std::string> before;
  std::optional<std::string> after;  // nullopt: nothing written
};

class PathLists : public RegistrySettingsTest, public ::testing::WithParamInterface<PathCase> {};

// Works on Delphi 7, row 6, where the item is C:\P\Lib\Delphi 7. The Library key is the only one
// made in the area, so a run can add one log entry at most and the whole log can be compared.
TEST_P(PathLists, AddsTheItemInFrontUnlessItIsAWholeEntry) {
  const PathCase& c = GetParam();
  const std::string key = "Software\\Borland\\Delphi\\7.0\\Library";
  // Needed for the case without a value: put is not called there, and the settings would not make
  // the key themselves.
  makeKey(key);
  if (c.before) put(key, "Search Path", *c.before);
  IDERegistrySettings(context, 6);
  if (c.after) {
    // The log holds the added fragment with its semicolon and nothing of the old list. From
    // $(BDS)\lib the value becomes C:\P\Lib\Delphi 7;$(BDS)\lib, and the entry names just
    // C:\P\Lib\Delphi 7; as the part to take out.
    EXPECT_EQ(get(key, "Search Path"), *c.after);
    // A list setup brings into being carries the mark that lets the
    // uninstaller delete it once it is empty again.
    EXPECT_THAT(logEntries(),
                ElementsAre("u | \\Software\\Borland\\Delphi\\7.0\\Library | Search Path | C:\\P\\Lib\\Delphi 7;" +
                            std::string(c.before ? "" : " | missing")));
  } else {
    // Nothing written means nothing recorded either; an entry here would let the uninstaller
    // remove a folder that was in the list before setup ran.
    EXPECT_EQ(get(key, "Search Path"), c.before);
    EXPECT_THAT(logEntries(), ElementsAre());
  }
}

// A plain search for the text would go wrong in two of these cases. In X;C:\P\Lib\Delphi 7 Old the
// item occurs as the start of a longer entry, and in C:\P\Lib\Delphi 7\x64 as the parent folder.
// Neither entry equals the item, so it is added in front of both lists.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathLists,
    ::testing::Values(
        PathCase{"InFrontOfTheEnvironmentsOwn", "$(BDS)\\lib", "C:\\P\\Lib\\Delphi 7;$(BDS)\\lib"},
        PathCase{"MissingValueBecomesTheItem", std::nullopt, "C:\\P\\Lib\\Delphi 7;"},
        PathCase{"EmptyValueBecomesTheItem", "", "C:\\P\\Lib\\Delphi 7;"},
        PathCase{"PresentAsTheFirstEntry", "C:\\P\\Lib\\Delphi 7;$(BDS)\\lib", std::nullopt},
        PathCase{"PresentAsTheLastEntry", "$(BDS)\\lib;C:\\P\\Lib\\Delphi 7", std::nullopt},
        PathCase{"The64BitFolderIsAnotherEntry", "C:\\P\\Lib\\Delphi 7\\x64;$(BDS)\\lib",
                 "C:\\P\\Lib\\Delphi 7;C:\\P\\Lib\\Delphi 7\\x64;$(BDS)\\lib"},
        PathCase{"ALongerFolderIsAnotherEntry", "X;C:\\P\\Lib\\Delphi 7 Old", "C:\\P\\Lib\\Delphi 7;X;C:\\P\\Lib\\Delphi 7 Old"},
        PathCase{"OtherLetterCaseIsAnotherEntry", "c:\\p\\lib\\delphi 7;$(BDS)\\lib",
                 "C:\\P\\Lib\\Delphi 7;c:\\p\\lib\\delphi 7;$(BDS)\\lib"}),
    [](const auto& info) { return std::string(info.param.name); });

// The list comes first, the item second. In "ab;c" the entries are ab and c, so b is not found
// although the letter occurs, and an empty list does not hold b.
TEST(PathListHas, ComparesWholeEntries) {
  EXPECT_TRUE(PathListHas("a;b;c", "b"));
  EXPECT_TRUE(PathListHas("b", "b"));
  EXPECT_FALSE(PathListHas("ab;c", "b"));
  EXPECT_FALSE(PathListHas("b\\x64", "b"));
  EXPECT_FALSE(PathListHas("B", "b"));
  EXPECT_FALSE(PathListHas("", "b"));
}

// The 32-bit folder is the beginning of the x64 folder already in the list. Both have to stand
// side by side afterwards, in a key where just this one value was seeded.
TEST_F(RegistrySettingsTest, The32BitFolderIsAddedBesideThe64BitOneInTheSameList) {
  const std::string area = "Software\\Embarcadero\\BDS\\23.0\\";
  const std::string lib = "C:\\P\\Lib\\RAD Studio 12 Athens for Win32 and Win64";
  put(area + "C++\\Paths", "SearchPath", lib + "\\x64");
  IDERegistrySettings(context, 26);
  EXPECT_EQ(get(area + "C++\\Paths", "SearchPath"), lib + ";" + lib + "\\x64");
}

// Stands for setup being run twice. Every step has to notice its own earlier work: folders already
// in the lists, the flag already at 1, the component already gone from the palette and the package
// already known.
TEST_F(RegistrySettingsTest, ASecondRunAddsNothingAndKeepsThePackageEntry) {
  const std::string area = "Software\\Embarcadero\\BDS\\23.0\\";
  prepareArea(area);
  IDERegistrySettings(context, 26);
  const std::string package = "C:\\P\\Lib\\RAD Studio 12 Athens for Win32 and Win64\\MyLibD.bpl";
  // The new text must be written before the dump is taken, since the second run is measured
  // against it. An entry that has a text is kept even if the text is not setup's own.
  put(area + "Known Packages", package, "Renamed by the user");
  const auto after = fake.registry.dump();
  const auto entries = logEntries().size();

  IDERegistrySettings(context, 26);
  EXPECT_EQ(fake.registry.dump(), after);
  EXPECT_EQ(logEntries().size(), entries);
}

// Two areas in one registry show both sides: C++ Builder 6 with CppPaths alone, where that key is
// edited, and row 8 with both keys, where the edit goes to C++\Paths and CppPaths keeps its text.
TEST_F(RegistrySettingsTest, OlderCppPathsKeyIsUsedOnlyWithoutTheNewerOne) {
  const std::string area = "Software\\Borland\\C++Builder\\6.0\\";
  put(area + "CppPaths", "SearchPath", "$(BCB)\\include");
  IDERegistrySettings(context, 2);
  EXPECT_EQ(get(area + "CppPaths", "SearchPath"), "C:\\P\\Lib\\C++ Builder 6;$(BCB)\\include");

  const std::string bds = "Software\\Borland\\BDS\\4.0\\";
  put(bds + "CppPaths", "SearchPath", "old");
  put(bds + "C++\\Paths", "SearchPath", "new");
  IDERegistrySettings(context, 8);
  EXPECT_EQ(get(bds + "CppPaths", "SearchPath"), "old");
  EXPECT_EQ(get(bds + "C++\\Paths", "SearchPath"), "C:\\P\\Lib\\Delphi and C++ Builder 2006;new");
}

TEST_F(RegistrySettingsTest, DestinationWithTrailingBackslashGivesOneSeparator) {
  state.DestDir = "C:\\P\\";
  put("Software\\Borland\\Delphi\\7.0\\Library", "Search Path", "");
  IDERegistrySettings(context, 6);
  EXPECT_EQ(get("Software\\Borland\\Delphi\\7.0\\Library", "Search Path"), "C:\\P\\Lib\\Delphi 7;");
}

// ---------------------------------------------------------------------------
// What the log records: the added fragment, or the old text to restore.

TEST_F(RegistrySettingsTest, RecordsAddedFragmentsAndOldTextsToRestore) {
  const std::string area = "Software\\Embarcadero\\BDS\\23.0\\";
  prepareArea(area);
  IDERegistrySettings(context, 26);
  const std::string key = "\\Software\\Embarcadero\\BDS\\23.0\\";
  const std::string lib = "C:\\P\\Lib\\RAD Studio 12 Athens for Win32 and Win64";
  // Matches the whole log in order. A small u marks a fragment added to a list, a capital U a
  // value replaced as a whole, with its old text: 0 for the flag, and nothing plus "missing" for
  // the new package entry. The palette edit that prepareArea switches on adds no line.
  EXPECT_THAT(logEntries(),
              ElementsAreArray({
                  "u | " + key + "Library | Search Path | " + lib + ";",
                  "u | " + key + "Library\\Win32 | Search Path | " + lib + ";",
                  "u | " + key + "Library\\Win64 | Search Path | " + lib + "\\x64;",
                  "U | " + key + "Globals | ForceEnvOptionsUpdate | 0",
                  "u | " + key + "C++\\Paths | SearchPath | " + lib + ";",
                  "u | " + key + "C++\\Paths | LibraryPath | " + lib + ";",
                  "u | " + key + "C++\\Paths | IncludePath | " + lib + ";",
                  "u | " + key + "C++\\Paths | BrowsingPath | " + lib + ";",
                  "u | " + key + "C++\\Paths | Browsing Path | " + lib + ";",
                  "u | " + key + "C++\\Paths\\Win64 | SearchPath | " + lib + "\\x64;",
                  "u | " + key + "C++\\Paths\\Win64 | LibraryPath | " + lib + "\\x64;",
                  "u | " + key + "C++\\Paths\\Win64 | IncludePath | " + lib + "\\x64;",
                  "u | " + key + "C++\\Paths\\Win64 | BrowsingPath | " + lib + "\\x64;",
                  "U | " + key + "Known Packages | " + lib + "\\MyLibD.bpl |  | missing",
              }));
}

// The flag that makes the IDE write EnvOptions.proj again, which MSBuild
// reads the library paths from, is recorded with its old text (or as
// missing) and put back by the uninstaller.
struct FlagCase {
  // Shown by SCOPED_TRACE when a check fails, as the cases run in a loop and would otherwise look
  // alike.
  const char* behaviour;
  int row;
  const char* area;
  std::optional<std::string> before;  // nullopt: no such value in Globals
  // The complete log line. An old text that was empty leaves the line ending at the value name,
  // while a value that did not exist ends in an empty field and "missing"; the undo step tells the
  // two apart by this.
  const char* entry;
};

// Goes through the full cycle for four starting points: seeded with 0 below two different makers,
// missing, and present but empty. In each the flag becomes 1 and then returns to exactly what it
// was.
TEST_F(RegistrySettingsTest, EveryMSBuildEnvironmentIsAskedToWriteItsBuildOptionsAgainAndTheUninstallerUndoesIt) {
  const FlagCase cases[] = {
      {"Delphi 2007, the first that builds with MSBuild", 9, "Software\\Borland\\BDS\\5.0\\", "0",
       "U | \\Software\\Borland\\BDS\\5.0\\Globals | ForceEnvOptionsUpdate | 0"},
      {"2009, below CodeGear's key", 10, "Software\\CodeGear\\BDS\\6.0\\", "0",
       "U | \\Software\\CodeGear\\BDS\\6.0\\Globals | ForceEnvOptionsUpdate | 0"},
      {"RAD Studio 12, without the value yet", 26, "Software\\Embarcadero\\BDS\\23.0\\", std::nullopt,
       "U | \\Software\\Embarcadero\\BDS\\23.0\\Globals | ForceEnvOptionsUpdate |  | missing"},
      {"RAD Studio 13", 27, "Software\\Embarcadero\\BDS\\37.0\\", "",
       "U | \\Software\\Embarcadero\\BDS\\37.0\\Globals | ForceEnvOptionsUpdate"},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.behaviour);
    // A fixture for each case keeps the registry and the log of one case from reaching the next;
    // the one the test inherits is not used.
    IdeFixture other;
    other.openLog();
    const std::string globals = std::string(c.area) + "Globals";
    // Made even when the value is to be missing, because without the Globals key the flag is not
    // written at all.
    other.fake.registry.openKey(RootKey::CurrentUser, globals, true);
    if (c.before) other.fake.registry.writeString(RootKey::CurrentUser, globals, "ForceEnvOptionsUpdate", *c.before);
    IDERegistrySettings(other.context, c.row);
    EXPECT_EQ(other.fake.registry.readString(RootKey::CurrentUser, globals, "ForceEnvOptionsUpdate"), "1");
    EXPECT_THAT(other.logEntries(), ElementsAre(c.entry));
    // Plays the recorded entry back. The 1 just checked gives way to the old text, or the value is
    // deleted if it was recorded as missing.
    other.undoLog();
    EXPECT_EQ(other.fake.registry.readString(RootKey::CurrentUser, globals, "ForceEnvOptionsUpdate"), c.before);
  }
}

// Still set from an earlier run, the flag is left as it is: the IDE has yet
// to act on it, and the uninstaller of that run gives back the text before.
TEST_F(RegistrySettingsTest, AFlagStillSetIsNotWrittenAgain) {
  // Recording this 1 as the old text would make the uninstaller bring back a set flag instead of
  // the text from before the first run.
  put("Software\\Embarcadero\\BDS\\37.0\\Globals", "ForceEnvOptionsUpdate", "1");
  IDERegistrySettings(context, 27);
  EXPECT_EQ(get("Software\\Embarcadero\\BDS\\37.0\\Globals", "ForceEnvOptionsUpdate"), "1");
  EXPECT_THAT(logEntries(), ElementsAre());
}

// Two reasons for leaving the flag alone in one test. Row 8 has the key and the value but comes
// before row 9, the first that gets the flag; row 26 would get it but has no Globals key.
TEST_F(RegistrySettingsTest, EnvironmentsBeforeMSBuildAndAMissingGlobalsKeyGetNoFlag) {
  put("Software\\Borland\\BDS\\4.0\\Globals", "ForceEnvOptionsUpdate", "0");
  // The area itself has to exist, or the run would end before it reaches the flag and the check
  // would prove nothing.
  makeKey("Software\\Embarcadero\\BDS\\23.0");
  IDERegistrySettings(context, 8);
  IDERegistrySettings(context, 26);
  EXPECT_EQ(get("Software\\Borland\\BDS\\4.0\\Globals", "ForceEnvOptionsUpdate"), "0");
  EXPECT_FALSE(fake.registry.keyExists(RootKey::CurrentUser, "Software\\Embarcadero\\BDS\\23.0\\Globals"));
  EXPECT_THAT(logEntries(), ElementsAre());
}

// ---------------------------------------------------------------------------
// The package entries and the palette.

TEST_F(RegistrySettingsTest, WithoutAPackageFileNameNoPackageEntryIsTouched) {
  const std::string area = "Software\\Embarcadero\\BDS\\23.0\\";
  prepareArea(area);
  const std::string folder = "C:\\P\\Lib\\RAD Studio 12 Athens for Win32 and Win64\\";
  put(area + "Disabled Packages", folder, "x");
  put(area + "Known Packages", folder, "");
  context.Settings.TargetIDEs[26].DesignTimePackageFileName = "";
  IDERegistrySettings(context, 26);
  EXPECT_EQ(get(area + "Disabled Packages", folder), "x");
  EXPECT_EQ(get(area + "Known Packages", folder), "");
  // The log is not empty here, as the path lists and the flag are still edited; just the package
  // list must be absent from it.
  for (const auto& entry : logEntries()) EXPECT_EQ(entry.find("Known Packages"), std::string::npos) << entry;
}

// Covers the two states of an entry that is already there. An empty text counts as not yet
// registered and gets the product's description; any other text is left as found.
TEST_F(RegistrySettingsTest, AnEmptyKnownPackageEntryIsFilledAndAFilledOneKept) {
  const std::string area = "Software\\Embarcadero\\BDS\\23.0\\";
  const std::string package = "C:\\P\\Lib\\RAD Studio 12 Athens for Win32 and Win64\\MyLibD.bpl";
  // The tests that expect the 32-bit package entry or a palette edit have this key in place; it is
  // made by hand here because prepareArea is not called.
  makeKey(area + "C++\\Paths\\Win64");
  put(area + "Known Packages", package, "");
  IDERegistrySettings(context, 26);
  EXPECT_EQ(get(area + "Known Packages", package), "My Lib Package");

  put(area + "Known Packages", package, "Other Package");
  IDERegistrySettings(context, 26);
  EXPECT_EQ(get(area + "Known Packages", package), "Other Package");
}

// ---------------------------------------------------------------------------
// The 64-bit IDE: its own package list, filled only when the product names a
// 64-bit design-time package and the IDE has the list.

struct Ide64Case {
  const char* name;
  // The test has areas for rows 27 and 26 and takes Delphi 7's for every other number, so a
  // further row needs a branch of its own there.
  int row;
  bool knownKey;                      // "Known Packages x64" exists
  bool cppWin64;                      // "C++\Paths\Win64" exists
  const char* setting;                // DesignTimePackageFileName64
  std::optional<std::string> before;  // the entry before
  std::optional<std::string> after;   // the entry after
  bool recorded;                      // the log holds the entry
  bool disabledRemoved;               // the "Disabled Packages x64" entry is gone
};

class Ide64 : public RegistrySettingsTest, public ::testing::WithParamInterface<Ide64Case> {};

// Checks the x64 lists and the 32-bit lists side by side, as their names differ by the ending "
// x64" alone and an edit could land in the wrong one.
TEST_P(Ide64, RegistersThe64BitPackageInTheIdesOwnList) {
  const Ide64Case& c = GetParam();
  const std::string area = std::string(c.row == 27 ? "Software\\Embarcadero\\BDS\\37.0\\"
                                       : c.row == 26 ? "Software\\Embarcadero\\BDS\\23.0\\"
                                                     : "Software\\Borland\\Delphi\\7.0\\");
  const std::string ideName = setup::IDECatalogue()[c.row].IDEName;
  const std::string package = "C:\\P\\Lib\\" + ideName + "\\x64\\MyLibD64.bpl";
  makeKey(area);
  if (c.cppWin64) makeKey(area + "C++\\Paths\\Win64");
  if (c.knownKey) makeKey(area + "Known Packages x64");
  // This creates the key too, so a case with an earlier entry makes sense only with knownKey set.
  if (c.before) put(area + "Known Packages x64", package, *c.before);
  put(area + "Disabled Packages x64", package, "My Lib Package");
  // The 32-bit lists stay as they are.
  makeKey(area + "Known Packages");
  // Named after the 64-bit package on purpose: if the run removed that name from the 32-bit list,
  // the entry would vanish.
  put(area + "Disabled Packages", package, "32-bit");
  context.Settings.TargetIDEs[c.row].DesignTimePackageFileName64 = c.setting;
  const auto keysBefore = keys();

  IDERegistrySettings(context, c.row);

  EXPECT_EQ(get(area + "Known Packages x64", package), c.after);
  // The removal does not hang on the known list: in NoListNoEntry the package is not registered,
  // yet its disabled entry goes.
  EXPECT_EQ(get(area + "Disabled Packages x64", package),
            c.disabledRemoved ? std::nullopt : std::optional<std::string>("My Lib Package"));
  EXPECT_EQ(get(area + "Known Packages", package), std::nullopt);
  EXPECT_EQ(get(area + "Disabled Packages", package), "32-bit");
  EXPECT_EQ(keys(), keysBefore) << "never a key created";
  // An empty entry is restored empty, a missing one deleted again.
  const std::string line =
      "U | \\" + area + "Known Packages x64 | " + package + (c.before ? "" : " |  | missing");
  const auto entries = logEntries();
  // Counting shows an entry written twice as well as one not written, and leaves room for the
  // lines of the run's other edits.
  EXPECT_EQ(std::count(entries.begin(), entries.end(), line), c.recorded ? 1 : 0) << ::testing::PrintToString(entries);
  for (const auto& entry : entries)
    if (!c.recorded) {
      // The text "x64 |" fits a key name that ends in x64, such as Known Packages x64. Folder
      // fragments end in "x64;" and are not caught by it.
      EXPECT_EQ(entry.find("x64 |"), std::string::npos) << entry;
    }
}

// AFilledEntryIsKept shows the steps are separate: the text Renamed stays and is not logged, but
// the disabled entry is removed. Without a setting both lists stay untouched. The last case gives
// row 6 the keys and the setting, and still nothing happens, so the row counts as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, Ide64,
    ::testing::Values(
        Ide64Case{"Registered", 27, true, true, "MyLibD64.bpl", std::nullopt, "My Lib Package", true, true},
        Ide64Case{"RegisteredWithoutCppPaths", 27, true, false, "MyLibD64.bpl", std::nullopt, "My Lib Package", true,
                  true},
        Ide64Case{"RegisteredIn12Athens", 26, true, true, "MyLibD64.bpl", std::nullopt, "My Lib Package", true, true},
        Ide64Case{"AnEmptyEntryIsFilled", 27, true, true, "MyLibD64.bpl", "", "My Lib Package", true, true},
        Ide64Case{"AFilledEntryIsKept", 27, true, true, "MyLibD64.bpl", "Renamed", "Renamed", false, true},
        Ide64Case{"NoListNoEntry", 27, false, true, "MyLibD64.bpl", std::nullopt, std::nullopt, false, true},
        Ide64Case{"NoSettingNothingHappens", 27, true, true, "", std::nullopt, std::nullopt, false, false},
        Ide64Case{"NoSettingAFilledEntryStays", 27, true, true, "", "Other", "Other", false, false},
        Ide64Case{"AnIdeWithout64BitBuildsIsLeftAlone", 6, true, true, "MyLibD64.bpl", std::nullopt, std::nullopt,
                  false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistrySettingsTest, TracesThe64BitPackageEntryAfterThe32BitOne) {
  const std::string area = "Software\\Embarcadero\\BDS\\37.0\\";
  prepareArea(area);
  makeKey(area + "Known Packages x64");
  context.Settings.TargetIDEs[27].DesignTimePackageFileName64 = "MyLibD64.bpl";
  IDERegistrySettings(context, 27);
  const std::string lib = "C:\\P\\Lib\\RAD Studio 13 Florence for Win32 and Win64";
  // An assertion that ends the test, since size() - 2 on a shorter list would wrap around to a
  // huge index.
  ASSERT_GE(traces.size(), 2u);
  // In these lines s is the package path and s1 the text of its entry before the edit, empty here
  // because neither package was registered.
  EXPECT_EQ(traces[traces.size() - 2], "30.IDERegistrySettings, s = " + lib + "\\MyLibD.bpl\r\ns1 = ");
  EXPECT_EQ(traces.back(), "31.IDERegistrySettings, s = " + lib + "\\x64\\MyLibD64.bpl\r\ns1 = ");
  EXPECT_EQ(get(area + "Palette", "Samples"), "TA;TC;") << "the palette edit still follows";
}

struct PaletteCase {
  const char* name;
  std::optional<std::string> before;
  // The name of the value below the Palette key, as each page is one value. The test seeds and
  // reads Samples whatever the case puts here.
  const char* page;
  const char* component;
  std::optional<std::string> after;
};

class Palette : public RegistrySettingsTest, public ::testing::WithParamInterface<PaletteCase> {};

// Runs on row 26, with the fields below standing for the three settings that steer the edit.
TEST_P(Palette, RemovesWholeEntriesOnly) {
  const PaletteCase& c = GetParam();
  const std::string area = "Software\\Embarcadero\\BDS\\23.0\\";
  makeKey(area + "C++\\Paths\\Win64");
  makeKey(area + "Palette");
  // Comes before the fault is armed, which would refuse this write too.
  if (c.before) put(area + "Palette", "Samples", *c.before);
  context.Settings.RemoveFromPalette = true;
  context.Settings.PalettePage = c.page;
  context.Settings.ComponentName = c.component;
  // A write of an unchanged or missing value would fail here.
  if (c.before == c.after) fake.registry.faults.failAlways("writeString", "Palette");
  IDERegistrySettings(context, 26);
  EXPECT_EQ(get(area + "Palette", "Samples"), c.after);
}

// The page is cut at its semicolons and compared entry by entry. TB;TA;tb; loses its first and
// third entry and becomes TA;. TMyTB stays because the whole name differs. From TA;TB the
// separator goes with the last entry, giving TA. In TA;;TB; an empty component name would equal
// the empty entry in the middle, so without a name no edit is made.
INSTANTIATE_TEST_SUITE_P(
    Cases, Palette,
    ::testing::Values(PaletteCase{"LetterCaseAside", "TA;TB;TC;", "Samples", "tb", "TA;TC;"},
                      PaletteCase{"EveryOccurrence", "TB;TA;tb;", "Samples", "TB", "TA;"},
                      PaletteCase{"NeverPartOfAName", "TMyTB;TB;", "Samples", "TB", "TMyTB;"},
                      PaletteCase{"TheLastEntryWithoutSeparator", "TA;TB", "Samples", "TB", "TA"},
                      PaletteCase{"UnchangedIsNotWritten", "TA;TC;", "Samples", "TB", "TA;TC;"},
                      PaletteCase{"MissingValueStaysMissing", std::nullopt, "Samples", "TB", std::nullopt},
                      PaletteCase{"NoComponentNoEdit", "TA;;TB;", "Samples", "", "TA;;TB;"},
                      PaletteCase{"NoPageNoEdit", "TA;TB;", "", "TB", "TA;TB;"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistrySettingsTest, PaletteIsLeftAloneUnlessAskedFor) {
  const std::string area = "Software\\Embarcadero\\BDS\\23.0\\";
  prepareArea(area);
  // Has to follow prepareArea, which switches the removal on and names the page and the component.
  context.Settings.RemoveFromPalette = false;
  IDERegistrySettings(context, 26);
  EXPECT_EQ(get(area + "Palette", "Samples"), "TA;TB;TC;");
}

// ---------------------------------------------------------------------------
// Trace lines, word for word.

std::vector<std::string> pathPair(int n, const std::string& before, const std::string& item) {
  return {std::to_string(n) + ".IDERegistrySettings, s = " + before + "\r\ns1 = " + item,
          std::to_string(n + 1) + ".IDERegistrySettings, s = " + item + ";" + before + "\r\ns1 = " + item + ";"};
}

// The numbers belong to fixed places in the run: 3 to 8 are the three Library keys, 11 to 20 the
// five C++ names, 22 to 29 the four Win64 names and 30 the package. All keys are seeded, so each
// step leaves both of its lines.
TEST_F(RegistrySettingsTest, TracesEveryStepOfTheNewestEnvironment) {
  prepareArea("Software\\Embarcadero\\BDS\\23.0\\");
  IDERegistrySettings(context, 26);
  const std::string lib = "C:\\P\\Lib\\RAD Studio 12 Athens for Win32 and Win64";
  std::vector<std::string> expected = {
      ">IDERegistrySettings, TargetIDENo = 26",
      "1.IDERegistrySettings, BorlandProductStr = Delphi RS12 TargetIDENo = 26\r\nBDS\\23.0\\\r\n"
      "Lib\\RAD Studio 12 Athens for Win32 and Win64",
      "2.IDERegistrySettings, BorlandProductStr = Delphi RS12 TargetIDENo = 26\r\nBDS\\23.0\\\r\n"
      "Lib\\RAD Studio 12 Athens for Win32 and Win64",
      "3.IDERegistrySettings, s = $(BDS)\\lib\r\ns1 = " + lib,
      "4.IDERegistrySettings, s = " + lib + ";$(BDS)\\lib\r\ns1 = " + lib + ";",
  };
  // Takes its list by value, so it accepts a braced list as well as the result of pathPair.
  auto add = [&](std::vector<std::string> lines) { expected.insert(expected.end(), lines.begin(), lines.end()); };
  add(pathPair(5, "$(BDS)\\lib", lib));
  add(pathPair(7, "$(BDS)\\lib\\win64", lib + "\\x64"));
  // Step 9 has no strings of its own and shows those left by step 8.
  add({"9.IDERegistrySettings, s = " + lib + "\\x64;$(BDS)\\lib\\win64\r\ns1 = " + lib + "\\x64;"});
  add({"10.IDERegistrySettings"});
  for (int n = 11; n <= 19; n += 2) add(pathPair(n, "$(BDS)\\include", lib));
  add({"21.IDERegistrySettings, b = True"});
  for (int n = 22; n <= 28; n += 2) add(pathPair(n, "$(BDS)\\include\\win64", lib + "\\x64"));
  add({"30.IDERegistrySettings, s = " + lib + "\\MyLibD.bpl\r\ns1 = "});
  EXPECT_THAT(traces, ElementsAreArray(expected));
}

TEST_F(RegistrySettingsTest, TracesAPathAlreadyPresentWithItsTestLineOnly) {
  put("Software\\Borland\\Delphi\\7.0\\Library", "Search Path", "C:\\P\\Lib\\Delphi 7");
  IDERegistrySettings(context, 6);
  EXPECT_THAT(traces, ElementsAre(::testing::_, ::testing::_, ::testing::_,
                                  "3.IDERegistrySettings, s = C:\\P\\Lib\\Delphi 7\r\ns1 = C:\\P\\Lib\\Delphi 7",
                                  "10.IDERegistrySettings", "21.IDERegistrySettings, b = False"));
}

// Without the Win32 and Win64 keys the lines are the entry line, 1, 2, 3, 4 and then 9, so index 5
// is the Globals line. It carries the strings of step 4, the last path step that ran.
TEST_F(RegistrySettingsTest, TheGlobalsLineRepeatsTheLastPathStep) {
  put("Software\\Borland\\BDS\\5.0\\Library", "Search Path", "$(BDS)\\lib");
  makeKey("Software\\Borland\\BDS\\5.0\\Globals");
  IDERegistrySettings(context, 9);
  const std::string lib = "C:\\P\\Lib\\Delphi and C++ Builder 2007 for Win32";
  EXPECT_EQ(traces.at(5), "9.IDERegistrySettings, s = " + lib + ";$(BDS)\\lib\r\ns1 = " + lib + ";");
}

TEST_F(RegistrySettingsTest, TracesOnlyTheEntryLinesWhenTheAreaIsMissing) {
  IDERegistrySettings(context, 6);
  EXPECT_THAT(traces, ElementsAre(">IDERegistrySettings, TargetIDENo = 6",
                                  "1.IDERegistrySettings, BorlandProductStr = Delphi 7.0 TargetIDENo = 6\r\n"
                                  "Delphi\\7.0\\\r\nLib\\Delphi 7"));
}

// ---------------------------------------------------------------------------
// Failures of the registry are not swallowed, and nothing is changed unrecorded.

TEST_F(RegistrySettingsTest, ARefusedWriteRaisesAndLeavesNothingUnrecorded) {
  put("Software\\Borland\\Delphi\\7.0\\Library", "Search Path", "$(BDS)\\lib");
  // Armed after the seeding, which uses the same writeString.
  fake.registry.faults.failAlways("writeString");
  EXPECT_THROW(IDERegistrySettings(context, 6), PlatformError);
  EXPECT_EQ(get("Software\\Borland\\Delphi\\7.0\\Library", "Search Path"), "$(BDS)\\lib");
  EXPECT_THAT(logEntries(), ElementsAre());
}

// Since the value is unchanged after the throw, the writer is asked for before the registry is
// written. The other order would leave a change that the uninstaller knows nothing about.
TEST_F(RegistrySettingsTest, WithoutALogWriterNothingIsChanged) {
  put("Software\\Borland\\Delphi\\7.0\\Library", "Search Path", "$(BDS)\\lib");
  // Drops the writer that the fixture's constructor opened.
  state.UninstallLog.reset();
  EXPECT_THROW(IDERegistrySettings(context, 6), Error);
  EXPECT_EQ(get("Software\\Borland\\Delphi\\7.0\\Library", "Search Path"), "$(BDS)\\lib");
}

}  // namespace
}  // namespace hx::install
