// The wizard without its window: creation from the settings, the pages the
// user walks through forwards and back, the buttons' states, and the ways
// setup ends from the wizard.
#include "wizard/wizard.h"

#include <gtest/gtest.h>

#include "wizard_fixture.h"

namespace hx::wizard {
namespace {

using platform::Answer;
using platform::BoxKind;
using platform::Buttons;
using testing::FolderOptions;
using testing::WizardFixture;

// A default fixture goes through create() alone, with no button pressed and no FormShow, so all
// that is checked here must already be in place when creation returns. The same title is expected
// from the wizard, the background and the page texts.
TEST(WizardCreation, TitlePlaceholdersDestinationAndFirstPage) {
  WizardFixture f;
  ASSERT_TRUE(f.create());
  EXPECT_EQ(f.wizard.SetupTitle(), "MyLib 2.0 for Delphi 7");
  EXPECT_EQ(f.background.title, "MyLib 2.0 for Delphi 7");
  EXPECT_EQ(f.background.logo, "C:\\Setup\\Halvex.bmp");
  EXPECT_EQ(f.view.texts[Control::lbTitle], "This program installs MyLib 2.0 for Delphi 7 on your computer.");
  // Two different values are filled in here: the full title "MyLib 2.0 for Delphi 7" and the bare
  // folder name "MyLib", which is also the last part of the proposed destination.
  EXPECT_EQ(f.view.texts[Control::lbDestFolder],
            "Choose the folder you want to install MyLib 2.0 for Delphi 7 to. It is recommended that you click "
            "Browse, select a folder and Setup will then create a new folder called MyLib there. You may edit the "
            "folder name in the edit field below.");
  EXPECT_EQ(f.view.texts[Control::lbEnviroment],
            "Please, select which Borland enviroment you will be using with MyLib 2.0 for Delphi 7");
  // The page gets the agreement as one text with a line break after each line, the last included,
  // while the choices keep the same lines without their breaks.
  EXPECT_EQ(f.view.texts[Control::memLicense], "Terms\r\nMore terms\r\n");
  EXPECT_EQ(f.context.choices.agreementLines, (std::vector<std::string>{"Terms", "More terms"}));
  EXPECT_EQ(f.view.texts[Control::edDest], "C:\\Program Files\\MyLib");
  EXPECT_EQ(f.state.DestDir, "C:\\Program Files\\MyLib");
  // For a fresh installation browsing starts in the parent of the proposed folder, trailing
  // backslash included, since the MyLib folder is only a proposal. Where a folder is taken from an
  // installed release, the tests below expect that folder itself.
  EXPECT_EQ(f.wizard.BrowseDirectory(), "C:\\Program Files\\");
  EXPECT_EQ(f.view.environments, (std::vector<std::string>{"Delphi 7"}));

  EXPECT_EQ(f.view.caption, "Welcome");
  EXPECT_FALSE(f.view.backEnabled);
  EXPECT_TRUE(f.view.nextEnabled);
  EXPECT_TRUE(f.view.cancelVisible);
  EXPECT_TRUE(f.view.hidden.count(Control::cbHelp)) << "InstallHelpIntoIDE=no";
  EXPECT_FALSE(f.view.hidden.count(Control::cbHistory));
  EXPECT_TRUE(f.fake.boxes.shown.empty());
  EXPECT_EQ(f.view.endRequests, 0);
}

// An installed release of the product line, as its setup registered it.
void AddRelease(WizardFixture& f, const std::string& version, const std::string& folder) {
  // The version is part of the key's name: "1.5" gives a key ending in "MyLib 1.5".
  const std::string key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MyLib " + version;
  auto& r = f.fake.registry;
  r.openKey(platform::RootKey::LocalMachine, key, true);
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"DisplayName", "MyLib"}, {"DisplayVersion", version}, {"UpgradeCode", "MyLibLine"},
           {"InstallLocation", folder}, {"QuietUninstallString", "\"" + folder + "\\uninstall.exe\" /VERYSILENT"}})
    r.writeString(platform::RootKey::LocalMachine, key, name, value);
}

