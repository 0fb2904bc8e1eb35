/*
 * Exercises how setup decides which IDEs to offer, which of them to install into, and whether to
 * warn that an IDE is still open. Most list tests build a Run with stateWithPacks, pass its
 * settings and its ides array to BuildEnvironmentList, and read the result from both the returned
 * list and the array. MarkSelectedIDEs goes the other way and turns checked items back into
 * Selected flags on that array. Rows are catalogue indexes throughout, so the row numbers here
 * must move together with the catalogue. The last tests cover the running-IDE warning, driven by
 * window titles and by process names.
 */
#include "setup/environment_list.h"

#include <gtest/gtest.h>

#include "build_settings.h"
#include "fakes.h"
#include "platform/error.h"
#include "setup/ide_catalogue.h"
#include "setup/running_ide_warning.h"

namespace hx::setup {
namespace {

using platform::RootKey;

// The settings as read and what the list decides for each row.
struct Run : SetupFiles {
  // BuildEnvironmentList writes RootDir into this array and MarkSelectedIDEs writes Selected, so a
  // test has to pass the same Run to see the effects.
  IDEChoices ides{};
};

// The arguments are catalogue rows, not positions in the offered list: stateWithPacks({4}, {6})
// yields two offered items, at positions 0 and 1. The pack flags are set on top of the filled
// catalogue, which is why FillCatalogue runs first.
Run stateWithPacks(std::initializer_list<int> comRows, std::initializer_list<int> stdRows = {}) {
  Run state;
  state.SetupSettings.resize(1);
  FillCatalogue(state.SetupSettings[0].TargetIDEs);
  for (int r : comRows) state.SetupSettings[0].TargetIDEs[r].HasComLibPack = true;
  for (int r : stdRows) state.SetupSettings[0].TargetIDEs[r].HasStdMULibPack = true;
  return state;
}

// Catches just Error; an exception of another type escapes and fails the test by itself. The
// fallback text makes a missing throw show up as a readable mismatch against the expected message.
std::string errorOf(auto&& call) {
  try {
    call();
  } catch (const Error& e) {
    return e.message();
  }
  return "no error";
}

TEST(BuildEnvironmentList, OffersRowsWithPacksAndChecksTheDetectedOnes) {
  fakes::FakeRegistry registry;
  registry.openKey(RootKey::CurrentUser, "Software\\Borland\\Delphi\\7.0", true);
  registry.openKey(RootKey::LocalMachine, "Software\\Borland\\Delphi\\7.0", true);
  registry.writeString(RootKey::LocalMachine, "Software\\Borland\\Delphi\\7.0", "RootDir", "C:\\D7\\");
  registry.openKey(RootKey::LocalMachine, "Software\\Borland\\Delphi\\5.0", true);
  registry.writeString(RootKey::LocalMachine, "Software\\Borland\\Delphi\\5.0", "RootDir", "C:\\D5");
  auto state = stateWithPacks({4}, {6});
  const auto list = BuildEnvironmentList(registry, state.SetupSettings[0], state.ides);
  ASSERT_EQ(list.items.size(), 2u);
  EXPECT_EQ(list.items[0].row, 4);
  EXPECT_EQ(list.items[0].text, "Delphi 5");
  EXPECT_FALSE(list.items[0].checked);
  EXPECT_EQ(list.items[1].text, "Delphi 7");
  EXPECT_TRUE(list.items[1].checked);
  EXPECT_FALSE(list.noIDEFound);
  EXPECT_EQ(state.ides[4].RootDir, "C:\\D5") << "RootDir read also when not detected";
  EXPECT_EQ(state.ides[6].RootDir, "C:\\D7");
  EXPECT_EQ(state.ides[5].RootDir, "");
  // True because one item, Delphi 7, is checked; a list with no checked item gives false, as
  // NothingDetectedWarnsOnce shows.
  EXPECT_TRUE(clbEnvironmentClickCheck(list));
}

// Each release is found through its own key; only the 2007 release still
// counts as installed through the 2006 one.
TEST(BuildEnvironmentList, EachReleaseIsCheckedThroughItsOwnKey) {
  // One machine per case, described by the user keys it has. The number in the key does not follow
  // the row evenly: 23.0 belongs to row 26 and 37.0 to row 27.
  struct Case {
    const char* what;
    std::vector<std::string> userKeys;  // below HKEY_CURRENT_USER
    std::vector<int> checked;           // rows 8, 9 and 22 to 27 have packs
  };
  const Case cases[] = {
      {"only 10.2 Tokyo", {"Software\\Embarcadero\\BDS\\19.0"}, {22}},
      {"only 10.3 Rio", {"Software\\Embarcadero\\BDS\\20.0"}, {23}},
      {"only 10.4 Sydney", {"Software\\Embarcadero\\BDS\\21.0"}, {24}},
      {"11 Alexandria and 12 Athens",
       {"Software\\Embarcadero\\BDS\\22.0", "Software\\Embarcadero\\BDS\\23.0"},
       {25, 26}},
      {"only 12 Athens", {"Software\\Embarcadero\\BDS\\23.0"}, {26}},
      {"only 13 Florence", {"Software\\Embarcadero\\BDS\\37.0"}, {27}},
      {"2006, which 2007 shares", {"Software\\Borland\\BDS\\4.0"}, {8, 9}},
  };
  for (const auto& c : cases) {
    // The registry and the state are made anew in each pass, otherwise the keys of one case would
    // still count as detected in the next.
    fakes::FakeRegistry registry;
    for (const auto& key : c.userKeys) registry.openKey(RootKey::CurrentUser, key, true);
    auto state = stateWithPacks({8, 9, 22, 23, 24, 25, 26, 27});
    const auto list = BuildEnvironmentList(registry, state.SetupSettings[0], state.ides);
    // Rows are gathered in list order and compared as a vector, so a wrong order fails as well as
    // a wrong set.
    std::vector<int> checked;
    for (const auto& item : list.items)
      if (item.checked) checked.push_back(item.row);
    EXPECT_EQ(checked, c.checked) << c.what;
    // Offering depends on the packs and not on detection: eight rows have packs, so eight items
    // come back even when a single release is detected.
    ASSERT_EQ(list.items.size(), 8u);
    EXPECT_EQ(list.items.back().text, "RAD Studio 13 Florence for Win32 and Win64") << "in catalogue order, last";
  }
}

// An undetected IDE is still offered, but unchecked, and noIDEFound is what tells the caller to
// show the warning.
TEST(BuildEnvironmentList, NothingDetectedWarnsOnce) {
  fakes::FakeRegistry registry;
  auto state = stateWithPacks({6});
  const auto list = BuildEnvironmentList(registry, state.SetupSettings[0], state.ides);
  ASSERT_EQ(list.items.size(), 1u);
  EXPECT_FALSE(list.items[0].checked);
  EXPECT_TRUE(list.noIDEFound);
  EXPECT_FALSE(clbEnvironmentClickCheck(list));
  EXPECT_EQ(NoIDEFoundWarning(),
            std::string("Setup was unable to find IDE (Delphi or C++ Builder). This may cause some installation "
                        "problems. If so, please contact us at ") +
                build::kSupportEmail);
}

// With no pack on any row the list would be empty, and that is an error thrown as the final
// message, not an empty result.
TEST(BuildEnvironmentList, NothingOfferedEndsSetup) {
  fakes::FakeRegistry registry;
  auto state = stateWithPacks({});
  EXPECT_EQ(errorOf([&] { BuildEnvironmentList(registry, state.SetupSettings[0], state.ides); }),
            "Not all setup files are unpacked. Setup aborted. Please try to run \"install.exe \\x\".");
}

// The same pack-less state that throws above returns normally once NoLibFiles is set. The registry
// is empty too, yet noIDEFound stays false, so no IDE warning is due.
TEST(BuildEnvironmentList, NoLibFilesSkipsTheListEntirely) {
  fakes::FakeRegistry registry;
  auto state = stateWithPacks({});
  state.SetupSettings[0].NoLibFiles = true;
  const auto list = BuildEnvironmentList(registry, state.SetupSettings[0], state.ides);
  EXPECT_TRUE(list.items.empty());
  EXPECT_FALSE(list.noIDEFound);
}

TEST(MarkSelectedIDEs, SelectsExactlyTheCheckedItems) {
  auto state = stateWithPacks({4, 6});
  // Row 2 is not in the list at all, so its stale flag goes away only if MarkSelectedIDEs resets
  // rows beyond the listed ones.
  state.ides[2].Selected = true;  // from an earlier pass
  EnvironmentList list{{{4, "Delphi 5", false}, {6, "Delphi 7", true}}};
  MarkSelectedIDEs(list, state.SetupSettings[0], state.ides);
  std::vector<int> selected;
  // Scans the whole catalogue and not just rows 4 and 6, so that a leftover selection on an
  // unlisted row is noticed.
  for (int r = 0; r < kIDECount; ++r)
    if (state.ides[r].Selected) selected.push_back(r);
  EXPECT_EQ(selected, std::vector<int>{6});
}

TEST(MarkSelectedIDEs, NothingCheckedEndsSetup) {
  auto state = stateWithPacks({6});
  EnvironmentList list{{{6, "Delphi 7", false}}};
  EXPECT_EQ(errorOf([&] { MarkSelectedIDEs(list, state.SetupSettings[0], state.ides); }),
            "There is no enviroments (Delphi, C++ Builder) to install to. Setup aborted.");
  // The unchanged list, with nothing checked, is accepted now: a setup without library files needs
  // no environment to install to.
  state.SetupSettings[0].NoLibFiles = true;
  EXPECT_NO_THROW(MarkSelectedIDEs(list, state.SetupSettings[0], state.ides));
}

TEST(WarnIfIDERunning, MatchesTitlesTheWayTheyAreWritten) {
  struct Row {
    std::string title;
    bool matches;
  };
  // Matching is case-sensitive, and the position matters for some names: Delphi counts at the
  // start of a title, while Turbo and Highlander count further in. The last two rows fix the
  // length limit: 249 spaces plus the 5 letters of Turbo make 254 characters and match, 250 plus 5
  // make 255 and do not.
  const Row rows[] = {
      {"Delphi 7 - Project1", true},
      {"Project1 - Delphi 7", false},
      {"RAD Studio 12 - Project1", false},
      {"CodeGear RAD Studio", false},
      {"Codegear RAD Studio", true},
      {"My Turbo tool", true},
      {"turbo", false},
      {"Borland Developer Studio 2006", true},
      {"x Highlander", true},
      {"C++Builder 6", true},
      {"C++ Builder 6", false},
      {"delphi", false},
      {"", false},
      {std::string(250, ' ') + "Turbo", false},
      {std::string(249, ' ') + "Turbo", true},
  };
  for (const auto& row : rows) EXPECT_EQ(LooksLikeRunningIDE(row.title), row.matches) << '"' << row.title << '"';
}

TEST(WarnIfIDERunning, WarnsOnceWhateverNumberOfMatches) {
  fakes::FakeSystem system;
  fakes::FakeMessageBoxes boxes;
  // Two of these three titles match, and still a single box is expected.
  system.titles = {"Program Manager", "Delphi 7", "Turbo C++"};
  WarnIfIDERunning(system, boxes);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].kind, platform::BoxKind::Warning);
  EXPECT_EQ(boxes.shown[0].buttons, platform::Buttons::Ok);
  EXPECT_EQ(boxes.shown[0].text,
            "Setup has detected that you didn't close your Delphi or C++ Builder IDE. This may cause an installation "
            "error. Please, close Delphi or C++ Builder IDE and press OK to continue.");
  system.titles = {"Program Manager", "Halvex Software Setup"};
  WarnIfIDERunning(system, boxes);
  // The fake keeps its earlier boxes, so a count still at 1 means the second call showed none.
  EXPECT_EQ(boxes.shown.size(), 1u);
}

