// Two releases of the sample library, one product line: setupkit.exe build
// makes both setup folders from variants of samples\controls with their own
// names and versions and the same [Main] UpgradeCode. The real setup.exe of
// the second removes the first with the first's own uninstaller and leaves
// the machine it leaves alone; /KEEPPREVIOUS keeps both; the first over the
// second changes nothing and says why; the wizard announces the removal on
// its Welcome page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "driver.h"
#include "setup_driver.h"
#include "setup_folder.h"
#include "setup_program.h"
#include "util/text.h"

namespace hx::e2e {
namespace {

using platform::RootKey;

const std::string kEntries = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const std::string kDest = "C:\\HxE2E\\Zeta\\Dest\\Zeta Grid";

std::string inQuotes(const std::string& path) { return "\"" + path + "\""; }

struct Release {
  std::string name, version;
  std::string setupExe;
};

class Upgrade : public SetupProgram {
 protected:
  void SetUp() override {
    SetupProgram::SetUp();
    char temp[MAX_PATH + 1] = {};
    GetTempPathA(sizeof temp, temp);
    scratch = temp;  // outside the folders the machine's state lists
    logFile = scratch + "zeta-setup.log";
    p.files.createFolderPath("C:\\HxE2E\\Zeta\\Dest");
    older = build("Zeta Grid 2025", "3.1", "Zeta2025");
    newer = build("Zeta Grid 2026", "3.2", "Zeta2026");
  }

  void TearDown() override {
    if (setup_ && setup_->running()) {
      setup_->kill();
      setup_->wait(5000);
    }
    // Whatever a failed case left installed goes, so that the next starts clean.
    for (const auto* release : {&older, &newer}) {
      const auto quiet = p.registry.readString(RootKey::LocalMachine, kEntries + release->name, "QuietUninstallString");
      if (!quiet) continue;
      Process uninstaller(*quiet, "C:\\");
      uninstaller.wait(60000);
    }
  }

  void copyTree(const std::string& from, const std::string& to) {
    p.files.createFolderPath(to);
    for (const auto& name : p.files.findFiles(from + "\\*")) {
      if (p.files.folderExists(from + "\\" + name))
        copyTree(from + "\\" + name, to + "\\" + name);
      else
        p.files.writeAll(to + "\\" + name, p.files.readAll(from + "\\" + name));
    }
  }

  // The sample's tree under another name and version, in the line ZetaGrid,
  // built into C:\HxE2E\<folder>\Setup once for all cases (the build is
  // the same each time).
  Release build(const std::string& name, const std::string& version, const std::string& folder) {
    const std::string setupFolder = "C:\\HxE2E\\" + folder + "\\Setup";
    if (p.files.fileExists(setupFolder + "\\setup.exe")) return {name, version, setupFolder + "\\setup.exe"};
    const std::string tree = scratch + "HxUpgrade\\" + folder;
    copyTree(samplesFolder() + "controls", tree);
    std::string ini = p.files.readAll(tree + "\\setup.ini");
    ini = text::replaceAllNoCase(ini, "ProductName=Halvex Controls", "ProductName=" + name);
    ini = text::replaceAllNoCase(ini, "ProductVersion=1.0", "ProductVersion=" + version);
    ini = text::replaceAllNoCase(ini, "DefaultDir=Halvex Controls", "DefaultDir=Zeta Grid");
    ini = text::replaceAllNoCase(ini, "[Main]", "[Main]\r\nUpgradeCode=ZetaGrid");
    // The sample's closing words name the sample: no box for them here.
    const auto message = ini.find("FinalMessage=");
    if (message != std::string::npos) ini.erase(message, ini.find('\n', message) + 1 - message);
    p.files.writeAll(tree + "\\setup.ini", ini);
    const auto built = runConsole(inQuotes(ownFolder() + "setupkit.exe") + " build " + inQuotes(tree) + " " +
                                      inQuotes(setupFolder) + " --seed 1",
                                  scratch);
    EXPECT_EQ(built.exitCode, 0) << built.out << built.err;
    return {name, version, setupFolder + "\\setup.exe"};
  }

  long runSilently(const Release& release, const std::string& options) {
    Process setup(inQuotes(release.setupExe) + " /VERYSILENT " + options + " /LOG=" + inQuotes(logFile), "C:\\");
    EXPECT_TRUE(setup.started());
    return setup.wait(300000);
  }