// Where the page asks the user to remove the prior version by hand, it
// says that setup does so; the older release's folder is proposed.
TEST(WizardCreation, TheWelcomePageAnnouncesTheOlderReleaseItRemovesFirst) {
  // The order matters: the options go into the fixture's constructor, and the release has to be
  // registered before create(), which already fills in the label and the folder from it.
  FolderOptions options;
  options.upgradeCode = "MyLibLine";
  WizardFixture f(options);
  AddRelease(f, "1.5", "C:\\Libs\\MyLib 1.5");
  ASSERT_TRUE(f.create());
  EXPECT_EQ(f.view.texts[Control::lbReplacing], "MyLib 1.5 is installed and will be removed first.");
  EXPECT_EQ(f.view.texts[Control::edDest], "C:\\Libs\\MyLib 1.5");
  EXPECT_EQ(f.wizard.BrowseDirectory(), "C:\\Libs\\MyLib 1.5");
  // An older release is replaced without a question, so showing the window must bring up no box,
  // unlike the newer release further down.
  f.wizard.FormShow();
  EXPECT_TRUE(f.fake.boxes.shown.empty());
}

// The registered version equals the one being installed, 2.0, so nothing is announced for removal
// and the label keeps its general wording with the title filled in.
TEST(WizardCreation, WithoutAReleaseToRemoveTheWelcomePageAsksForTheRemovalByHand) {
  FolderOptions options;
  options.upgradeCode = "MyLibLine";
  WizardFixture f(options);
  AddRelease(f, "2.0", "C:\\Libs\\Same");  // this very release: installed over, as ever
  ASSERT_TRUE(f.create());
  EXPECT_EQ(f.view.texts[Control::lbReplacing],
            "If you are replacing an existing version of MyLib 2.0 for Delphi 7, please remove all files and the "
            "package of the prior version.");
}

// A newer release: Yes replaces it (announced, its folder proposed), No ends
// setup with 8, having changed nothing.
TEST(WizardCreation, ANewerReleaseIsReplacedOnlyWhenTheUserSaysSo) {
  // Each answer gets its own fixture, since the first run leaves a wizard that has ended.
  for (const auto answer : {platform::Answer::No, platform::Answer::Yes}) {
    SCOPED_TRACE(answer == platform::Answer::Yes ? "Yes" : "No");
    FolderOptions options;
    options.upgradeCode = "MyLibLine";
    WizardFixture f(options);
    AddRelease(f, "3.0", "C:\\Libs\\MyLib 3");
    // Taken after the release is registered, so that the comparison after No covers the release's
    // own entries too.
    const auto before = f.fake.registry.dump();
    // Creation succeeds with the newer release present and still proposes the default folder; the
    // question comes only with FormShow. The answer is therefore queued between the two calls.
    ASSERT_TRUE(f.create());
    EXPECT_EQ(f.view.texts[Control::edDest], "C:\\Program Files\\MyLib") << "not proposed before the answer";
    f.fake.boxes.answers.push_back(answer);
    f.wizard.FormShow();
    ASSERT_EQ(f.fake.boxes.shown.size(), 1u);
    EXPECT_EQ(f.fake.boxes.shown[0].kind, platform::BoxKind::Confirmation);
    // The question names both releases by product and version, "MyLib 3.0" and "MyLib 2.0", not by
    // the longer title with "for Delphi 7" that the pages use.
    EXPECT_EQ(f.fake.boxes.shown[0].text,
              "MyLib 3.0 is installed, a newer release than MyLib 2.0.\r\n\r\nDo you want Setup to remove MyLib 3.0 "
              "and install MyLib 2.0 in its place? If you choose No, Setup changes nothing.");
    if (answer == platform::Answer::No) {
      EXPECT_EQ(f.view.endRequests, 1);
      EXPECT_EQ(f.wizard.ExitCode(), setup::SetupExitCode::NewerInstalled);
      EXPECT_EQ(f.fake.registry.dump(), before);
    } else {
      EXPECT_EQ(f.view.endRequests, 0);
      // After Yes the page that was already filled in is changed: the label now announces the
      // removal and the destination moves from the default to the newer release's folder. The
      // consent is also kept in the choices.
      EXPECT_EQ(f.view.texts[Control::lbReplacing], "MyLib 3.0 is installed and will be removed first.");
      EXPECT_EQ(f.view.texts[Control::edDest], "C:\\Libs\\MyLib 3");
      EXPECT_TRUE(f.context.choices.replaceNewer);
    }
  }
}