// A current IDE titles its main window after the open project: it is known
// by its program file, whichever catalogue row it is.
TEST(WarnIfIDERunning, RecognisesTheIDEByItsProcess) {
  struct Row {
    const char* behaviour;
    std::vector<std::string> executables;
    bool warns;
  };
  // Process names are compared whole and without regard to case: DELPHI32.EXE counts, bds.exe.bak
  // and mybds.exe do not.
  const Row rows[] = {
      {"RAD Studio, its window titled after the project", {"explorer.exe", "bds.exe"}, true},
      {"Delphi 4 to 7, in capitals", {"DELPHI32.EXE"}, true},
      {"C++ Builder 4 to 6", {"bcb.exe"}, true},
      {"no IDE among the processes", {"explorer.exe", "notepad.exe", "bds.exe.bak", "mybds.exe"}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.behaviour);
    fakes::FakeSystem system;
    fakes::FakeMessageBoxes boxes;
    fakes::FakeProcesses processes;
    // Neither title matches by the title rules, so a box in this test can come only from the
    // process list.
    system.titles = {"Program Manager", "Project1 - RAD Studio 12 Version 29.0"};
    unsigned long id = 100;
    for (const auto& executable : row.executables) processes.programs.push_back({{++id, executable, "", ""}, {}, {}});
    WarnIfIDERunning(system, boxes, &processes);
    EXPECT_EQ(boxes.shown.size(), row.warns ? 1u : 0u);
  }
  // Ties the two functions together: a catalogue row whose program IsIDEExecutable does not know
  // would never be noticed while running. Rows 6 and 7 below mark the change from delphi32.exe to
  // bds.exe.
  for (int row = 0; row < kIDECount; ++row) EXPECT_TRUE(IsIDEExecutable(IDEExecutable(row))) << row;
  EXPECT_STREQ(IDEExecutable(2), "bcb.exe");
  EXPECT_STREQ(IDEExecutable(6), "delphi32.exe");
  EXPECT_STREQ(IDEExecutable(7), "bds.exe");
  EXPECT_STREQ(IDEExecutable(27), "bds.exe");
}

}  // namespace
}  // namespace hx::setup
