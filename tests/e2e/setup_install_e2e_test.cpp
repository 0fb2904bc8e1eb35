// A whole installation through setup.exe's windows, the machine checked
// afterwards, then removed with the uninstaller that Add/Remove Programs
// names: the machine is the one from before.
#include <gtest/gtest.h>

#include "driver.h"
#include "setup_driver.h"
#include "setup_folder.h"
#include "setup_program.h"

namespace hx::e2e {
namespace {

using platform::RootKey;

// Drives the setup wizard page by page from the outside, as a user would, and compares the
// machine's state before the run with its state after the uninstall. One window handle serves for
// all the wizard's pages, so each button press is followed by a wait for the next caption before
// anything is read or pressed. Steps that later ones build on use ASSERT and end the test; mere
// observations use EXPECT, so that one run reports as many differences as it can.
const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

TEST_F(SetupProgram, FullInstallationThenUninstallGivesTheMachineBack) {
  const auto s = makeSetupFolder(p, {"Full"});
  // Taken after the setup folder is made, so that its own files stand in both states and cancel
  // out in the final difference.
  const auto before = machineState(p);
  Process setup("\"" + s.setupExe + "\"", s.folder);
  ASSERT_TRUE(setup.started());

  HWND w = waitForWizardPage("Welcome", 30000);
  ASSERT_NE(w, nullptr) << "no wizard";
  const std::string title = "MyLib 2.0 for Delphi and C++ Builder";
  expectPage(w, "Welcome",
             {"This program installs " + title + " on your computer.",
              "If you are replacing an existing version of " + title +
                  ", please remove all files and the package of the prior version.",
              "It is strongly recommended that you exit all Windows programs before running this Setup. If you need "
              "to close any programs, click Cancel to quit Setup, close your programs and then run Setup again.",
              "Click Next to continue with the installation."},
             {{"< &Back", false}, {"&Next >", true}, {"&Cancel", true}});
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // pair.
  EXPECT_EQ(wizardClientSize(w), (std::pair<int, int>{542, 398}));
  EXPECT_TRUE(GetWindowLongPtrA(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // Found by window class alone: the null title matches any caption, which is then compared here.
  EXPECT_EQ(windowText(FindWindowA("TfrmBack", nullptr)), title);
  // The windows keep their captions; setup's one task bar button bears the
  // application's title.
  std::vector<std::string> buttons;
  // Every poll stores the list it saw, so after a timeout the comparison below fails and prints
  // the last captions.
  waitUntil([&] { return (buttons = taskBarCaptions(setup.id())).size() == 1; }, 10000);
  EXPECT_EQ(buttons, std::vector<std::string>{"Halvex Software Setup"});

  ASSERT_TRUE(pressButton(w, "&Next >"));
  ASSERT_TRUE(waitForCaption(w, "Software license agreement"));
  expectPage(w, "Software license agreement",
             {"Please read the following License Agreement carefully. Use the scroll bar to view the rest of the "
              "agreement.",
              s.license,
              "Do you accept all the terms and conditions of the above License Agreement? If you choose Decline, "
              "Setup will close. To install " + title + ", you must accept this Agreement."},
             {{"< &Back", true}, {"&Accept", true}, {"&Decline", true}});

  ASSERT_TRUE(pressButton(w, "&Accept"));
  ASSERT_TRUE(waitForCaption(w, "Destination folder"));
  expectPage(w, "Destination folder",
             {"Choose the folder you want to install " + title +
                  " to. It is recommended that you click Browse, select a folder and Setup will then create a new "
                  "folder called MyLib there. You may edit the folder name in the edit field below.",
              "Browse"},
             {{"< &Back", true}, {"&Next >", true}, {"&Cancel", true}});
  // Only the last six characters count, the backslash and the five letters: "C:\Foo\MyLib" has
  // twelve, so the part from position 6 is "\MyLib". The parent folder proposed is left open.
  EXPECT_EQ(visibleEditText(w).substr(visibleEditText(w).size() - 6), "\\MyLib");
  setVisibleEditText(w, s.destination);

  ASSERT_TRUE(pressButton(w, "&Next >"));
  // The destination does not exist yet, hence the question. It has a window of its own, so its
  // buttons are reached through ask while w remains the wizard.
  HWND ask = waitForBoxWithText("The directory does not exists. Do you want Setup to create it for you?", 20000);
  ASSERT_NE(ask, nullptr);
  EXPECT_TRUE(hasButton(ask, "&Yes"));
  EXPECT_TRUE(hasButton(ask, "Cancel"));
  ASSERT_TRUE(pressButton(ask, "&Yes"));

  ASSERT_TRUE(waitForCaption(w, "Development Enviroments"));
  expectPage(w, "Development Enviroments",
             {"Please, select which Borland enviroment you will be using with " + title, "Install package(s) into IDE"},
             {{"< &Back", true}, {"&Next >", true}, {"&Cancel", true}});
  const auto items = checkListItems(w);
  const std::vector<std::pair<std::string, bool>> expectedItems = {
      {"C++ Builder 6", true},
      {"Delphi 7", true},
      {"Delphi and C++ Builder 2007 for Win32", true},
      {"RAD Studio 11 Alexandria for Win32 and Win64", true},
      {"RAD Studio 12 Athens for Win32 and Win64", true},
      {"RAD Studio 13 Florence for Win32 and Win64", true}};
  // Vector equality covers order and flags too, so an extra, missing or moved row fails.
  EXPECT_EQ(items, expectedItems);

  ASSERT_TRUE(pressButton(w, "&Next >"));
  // The longest wait, since the installation itself runs here; on a timeout the caption tells
  // where the wizard stopped.
  ASSERT_TRUE(waitForCaption(w, "Setup complete", 120000)) << windowText(w);
  expectPage(w, "Setup complete",
             {"Setup has finished copying files to your computer.", "Click Finish to complete Setup.",
              "Open the README file", "Open the HISTORY file"},
             {{"< &Back", false}, {"&Finish", true}});
  EXPECT_FALSE(visibleButton(w, "&Cancel")) << "no Cancel after the installation";
  EXPECT_FALSE(visibleButton(w, "Install help files into IDE")) << "InstallHelpIntoIDE=no hides the box";
  setCheckBox(w, "Open the README file", false);  // no text editor windows in the test
  setCheckBox(w, "Open the HISTORY file", false);
  ASSERT_TRUE(pressButton(w, "&Finish"));
  // The process must have ended before the files and the registry are looked at.
  EXPECT_EQ(setup.wait(30000), 0);

  // The machine after the installation.
  const std::string dest = s.destination + "\\";
  for (const char* name : {"uninstall.log", "uninstall.exe", "Overview.txt", "Docs\\Guide.txt", "readme.txt"})
    EXPECT_TRUE(p.files.fileExists(dest + name)) << name;
  const std::string uninstallKey = std::string(kUninstallKey) + "MyLib";
  const auto uninstallString = p.registry.readString(RootKey::LocalMachine, uninstallKey, "UninstallString");
  // The value is dereferenced and run below, so a missing entry has to end the test here.
  ASSERT_TRUE(uninstallString.has_value());
  // The entry's uninstaller, and the log it trusts, lie where only
  // administrators can write; the folder keeps its own pair.
  EXPECT_EQ(*uninstallString, "\"" + keptUninstallerFolder("MyLib") + "uninstall.exe\"");
  // A missing value compares unequal to the string, so this needs no check of its own.
  EXPECT_EQ(p.registry.readString(RootKey::CurrentUser, "SOFTWARE\\Halvex Software\\MyLib", "InstallDir"),
            s.destination);
  EXPECT_FALSE(p.files.fileExists(s.folder + "License.txt"));

  // Add/Remove Programs starts the uninstaller.
  runUninstaller(*uninstallString);
  // The folder can outlast the uninstaller's process for a moment, hence polling instead of a
  // single look.
  EXPECT_TRUE(waitUntil([&] { return !p.files.folderExists(s.destination); }, 30000)) << "folder left behind";

  // Only the documented leftovers: setup's trace beside it, the empty
  // company key that setup's registration made on the way.
  auto changes = difference(before, machineState(p));
  // A file's line in the state ends with its size, so the trace's current size is needed to match
  // it: with 120 bytes the line ends in "log_setup.exe.txt 120". Without a trace the 0 merely
  // completes a text that matches nothing.
  std::erase(changes, "file " + s.folder + "log_setup.exe.txt " +
                          std::to_string(p.files.fileExists(s.folder + "log_setup.exe.txt")
                                             ? p.files.readAll(s.folder + "log_setup.exe.txt").size()
                                             : 0));
  // Erased by its whole text, so a product key or a value left below the company key would still
  // fail the test.
  std::erase(changes, "key HKCU\\Software\\Halvex Software");
  EXPECT_TRUE(changes.empty()) << ::testing::PrintToString(changes);
}

}  // namespace
}  // namespace hx::e2e