TEST(WizardCreation, AnEarlierInstallationIsProposedAsItWas) {
  WizardFixture f;
  // The earlier folder comes from the product's own key under the current user, not from an
  // uninstall entry, and no upgradeCode is set. It must be written before create(), which reads
  // it.
  f.fake.registry.openKey(platform::RootKey::CurrentUser, "SOFTWARE\\Halvex\\MyLib", true);
  f.fake.registry.writeString(platform::RootKey::CurrentUser, "SOFTWARE\\Halvex\\MyLib", "InstallDir",
                              "C:\\Libs\\MyLib");
  ASSERT_TRUE(f.create());
  EXPECT_EQ(f.view.texts[Control::edDest], "C:\\Libs\\MyLib");
  EXPECT_EQ(f.wizard.BrowseDirectory(), "C:\\Libs\\MyLib");
}

// A 32-bit setup in a 64-bit Wine prefix reads a registry view without
// ProgramFilesDir; the folder the system reports takes its place, and the
// destination page then accepts the proposal like any other.
TEST(WizardCreation, WithoutProgramFilesDirTheSystemsProgramFilesFolderIsProposed) {
  struct Case {
    const char* name;
    bool valueInRegistry;
    bool systemCanTell;
    std::string proposed;
    std::string browsed;
  };
  // The folder name is appended to whichever base is found. With neither source the base is empty,
  // which leaves "\MyLib" as the proposal and "\" as the folder to browse from.
  const Case cases[] = {
      {"the registry's value wins", true, true, "C:\\Program Files\\MyLib", "C:\\Program Files\\"},
      {"no value: the system's folder", false, true, "C:\\Program Files (x86)\\MyLib", "C:\\Program Files (x86)\\"},
      {"neither: the folder alone, as before", false, false, "\\MyLib", "\\"},
  };
  for (const auto& c : cases) {
    WizardFixture f;
    // Set in every case, and different from the registry's value, so the first case shows which of
    // the two wins. It ends in a backslash, yet the proposal must hold a single separator before
    // MyLib.
    f.fake.system.programFilesDir = "C:\\Program Files (x86)\\";
    f.fake.files.addFolder("C:\\Program Files (x86)");
    if (!c.valueInRegistry)
      f.fake.registry.deleteValue(platform::RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                                  "ProgramFilesDir");
    if (!c.systemCanTell) f.fake.system.faults.failAlways("programFilesFolder");
    ASSERT_TRUE(f.create()) << c.name;
    EXPECT_EQ(f.view.texts[Control::edDest], c.proposed) << c.name;
    EXPECT_EQ(f.state.DestDir, c.proposed) << c.name;
    EXPECT_EQ(f.wizard.BrowseDirectory(), c.browsed) << c.name;
    // The system is asked only when the registry has no value, and then once. The failed call of
    // the last case counts as well, hence 1 there too.
    EXPECT_EQ(f.fake.system.faults.calls("programFilesFolder"), c.valueInRegistry ? 0 : 1) << c.name;
    EXPECT_TRUE(f.fake.boxes.shown.empty()) << c.name;
  }
}

