#include "setup/environment_list.h"

#include <gtest/gtest.h>

#include "build_settings.h"
#include "fakes.h"
#include "platform/error.h"
#include "setup/ide_catalogue.h"

namespace hx::setup {
namespace {

using platform::RootKey;

SetupState stateWithPacks(std::initializer_list<int> comRows, std::initializer_list<int> stdRows = {}) {
  SetupState state;
  state.SetupSettings.resize(1);
  FillCatalogue(state.SetupSettings[0].TargetIDEs);
  for (int r : comRows) state.SetupSettings[0].TargetIDEs[r].HasComLibPack = true;
  for (int r : stdRows) state.SetupSettings[0].TargetIDEs[r].HasStdMULibPack = true;
  return state;
}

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
  const auto list = BuildEnvironmentList(registry, state);
  ASSERT_EQ(list.items.size(), 2u);
  EXPECT_EQ(list.items[0].row, 4);
  EXPECT_EQ(list.items[0].text, "Delphi 5");
  EXPECT_FALSE(list.items[0].checked);
  EXPECT_EQ(list.items[1].text, "Delphi 7");
  EXPECT_TRUE(list.items[1].checked);
  EXPECT_FALSE(state.WarnNoIDEFound);
  EXPECT_EQ(state.SetupSettings[0].TargetIDEs[4].RootDir, "C:\\D5") << "RootDir read also when not detected";
  EXPECT_EQ(state.SetupSettings[0].TargetIDEs[6].RootDir, "C:\\D7");
  EXPECT_EQ(state.SetupSettings[0].TargetIDEs[5].RootDir, "");
  EXPECT_TRUE(clbEnvironmentClickCheck(list));
}

TEST(BuildEnvironmentList, SharedKeysCheckEveryRowThatUsesThem) {
  fakes::FakeRegistry registry;
  registry.openKey(RootKey::CurrentUser, "Software\\Borland\\BDS\\4.0", true);
  registry.openKey(RootKey::CurrentUser, "Software\\Embarcadero\\BDS\\19.0", true);
  auto state = stateWithPacks({8, 9, 22, 23, 24});
  const auto list = BuildEnvironmentList(registry, state);
  std::vector<bool> checks;
  for (const auto& item : list.items) checks.push_back(item.checked);
  EXPECT_EQ(checks, (std::vector<bool>{true, true, true, true, false}));
}

TEST(BuildEnvironmentList, NothingDetectedWarnsOnce) {
  fakes::FakeRegistry registry;
  auto state = stateWithPacks({6});
  const auto list = BuildEnvironmentList(registry, state);
  ASSERT_EQ(list.items.size(), 1u);
  EXPECT_FALSE(list.items[0].checked);
  EXPECT_TRUE(state.WarnNoIDEFound);
  EXPECT_FALSE(clbEnvironmentClickCheck(list));
  EXPECT_EQ(NoIDEFoundWarning(),
            std::string("Setup was unable to find IDE (Delphi or C++ Builder). This may cause some installation "
                        "problems. If so, please contact us at ") +
                build::kSupportEmail);
}

TEST(BuildEnvironmentList, NothingOfferedEndsSetup) {
  fakes::FakeRegistry registry;
  auto state = stateWithPacks({});
  EXPECT_EQ(errorOf([&] { BuildEnvironmentList(registry, state); }),
            "Not all setup files are unpacked. Setup aborted. Please try to run \"install.exe \\x\".");
}

TEST(BuildEnvironmentList, NoLibFilesSkipsTheListEntirely) {
  fakes::FakeRegistry registry;
  auto state = stateWithPacks({});
  state.SetupSettings[0].NoLibFiles = true;
  EXPECT_TRUE(BuildEnvironmentList(registry, state).items.empty());
  EXPECT_FALSE(state.WarnNoIDEFound);
}

TEST(MarkSelectedIDEs, SelectsExactlyTheCheckedItems) {
  auto state = stateWithPacks({4, 6});
  state.SetupSettings[0].TargetIDEs[2].Selected = true;  // from an earlier pass
  EnvironmentList list{{{4, "Delphi 5", false}, {6, "Delphi 7", true}}};
  EXPECT_TRUE(MarkSelectedIDEs(list, state));
  std::vector<int> selected;
  for (int r = 0; r < kIDECount; ++r)
    if (state.SetupSettings[0].TargetIDEs[r].Selected) selected.push_back(r);
  EXPECT_EQ(selected, std::vector<int>{6});
}

TEST(MarkSelectedIDEs, NothingCheckedEndsSetup) {
  auto state = stateWithPacks({6});
  EnvironmentList list{{{6, "Delphi 7", false}}};
  EXPECT_EQ(errorOf([&] { MarkSelectedIDEs(list, state); }),
            "There is no enviroments (Delphi, C++ Builder) to install to. Setup aborted.");
  state.SetupSettings[0].NoLibFiles = true;
  EXPECT_TRUE(MarkSelectedIDEs(list, state));
}

TEST(WarnIfIDERunning, MatchesTitlesTheWayTheyAreWritten) {
  struct Row {
    std::string title;
    bool matches;
  };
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
  EXPECT_EQ(boxes.shown.size(), 1u);
}

}  // namespace
}  // namespace hx::setup