  bool installed(const Release& release) {
    return p.registry.keyExists(RootKey::LocalMachine, kEntries + release.name);
  }

  std::string quietUninstall(const Release& release) {
    return p.registry.readString(RootKey::LocalMachine, kEntries + release.name, "QuietUninstallString").value_or("");
  }

  std::string readLog() { return p.files.fileExists(logFile) ? p.files.readAll(logFile) : ""; }

  // The machine as a difference to `before`, without what differs by the
  // clock (the user key's date) and what a run leaves on purpose: setup's
  // trace beside it and the company key made on the way.
  std::vector<std::string> changesSince(const std::vector<std::string>& before) {
    auto changes = difference(before, machineState(p));
    std::erase_if(changes, [](const std::string& line) {
      return line.find("InstallationDate") != std::string::npos || line.find("log_setup.exe.txt") != std::string::npos ||
             line == "key HKCU\\Software\\Halvex Software";
    });
    return changes;
  }

  std::string scratch;
  std::string logFile;
  Release older, newer;
  std::unique_ptr<Process> setup_;  // a wizard a failed case would leave running
};

TEST_F(Upgrade, TheSecondReleaseRemovesTheFirstAndLeavesTheMachineItLeavesAlone) {
  const auto before = machineState(p);
  // The second release alone, for comparison, and away again.
  ASSERT_EQ(runSilently(newer, "/DIR=" + inQuotes(kDest)), 0) << readLog();
  const auto alone = machineState(p);
  ASSERT_TRUE(runQuietUninstaller(quietUninstall(newer), kDest));
  ASSERT_EQ(changesSince(before), std::vector<std::string>{});

  ASSERT_EQ(runSilently(older, "/DIR=" + inQuotes(kDest)), 0) << readLog();
  ASSERT_TRUE(installed(older));
  EXPECT_EQ(p.registry.readString(RootKey::LocalMachine, kEntries + older.name, "UpgradeCode"), "ZetaGrid");

  // No /DIR: the older release's folder is proposed.
  ASSERT_EQ(runSilently(newer, ""), 0) << readLog();
  EXPECT_NE(readLog().find("Removing Zeta Grid 2025 3.1...\r\n"), std::string::npos) << readLog();
  EXPECT_FALSE(installed(older));
  EXPECT_TRUE(installed(newer));
  // Wine's interpreter keeps the running batch file open: a second one
  // removes the older release's kept folder a moment after the first.
  const std::string keptFolder = keptUninstallerFolder(older.name);
  EXPECT_TRUE(waitUntil([&] { return !p.files.folderExists(keptFolder); }, 40000)) << keptFolder;
  auto changes = difference(alone, machineState(p));
  std::erase_if(changes, [](const std::string& line) {
    return line.find("InstallationDate") != std::string::npos || line.find("log_setup.exe.txt") != std::string::npos;
  });
  EXPECT_EQ(changes, std::vector<std::string>{});

  ASSERT_TRUE(runQuietUninstaller(quietUninstall(newer), kDest));
  EXPECT_EQ(changesSince(before), std::vector<std::string>{});
}

TEST_F(Upgrade, KeepPreviousKeepsBothReleases) {
  ASSERT_EQ(runSilently(older, "/DIR=" + inQuotes(kDest)), 0) << readLog();
  ASSERT_EQ(runSilently(newer, "/KEEPPREVIOUS /DIR=" + inQuotes(kDest + " 3.2")), 0) << readLog();
  EXPECT_TRUE(installed(older));
  EXPECT_TRUE(installed(newer));
  EXPECT_TRUE(p.files.fileExists(kDest + "\\Lib\\Delphi 7\\HxGauge.dcu"));
  EXPECT_TRUE(p.files.fileExists(kDest + " 3.2\\Lib\\Delphi 7\\HxGauge.dcu"));
  EXPECT_TRUE(runQuietUninstaller(quietUninstall(newer), kDest + " 3.2"));
  EXPECT_TRUE(runQuietUninstaller(quietUninstall(older), kDest));
}

TEST_F(Upgrade, TheFirstReleaseOverTheSecondChangesNothingAndSaysWhy) {
  ASSERT_EQ(runSilently(newer, "/DIR=" + inQuotes(kDest)), 0) << readLog();
  const auto installedState = machineState(p);
  if (p.files.fileExists(logFile)) p.files.deleteFile(logFile);
  EXPECT_EQ(runSilently(older, ""), 8);
  EXPECT_EQ(readLog(),
            "Zeta Grid 2026 3.2 is installed, a newer release than Zeta Grid 2025 3.1. Setup changed nothing. To install this "
            "release all the same, remove Zeta Grid 2026 3.2 first, or run Setup without /SILENT and /VERYSILENT and let "
            "it replace the newer release.\r\n");
  EXPECT_EQ(changesSince(installedState), std::vector<std::string>{});

  // The wizard asks; No ends it with the same code, nothing changed.
  setup_ = std::make_unique<Process>(inQuotes(older.setupExe), "C:\\");
  const HWND box = waitForBoxWithText(
      "Zeta Grid 2026 3.2 is installed, a newer release than Zeta Grid 2025 3.1.\r\n\r\nDo you want Setup to remove Zeta Grid "
      "2026 3.2 and install Zeta Grid 2025 3.1 in its place? If you choose No, Setup changes nothing.",
      30000);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(pressButton(box, "&No"));
  EXPECT_EQ(setup_->wait(30000), 8);
  EXPECT_EQ(changesSince(installedState), std::vector<std::string>{});
  EXPECT_TRUE(runQuietUninstaller(quietUninstall(newer), kDest));
}

// The wizard of the second release: the Welcome page says that the first
// goes, the destination page proposes its folder, and the installation
// removes it first.
TEST_F(Upgrade, TheWizardAnnouncesTheRemovalAndCarriesItOut) {
  ASSERT_EQ(runSilently(older, "/DIR=" + inQuotes(kDest)), 0) << readLog();
  const char* shots = std::getenv("HX_UPGRADE_SCREENSHOT");
  if (shots) {
    // Without a window manager Wine draws the captions itself only when told.
    p.registry.openKey(RootKey::CurrentUser, "Software\\Wine\\X11 Driver", true);
    p.registry.writeString(RootKey::CurrentUser, "Software\\Wine\\X11 Driver", "Decorated", "N");
    p.registry.writeString(RootKey::CurrentUser, "Software\\Wine\\X11 Driver", "Managed", "N");
  }
  setup_ = std::make_unique<Process>(inQuotes(newer.setupExe), "C:\\");
  HWND wizard = waitForWizardPage("Welcome", 30000);
  ASSERT_NE(wizard, nullptr);
  expectPage(wizard, "Welcome",
             {"This program installs Zeta Grid 2026 3.2 for Delphi and C++ Builder on your computer.",
              "Zeta Grid 2025 3.1 is installed and will be removed first."},
             {{"< &Back", false}, {"&Next >", true}, {"&Cancel", true}});
  if (shots) {
    Sleep(400);  // let the window finish painting
    EXPECT_TRUE(screenshot(wizard, shots));
  }
  ASSERT_TRUE(pressButton(wizard, "&Next >"));
  ASSERT_TRUE(waitForCaption(wizard, "Software license agreement"));
  ASSERT_TRUE(pressButton(wizard, "&Accept"));
  ASSERT_TRUE(waitForCaption(wizard, "Destination folder"));
  EXPECT_EQ(visibleEditText(wizard), kDest);
  ASSERT_TRUE(pressButton(wizard, "&Next >"));
  ASSERT_TRUE(waitForCaption(wizard, "Development Enviroments"));
  EXPECT_TRUE(installed(older)) << "nothing is removed before the installation starts";
  ASSERT_TRUE(pressButton(wizard, "&Next >"));
  ASSERT_TRUE(waitForCaption(wizard, "Setup complete", 300000)) << windowText(wizard);
  EXPECT_FALSE(installed(older));
  EXPECT_TRUE(installed(newer));
  setCheckBox(wizard, "Open the README file", false);
  setCheckBox(wizard, "Open the HISTORY file", false);
  ASSERT_TRUE(pressButton(wizard, "&Finish"));
  EXPECT_EQ(setup_->wait(60000), 0);
  EXPECT_TRUE(runQuietUninstaller(quietUninstall(newer), kDest));
}

}  // namespace
}  // namespace hx::e2e