TEST(WizardCreation, TheProposedSystemProgramFilesFolderPassesTheDestinationPage) {
  WizardFixture f;
  f.fake.system.programFilesDir = "C:\\Program Files (x86)\\";
  f.fake.files.addFolder("C:\\Program Files (x86)");
  f.fake.registry.deleteValue(platform::RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                              "ProgramFilesDir");
  ASSERT_TRUE(f.create());
  // Two clicks lead from Welcome over the agreement to the destination page; the third, below,
  // confirms the proposal unedited.
  f.wizard.btnNextClick();
  f.wizard.btnNextClick();
  ASSERT_EQ(f.view.caption, "Destination folder");
  f.wizard.btnNextClick();
  EXPECT_NE(f.view.caption, "Destination folder");
  // Confirming the page already creates the folder and the uninstall log in it, before anything is
  // installed.
  EXPECT_TRUE(f.fake.files.folderExists("C:\\Program Files (x86)\\MyLib"));
  EXPECT_TRUE(f.fake.files.fileExists("C:\\Program Files (x86)\\MyLib\\uninstall.log"));
}

TEST(WizardCreation, ASetListsItsProductsAndHidesTheHistoryBox) {
  WizardFixture f({.productSet = true});
  ASSERT_TRUE(f.create());
  EXPECT_EQ(f.view.products, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(f.view.selectedProduct, 0);
  EXPECT_EQ(f.view.texts[Control::lbProductDescription], "First product");
  EXPECT_TRUE(f.view.hidden.count(Control::cbHistory));
  EXPECT_FALSE(f.view.hidden.count(Control::cbHelp)) << "a set always offers help";

  // The handler takes the selection from the view, so the test sets it first and then reports the
  // click. The same goes for the check marks below.
  f.view.selectedProduct = 1;
  f.wizard.clbProductsClick();
  EXPECT_EQ(f.view.texts[Control::lbProductDescription], "Second product");
  // Selection and check marks are separate: the second product stays selected throughout, and only
  // the marks decide whether Next is enabled. One checked product is enough.
  f.view.productChecks = {false, false};
  f.wizard.clbProductsClickCheck();
  EXPECT_FALSE(f.view.nextEnabled) << "no product checked";
  f.view.productChecks = {false, true};
  f.wizard.clbProductsClickCheck();
  EXPECT_TRUE(f.view.nextEnabled);
}

TEST(WizardCreation, EveryFailureShowsItsBoxOnceAndEndsSetup) {
  // The first two failures come from the options the fixture is built with; the logo has to be
  // deleted from the finished fixture, before create() looks for it.
  struct Case {
    const char* name;
    FolderOptions options;
    bool removeLogo;
    std::string text;
  };
  const Case cases[] = {
      {"no product name", {.productName = ""}, false, "Invalid file setup.ini"},
      {"no agreement",
       {.agreement = false},
       false,
       "The license agreement License.txt cannot be read from C:\\Setup\\Shared.eid: the pack holds no entry "
       "License.txt at its root. Setup aborted."},
      {"no logo",
       {},
       true,
       "Cannot open file \"C:\\Setup\\Halvex.bmp\". The system cannot find the file specified."},
  };
  for (const auto& c : cases) {
    WizardFixture f(c.options);
    if (c.removeLogo) f.fake.files.deleteFile("C:\\Setup\\Halvex.bmp");
    EXPECT_FALSE(f.create()) << c.name;
    ASSERT_EQ(f.fake.boxes.shown.size(), 1u) << c.name;
    EXPECT_EQ(f.fake.boxes.shown[0].kind, BoxKind::Error) << c.name;
    EXPECT_EQ(f.fake.boxes.shown[0].text, c.text) << c.name;
    // A failed creation does more than return false: it shows its one box and asks the view to
    // end, so the caller need not report anything itself.
    EXPECT_EQ(f.view.endRequests, 1) << c.name;
    EXPECT_TRUE(f.view.captions.empty()) << c.name << ": no page shown";
    EXPECT_TRUE(f.wizard.EndRequested());
  }
}

TEST(WizardFlow, NextAndBackVisitTheShownPagesUpToTheDestination) {
  struct Case {
    const char* name;
    bool productSet, noLibFiles;
    // The lists stop at the destination page, because one more Next would confirm it and start
    // changing the machine.
    std::vector<std::string> forwards;  // captions after each Next from Welcome
  };
  // NoLibFiles makes no difference to the pages up to here; only a product set adds one, the
  // products list between the agreement and the destination.
  const Case cases[] = {
      {"single product", false, false, {"Software license agreement", "Destination folder"}},
      {"single product, NoLibFiles", false, true, {"Software license agreement", "Destination folder"}},
      {"set", true, false, {"Software license agreement", "Products list", "Destination folder"}},
      {"set, NoLibFiles", true, true, {"Software license agreement", "Products list", "Destination folder"}},
  };
  for (const auto& c : cases) {
    WizardFixture f({.productSet = c.productSet, .noLibFiles = c.noLibFiles});
    ASSERT_TRUE(f.create()) << c.name;
    for (const auto& caption : c.forwards) {
      f.wizard.btnNextClick();
      EXPECT_EQ(f.view.caption, caption) << c.name;
      EXPECT_TRUE(f.view.backEnabled) << c.name << " " << caption;
      EXPECT_TRUE(f.view.cancelVisible) << c.name << " " << caption;
    }
    // The agreement page renames this button to "&Accept", so the usual label must be back by the
    // time the destination is reached.
    EXPECT_EQ(f.view.next, "&Next >");
    // The walk back starts one before the end, as the last caption is the page already shown. For
    // a set that gives "Products list", then "Software license agreement"; the click after the
    // loop reaches Welcome.
    for (auto it = c.forwards.rbegin() + 1; it != c.forwards.rend(); ++it) {
      f.wizard.btnPrevClick();
      EXPECT_EQ(f.view.caption, *it) << c.name << " back";
    }
    f.wizard.btnPrevClick();
    EXPECT_EQ(f.view.caption, "Welcome") << c.name;
    EXPECT_FALSE(f.view.backEnabled) << c.name;
    EXPECT_TRUE(f.view.nextEnabled) << c.name;
    EXPECT_EQ(f.view.endRequests, 0) << c.name;
  }
}

TEST(WizardFlow, TheAgreementPageAcceptsOrDeclines) {
  WizardFixture f;
  ASSERT_TRUE(f.create());
  f.wizard.btnNextClick();
  // The buttons' labels belong to the page: accepting is the ordinary Next and declining the
  // ordinary Cancel, under other names.
  EXPECT_EQ(f.view.next, "&Accept");
  EXPECT_EQ(f.view.back, "< &Back");
  EXPECT_EQ(f.view.cancel, "&Decline");
  EXPECT_EQ(f.wizard.Pages()[pgAgreement].ActiveControl, PageFocus::Next);
}

TEST(WizardFlow, CancelAsksAndOnlyYesEndsSetup) {
  WizardFixture f;
  ASSERT_TRUE(f.create());
  f.fake.boxes.answers = {Answer::No};
  f.wizard.btnCancelClick();
  ASSERT_EQ(f.fake.boxes.shown.size(), 1u);
  EXPECT_EQ(f.fake.boxes.shown[0].kind, BoxKind::Confirmation);
  EXPECT_EQ(f.fake.boxes.shown[0].buttons, Buttons::YesNo);
  // The lines of this text are parted by a lone \r, not by \r\n as in the question about a newer
  // release.
  EXPECT_EQ(f.fake.boxes.shown[0].text,
            "Setup is not complete. If you quit now, the program will not be installed.\rYou may run the Setup "
            "program again next time to complete the installation.\rExit Setup?");
  EXPECT_EQ(f.view.endRequests, 0);
  f.fake.boxes.answers = {Answer::Yes};
  f.wizard.btnCancelClick();
  EXPECT_EQ(f.view.endRequests, 1);
  f.wizard.btnNextClick();
  EXPECT_EQ(f.view.caption, "Welcome") << "nothing moves once setup ends";
}

// Confirming the destination registers the product and copies the
// uninstaller; ending setup before the installation takes all of it back.
TEST(WizardFlow, EndingBeforeTheInstallationLeavesTheMachineAsBefore) {
  struct Case {
    const char* name;
    bool cancel;  // Cancel answered Yes; otherwise Next with nothing checked, which ends setup
  };
  // Lists the whole machine as lines that can be compared: the registry first, then "path =
  // contents" for a file and the path with a trailing backslash for a folder. Because contents are
  // included, a file that was altered but not removed shows up as well.
  const auto machineState = [](fakes::FakePlatform& machine) {
    auto state = machine.registry.dump();
    for (const auto& path : machine.files.allPaths())
      state.push_back(machine.files.fileExists(path) ? path + " = " + machine.files.contents(path) : path + "\\");
    return state;
  };
  for (const Case c : {Case{"Cancel on the environments page", true}, Case{"nothing checked", false}}) {
    SCOPED_TRACE(c.name);
    WizardFixture f;
    ASSERT_TRUE(f.create());
    // Taken after create(), so the comparison covers what the pages do from here on.
    const auto before = machineState(f.fake);
    f.wizard.btnNextClick();
    f.wizard.btnNextClick();
    ASSERT_EQ(f.view.caption, "Destination folder");
    // Neither C:\Team nor Grid exists yet, so confirming has to create two levels, and ending
    // setup must remove the parent as well as the destination.
    f.view.texts[Control::edDest] = "C:\\Team\\Grid";
    f.wizard.btnNextClick();
    ASSERT_EQ(f.view.caption, "Development Enviroments");
    // Without this check the comparison at the end would also pass if confirming the destination
    // had changed nothing.
    ASSERT_NE(machineState(f.fake), before) << "the product is registered";
    if (c.cancel) {
      f.fake.boxes.answers = {Answer::Yes};
      f.wizard.btnCancelClick();
    } else {
      // Clears every mark but keeps the list as long as it was, one mark for each environment
      // shown.
      f.view.environmentChecks.assign(f.view.environmentChecks.size(), false);
      f.wizard.btnNextClick();
      EXPECT_EQ(f.fake.boxes.shown.back().kind, BoxKind::Error);
    }
    EXPECT_EQ(f.view.endRequests, 1);
    EXPECT_EQ(machineState(f.fake), before);
    EXPECT_FALSE(f.fake.files.folderExists("C:\\Team"));
  }
}

// Whether setup ends after a failure is told by the failure's type: a
// folder whose name holds the words setup ends with keeps the user on the page.
TEST(WizardFlow, AFatalErrorEndsSetupAndAnyOtherFailureKeepsThePage) {
  struct Case {
    const char* name;
    std::string destination;
    bool logRefused;      // the log cannot be created in the destination
    bool noEnvironment;   // Next on the environments page with nothing checked
    std::string text;
    std::string caption;  // the page shown afterwards
    bool ends;
  };
  // The second destination holds "Setup aborted.", the very words that close the first case's
  // text. The path is quoted in the error box, so a wizard that searched the text for those words
  // would end setup here by mistake.
  const Case cases[] = {
      {"nothing checked on the environments page", "C:\\Dest", false, true,
       "There is no enviroments (Delphi, C++ Builder) to install to. Setup aborted.", "Development Enviroments",
       true},
      {"a log refused in a folder named like the abort", "C:\\Setup aborted. Grid\\MyLib", true, false,
       "Cannot create file \"C:\\Setup aborted. Grid\\MyLib\\uninstall.log\". Access is denied.",
       "Destination folder", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WizardFixture f;
    ASSERT_TRUE(f.create());
    f.wizard.btnNextClick();
    f.wizard.btnNextClick();
    ASSERT_EQ(f.view.caption, "Destination folder");
    f.view.texts[Control::edDest] = c.destination;
    // Only the log is refused, and only after the wizard has reached the destination page, so the
    // failure strikes while that page is being confirmed.
    if (c.logRefused) f.fake.files.faults.failAlways("open", "uninstall.log");
    f.wizard.btnNextClick();
    if (c.noEnvironment) {
      ASSERT_EQ(f.view.caption, "Development Enviroments");
      f.view.environmentChecks.assign(f.view.environmentChecks.size(), false);
      f.wizard.btnNextClick();
    }
    ASSERT_FALSE(f.fake.boxes.shown.empty());
    EXPECT_EQ(f.fake.boxes.shown.back().kind, BoxKind::Error);
    EXPECT_EQ(f.fake.boxes.shown.back().text, c.text);
    EXPECT_EQ(f.view.caption, c.caption);
    EXPECT_EQ(f.view.endRequests, c.ends ? 1 : 0);
    EXPECT_EQ(f.wizard.EndRequested(), c.ends);
    // Counted before one more Next: after a fatal error that click must add no box and leave the
    // page as it is. For the other case its result is not checked, since the wizard is still
    // running.
    const std::size_t boxes = f.fake.boxes.shown.size();
    f.wizard.btnNextClick();
    if (c.ends) {
      EXPECT_EQ(f.fake.boxes.shown.size(), boxes) << "nothing runs once setup ends";
      EXPECT_EQ(f.view.caption, c.caption);
    }
  }
}

TEST(WizardFlow, BrowsingProposesTheDefaultFolderBelowTheChosenOne) {
  struct Case {
    const char *chosen, *proposed;
  };
  // A drive root already ends in a backslash, so "D:\" must give "D:\MyLib" and not a doubled
  // separator, while "D:\Work" needs one added.
  const Case cases[] = {{"D:\\Work", "D:\\Work\\MyLib"}, {"D:\\", "D:\\MyLib"}};
  for (const auto& c : cases) {
    WizardFixture f;
    ASSERT_TRUE(f.create());
    f.view.browseAnswer = c.chosen;
    f.wizard.btnDirSearchClick();
    EXPECT_EQ(f.view.texts[Control::edDest], c.proposed);
    EXPECT_EQ(f.wizard.BrowseDirectory(), c.chosen) << "the next browse opens there";
    // An empty answer stands for a cancelled folder dialog. The dialog is still opened at the
    // folder chosen before, which shows that the choice was remembered.
    f.view.browseAnswer.clear();
    f.wizard.btnDirSearchClick();
    EXPECT_EQ(f.view.browsedFrom.back(), c.chosen);
    EXPECT_EQ(f.view.texts[Control::edDest], c.proposed) << "cancelled: nothing changes";
  }
}

TEST(WizardFlow, TheNoIDEWarningIsShownOnceWhenTheWizardFirstAppears) {
  WizardFixture f;
  // Removes the one environment the default fixture offers, Delphi 7. Creation still succeeds
  // without it; the warning waits for FormShow, and the second FormShow must not repeat it.
  f.fake.registry.deleteKeyTree(platform::RootKey::CurrentUser, "Software\\Borland\\Delphi\\7.0");
  ASSERT_TRUE(f.create());
  f.wizard.FormShow();
  f.wizard.FormShow();
  ASSERT_EQ(f.fake.boxes.shown.size(), 1u);
  EXPECT_EQ(f.fake.boxes.shown[0].kind, BoxKind::Warning);
  // A result of 0 from rfind with start position 0 means the text begins with these words; what
  // follows them is left open.
  EXPECT_EQ(f.fake.boxes.shown[0].text.rfind("Setup was unable to find IDE (Delphi or C++ Builder).", 0), 0u);
}

}  // namespace
}  // namespace hx::wizard
