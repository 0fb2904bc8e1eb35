// The preparation of a run: what every caller starts from, and the first
// message setup stops with.
#include "run/prepare_run.h"

#include <gtest/gtest.h>

#include <functional>

#include "run_folder.h"
#include "util/error.h"

namespace hx::run {
namespace {

using platform::RootKey;
using testing::kRunFolder;
using testing::PrepareRunMachine;
using testing::RunFolderOptions;
using testing::WriteRunFolder;

// The logo is only looked for, as setupkit does; the title is kept.
class RecordingBackground : public LogoFileCheck {
 public:
  explicit RecordingBackground(platform::FileSystem& files) : LogoFileCheck(files) {}
  // Hides the base class's handling of the title and keeps the last one passed, to be compared
  // with the title in the prepared run.
  void SetTitle(const std::string& t) override { title = t; }
  std::string title;
};

// One prepared run with everything it touched. Constructing it does all the work, so a test only
// reads the members afterwards. The fake must stay declared before the background, whose
// initializer takes the fake's file system.
struct Prepared {
  fakes::FakePlatform fake;
  RunState state;
  RecordingBackground background{fake.files};
  PreparedRun run;
  std::string failure;  // empty: prepared

  // The machine callback runs after the standard machine and folder are in place, so it can remove
  // or override what they set up. If PrepareRun throws an Error, run is never assigned and failure
  // holds the message; check failure before reading run.
  explicit Prepared(const RunFolderOptions& options, const std::function<void(fakes::FakePlatform&)>& machine = {}) {
    PrepareRunMachine(fake);
    WriteRunFolder(fake, options);
    if (machine) machine(fake);
    try {
      run = PrepareRun(fake.platform, kRunFolder, state, background);
    } catch (const Error& e) {
      failure = e.message();
    }
  }
};

// Starts from the defaults, so a table row spells out only what differs from a single product for
// Delphi 7.
RunFolderOptions with(const std::function<void(RunFolderOptions&)>& change) {
  RunFolderOptions o;
  change(o);
  return o;
}

TEST(PrepareRun, WhatARunStartsWith) {
  struct Row {
    const char* what;
    RunFolderOptions options;
    std::function<void(fakes::FakePlatform&)> machine;
    std::string title;
    std::vector<std::string> environments;  // offered, "+" in front when checked
    // Without an earlier installation previousInstallDir is the Program Files folder with its
    // closing backslash, and destDir is that plus DefaultDir: "C:\Program Files\" and "MyLib".
    // With one, both are the old folder and nothing is appended.
    std::string destDir, previousInstallDir;
    HelpCheckBox help;
    bool warnNoIDEFound;
  };
  // The key path is built from the same CompanyName and ProductName that WriteRunFolder puts into
  // setup.ini; change one and the other must follow.
  const auto previous = [](fakes::FakePlatform& f) {
    f.registry.openKey(RootKey::CurrentUser, "SOFTWARE\\Halvex\\MyLib", true);
    f.registry.writeString(RootKey::CurrentUser, "SOFTWARE\\Halvex\\MyLib", "InstallDir", "D:\\Old\\MyLib");
  };
  // Writes the machine-wide uninstall entry and leaves the user's key absent, which is what an
  // account sees when another one did the installing.
  const auto entryOnly = [](fakes::FakePlatform& f) {
    const char* entry = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MyLib";
    f.registry.openKey(RootKey::LocalMachine, entry, true);
    f.registry.writeString(RootKey::LocalMachine, entry, "InstallLocation", "E:\\Shared\\MyLib");
  };
  // The two entries name different folders, E:\Shared\MyLib and D:\Old\MyLib, so the resulting
  // DestDir tells which of them won.
  const auto both = [&](fakes::FakePlatform& f) {
    entryOnly(f);
    previous(f);
  };
  // The registry value goes and the system's folder gets a different name, so "(x86)" in the
  // result proves that the fallback was used.
  const auto noProgramFilesDir = [](fakes::FakePlatform& f) {
    f.registry.deleteValue(RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir");
    f.system.programFilesDir = "C:\\Program Files (x86)\\";
  };
  // Only the user's key is deleted. The machine's key with its RootDir stays, so this row also
  // pins that the machine's key alone does not count as a detected Delphi 7.
  const auto noIDE = [](fakes::FakePlatform& f) {
    f.registry.deleteKeyTree(RootKey::CurrentUser, "Software\\Borland\\Delphi\\7.0");
  };
  // In the set row both environments are offered, but only Delphi 7 has registry keys on the
  // machine, hence the single "+". Two Delphi versions also shorten the title to "for Delphi",
  // while one environment is named in full.
  const Row rows[] = {
      {"a single product", {}, {}, "MyLib 2.0 for Delphi 7", {"+Delphi 7"}, "C:\\Program Files\\MyLib",
       "C:\\Program Files\\", {false, false}, false},
      {"a set: the help box shows, checked", with([](auto& o) { o.productSet = true; o.environments = {"D5", "D7"}; }),
       {}, "MyLib 2.0 for Delphi", {"Delphi 5", "+Delphi 7"}, "C:\\Program Files\\MyLib", "C:\\Program Files\\",
       {true, true}, false},
      {"no library files: no environment, the general title", with([](auto& o) { o.noLibFiles = true; }), {},
       "MyLib 2.0 for Delphi and C++ Builder", {}, "C:\\Program Files\\MyLib", "C:\\Program Files\\",
       {false, false}, false},
      {"help prompted", with([](auto& o) { o.installHelp = "Prompt"; }), {}, "MyLib 2.0 for Delphi 7",
       {"+Delphi 7"}, "C:\\Program Files\\MyLib", "C:\\Program Files\\", {true, true}, false},
      {"help without asking", with([](auto& o) { o.installHelp = "yes"; }), {}, "MyLib 2.0 for Delphi 7",
       {"+Delphi 7"}, "C:\\Program Files\\MyLib", "C:\\Program Files\\", {false, true}, false},
      {"the previous installation's folder is proposed as it is", {}, previous, "MyLib 2.0 for Delphi 7",
       {"+Delphi 7"}, "D:\\Old\\MyLib", "D:\\Old\\MyLib", {false, false}, false},
      {"installed by another account: the machine's entry names the folder", {}, entryOnly,
       "MyLib 2.0 for Delphi 7", {"+Delphi 7"}, "E:\\Shared\\MyLib", "E:\\Shared\\MyLib", {false, false}, false},
      {"the user's own key before the machine's entry", {}, both, "MyLib 2.0 for Delphi 7", {"+Delphi 7"},
       "D:\\Old\\MyLib", "D:\\Old\\MyLib", {false, false}, false},
      {"no ProgramFilesDir: the system's Program Files folder", {}, noProgramFilesDir, "MyLib 2.0 for Delphi 7",
       {"+Delphi 7"}, "C:\\Program Files (x86)\\MyLib", "C:\\Program Files (x86)\\", {false, false}, false},
      {"nothing detected: offered unchecked, a warning to come", {}, noIDE, "MyLib 2.0 for Delphi 7", {"Delphi 7"},
       "C:\\Program Files\\MyLib", "C:\\Program Files\\", {false, false}, true},
  };
  for (const auto& row : rows) {
    Prepared p(row.options, row.machine);
    // A failed preparation leaves nothing worth comparing, so the test stops here instead of
    // reporting every later field as wrong.
    ASSERT_EQ(p.failure, "") << row.what;
    EXPECT_EQ(p.run.title, row.title) << row.what;
    EXPECT_EQ(p.background.title, row.title) << row.what;
    std::vector<std::string> environments;
    // Folding the check mark into the text lets one vector comparison cover order, wording and
    // state.
    for (const auto& item : p.run.environments.items) environments.push_back((item.checked ? "+" : "") + item.text);
    EXPECT_EQ(environments, row.environments) << row.what;
    EXPECT_EQ(p.state.DestDir, row.destDir) << row.what;
    EXPECT_EQ(p.state.PreviousInstallDir, row.previousInstallDir) << row.what;
    EXPECT_EQ(p.run.help.visible, row.help.visible) << row.what;
    EXPECT_EQ(p.run.help.checked, row.help.checked) << row.what;
    EXPECT_EQ(p.state.WarnNoIDEFound, row.warnNoIDEFound) << row.what;
    // The pack holds "Terms\r\nMore terms\r\n"; the closing break must not produce a third, empty
    // line.
    EXPECT_EQ(p.run.agreementLines, (std::vector<std::string>{"Terms", "More terms"})) << row.what;
    // Element 0 holds setup.ini itself. A set adds one element for each of its two products, which
    // makes 3.
    EXPECT_EQ(p.state.SetupSettings.size(), row.options.productSet ? 3u : 1u) << row.what;
    // For a set the products begin at 1, after the set's own element; a single product is element
    // 0.
    EXPECT_EQ(p.state.FirstProduct, row.options.productSet ? 1 : 0) << row.what;
    // An environment offered with its box checked is still not selected at this point, so every
    // row of the catalogue must be unselected.
    for (int r = 0; r < setup::kIDECount; ++r) EXPECT_FALSE(p.state.IDEs[r].Selected) << row.what << " row " << r;
  }
}

// The environments page decides what is selected; the preparation only reads
// where each offered environment lives.
TEST(PrepareRun, ReadsTheRootDirOfEachOfferedEnvironment) {
  Prepared p(with([](auto& o) { o.environments = {"D5", "D7"}; }));
  ASSERT_EQ(p.failure, "");
  // Rows 6 and 4 are D7 and D5. The registry has "C:\D7\", so the closing backslash is dropped on
  // the way into the state. Delphi 5 has no key on this machine and gets an empty folder, not an
  // error.
  EXPECT_EQ(p.state.IDEs[6].RootDir, "C:\\D7");
  EXPECT_EQ(p.state.IDEs[4].RootDir, "");
  EXPECT_EQ(p.state.SetupSettings[0].TargetIDEs[6].ComLibPack, "D7.eid") << "the settings stay as read";
}

TEST(PrepareRun, TheFirstMessageSetupStopsWith) {
  struct Row {
    const char* what;
    RunFolderOptions options;
    std::string message;
  };
  // Each of the first three rows breaks one thing. The last row leaves NoLibFiles unset, which is
  // what separates it from the accepted row without environments in the table above: an empty list
  // is an error only when library files are expected.
  const Row rows[] = {
      {"no agreement in the shared pack", with([](auto& o) { o.agreement = false; }),
       "The license agreement License.txt cannot be read from C:\\Setup\\Shared.eid: the pack holds no entry "
       "License.txt at its root. Setup aborted."},
      {"no logo", with([](auto& o) { o.logo = false; }),
       "Cannot open file \"C:\\Setup\\Halvex.bmp\". The system cannot find the file specified."},
      {"no product name", with([](auto& o) { o.productName = ""; }), "Invalid file setup.ini"},
      // the logo is loaded before the product name is looked at
      {"no logo and no product name", with([](auto& o) { o.logo = false; o.productName = ""; }),
       "Cannot open file \"C:\\Setup\\Halvex.bmp\". The system cannot find the file specified."},
      {"no pack for any environment", with([](auto& o) { o.environments = {}; }),
       "Not all setup files are unpacked. Setup aborted. Please try to run \"install.exe \\x\"."},
  };
  for (const auto& row : rows) {
    // If the preparation unexpectedly succeeds, failure is empty and matches none of the messages.
    Prepared p(row.options);
    EXPECT_EQ(p.failure, row.message) << row.what;
  }
}

TEST(PrepareRun, AFolderBeingPlannedIsPreparedWithoutItsAgreement) {
  fakes::FakePlatform fake;
  PrepareRunMachine(fake);
  // The same folder ends with the agreement message in the test above; here Agreement::Skip is the
  // only difference.
  WriteRunFolder(fake, with([](auto& o) { o.agreement = false; }));
  RunState state;
  LogoFileCheck logo(fake.files);
  const auto run = PrepareRun(fake.platform, kRunFolder, state, logo, Agreement::Skip);
  EXPECT_TRUE(run.agreementLines.empty());
  // Skipping the agreement must not cut the rest short: the destination is still worked out.
  EXPECT_EQ(state.DestDir, "C:\\Program Files\\MyLib");
}

TEST(SetupTitleSuffix, NamesTheEnvironmentsOfTheList) {
  struct Case {
    std::vector<std::string> items;
    const char* suffix;
  };
  // A single Delphi or C++ Builder item is named in full. Several items are reduced to their
  // family if all share it, so "Delphi 5" and "Delphi 7" give " for Delphi". A mixed list, an
  // empty one, or names starting with neither family get the general suffix.
  const Case cases[] = {
      {{"Delphi 7"}, " for Delphi 7"},
      {{"C++ Builder 6"}, " for C++ Builder 6"},
      {{"Delphi 7", "C++ Builder 6"}, " for Delphi and C++ Builder"},
      {{"Delphi 5", "Delphi 7"}, " for Delphi"},
      {{"C++ Builder 5", "C++ Builder 6"}, " for C++ Builder"},
      {{"RAD Studio 10 Seattle for Win32 and Win64", "RAD Studio 11 Alexandria for Win32 and Win64"},
       " for Delphi and C++ Builder"},
      {{}, " for Delphi and C++ Builder"},
      {{"delphi 5", "delphi 7"}, " for Delphi and C++ Builder"},  // the tests keep letter case
  };
  for (const auto& c : cases) EXPECT_EQ(SetupTitleSuffix(c.items), c.suffix) << c.suffix;
}

TEST(HelpCheckBoxFor, PromptOrASetShowsItElseItIsHiddenAndYesChecksIt) {
  struct Case {
    const char* setting;
    bool multiple, visible, checked;
  };
  // The setting is compared without regard to case, and an empty one acts like "no". A set
  // overrides the setting: even "no" gives a visible, checked box. With "yes" the box is hidden
  // yet checked, so a reader of the result must look at checked even when nothing is shown.
  const Case cases[] = {
      {"prompt", false, true, true}, {"Prompt", false, true, true}, {"YES", false, false, true},
      {"yes", false, false, true},   {"no", false, false, false},   {"", false, false, false},
      {"no", true, true, true},      {"", true, true, true},
  };
  for (const auto& c : cases) {
    const auto box = HelpCheckBoxFor(c.setting, c.multiple);
    EXPECT_EQ(box.visible, c.visible) << c.setting << " " << c.multiple;
    EXPECT_EQ(box.checked, c.checked) << c.setting << " " << c.multiple;
  }
}

}  // namespace
}  // namespace hx::run
