// setup.exe started by a deployment script: /VERYSILENT shows nothing and
// leaves the machine a wizard run with the same choices leaves, /SILENT shows
// the background and the progress window only, a fatal error and a second
// setup end with their exit codes and the text in the log; the entry's
// QuietUninstallString removes it all again without a window.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver.h"
#include "setup_driver.h"
#include "setup_folder.h"
#include "setup_program.h"

namespace hx::e2e {
namespace {

using platform::RootKey;

constexpr const char* kEntry = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MyLib";

// What differs between two runs with the same choices by the clock alone:
// the date of the installation and setup's own trace beside it.
std::vector<std::string> installed(const SetupFolder& s, const std::vector<std::string>& before,
                                   const std::vector<std::string>& after) {
  auto changes = difference(before, after);
  std::erase_if(changes, [&](const std::string& line) {
    return line.find("InstallationDate") != std::string::npos ||
           line.find(s.folder + "log_setup.exe.txt") != std::string::npos;
  });
  return changes;
}

std::string readLog(win32::Win32Platform& p, const std::string& file) {
  return p.files.fileExists(file) ? p.files.readAll(file) : "";
}

class SilentSetup : public SetupProgram {
 protected:
  void TearDown() override {
    for (auto* program : {first_.get(), second_.get()})
      if (program && program->running()) {
        program->kill();
        program->wait(5000);
      }
  }

  // QuietUninstallString as a deployment tool starts it: exit 0, no window,
  // the machine as `before` but for setup's trace and the company key.
  void quietUninstall(const SetupFolder& s, const std::vector<std::string>& before) {
    const auto quiet = p.registry.readString(RootKey::LocalMachine, kEntry, "QuietUninstallString");
    ASSERT_TRUE(quiet.has_value());
    EXPECT_EQ(*quiet, "\"" + keptUninstallerFolder("MyLib") + "uninstall.exe\" /VERYSILENT");
    runQuietUninstaller(*quiet, s.destination);
    auto left = installed(s, before, machineState(p));
    std::erase(left, "key HKCU\\Software\\Halvex Software");
    EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
  }

  std::unique_ptr<Process> first_, second_;
};

TEST_F(SilentSetup, VerySilentShowsNothingAndInstallsWhatTheWizardInstalls) {
  const auto s = makeSetupFolder(p, {"Team Libs", false, false, false, 0, "Thank you.\\nRestart the IDE."});
  const auto before = machineState(p);

  // The wizard with its proposals, but for the destination.
  first_ = std::make_unique<Process>("\"" + s.setupExe + "\"", s.folder);
  HWND w = waitForWizardPage("Welcome", 30000);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(pressButton(w, "&Next >"));
  ASSERT_TRUE(waitForCaption(w, "Software license agreement"));
  ASSERT_TRUE(pressButton(w, "&Accept"));
  ASSERT_TRUE(waitForCaption(w, "Destination folder"));
  setVisibleEditText(w, s.destination);
  ASSERT_TRUE(pressButton(w, "&Next >"));
  HWND ask = waitForBoxWithText("The directory does not exists. Do you want Setup to create it for you?", 20000);
  ASSERT_NE(ask, nullptr);
  ASSERT_TRUE(pressButton(ask, "&Yes"));
  ASSERT_TRUE(waitForCaption(w, "Development Enviroments"));
  ASSERT_TRUE(pressButton(w, "&Next >"));
  ASSERT_TRUE(waitForCaption(w, "Setup complete", 120000));
  setCheckBox(w, "Open the README file", false);
  setCheckBox(w, "Open the HISTORY file", false);
  ASSERT_TRUE(pressButton(w, "&Finish"));
  HWND thanks = waitForBoxWithText("Thank you.\r\nRestart the IDE.", 20000);
  ASSERT_NE(thanks, nullptr);
  ASSERT_TRUE(pressButton(thanks, "OK"));
  ASSERT_EQ(first_->wait(30000), 0);
  const auto byWizard = installed(s, before, machineState(p));
  ASSERT_FALSE(byWizard.empty());
  quietUninstall(s, before);

  const std::string log = "C:\\setup.log";
  second_ = std::make_unique<Process>("\"" + s.setupExe + "\" /VERYSILENT /DIR=\"" + s.destination + "\" /LOG=" + log,
                                      s.folder);
  ASSERT_TRUE(second_->started());
  const auto run = watchUntilEnd(*second_, 180000);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.windowsSeen, std::vector<std::string>{});
  auto bySilent = installed(s, before, machineState(p));
  std::erase_if(bySilent, [&](const std::string& line) { return line.find(log) != std::string::npos; });
  EXPECT_EQ(bySilent, byWizard);
  const std::string text = readLog(p, log);
  EXPECT_EQ(text.substr(0, 4), "0%\r\n") << text;
  EXPECT_NE(text.find("\r\n100%\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nThank you. Restart the IDE.\r\n"), std::string::npos) << text;
  EXPECT_EQ(p.registry.readString(RootKey::LocalMachine, kEntry, "InstallLocation"), s.destination);
  quietUninstall(s, before);
  p.files.deleteFile(log);
}

TEST_F(SilentSetup, SilentShowsTheBackgroundAndTheProgressWindowOnly) {
  const auto s = makeSetupFolder(p, {"Silent"});
  const auto before = machineState(p);
  first_ = std::make_unique<Process>("\"" + s.setupExe + "\" -silent /DIR=\"" + s.destination + "\"", s.folder);
  const auto run = watchUntilEnd(*first_, 180000);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.windowsSeen, (std::vector<std::string>{"TfrmBack \"MyLib 2.0 for Delphi and C++ Builder\"",
                                                       "TFormProgress \"Setup progress\""}));
  EXPECT_TRUE(p.files.fileExists(s.destination + "\\uninstall.log"));
  quietUninstall(s, before);
}

TEST_F(SilentSetup, ADamagedPackEndsWithOneAndItsTextInTheLogShowingNothing) {
  const auto s = makeSetupFolder(p, {"Silent Damaged", false, false, true});
  const auto before = machineState(p);
  const std::string log = "C:\\HxE2E\\Silent Damaged\\setup.log";
  first_ = std::make_unique<Process>("\"" + s.setupExe + "\" /VERYSILENT /DIR=\"" + s.destination + "\" /LOG=\"" +
                                         log + "\"",
                                     s.folder);
  const auto run = watchUntilEnd(*first_, 180000);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.windowsSeen, std::vector<std::string>{});
  EXPECT_NE(readLog(p, log).find("UnpackArchive: file table record 1 reaches past the end of the file, length = "
                                 "1326502205. Possibly data file is missed or corrupted.\r\n"),
            std::string::npos)
      << readLog(p, log);
  p.files.deleteFile(log);
  // The stopped run took itself back: no entry, no uninstaller, no folder.
  EXPECT_FALSE(p.files.folderExists(s.destination));
  auto left = installed(s, before, machineState(p));
  std::erase(left, "key HKCU\\Software\\Halvex Software");
  EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
}

// A run over an earlier installation that stops gives it back as it was,
// the customer's own edit of one of its files included, and leaves none of
// the copies it kept for that in the temporary folder.
TEST_F(SilentSetup, ADamagedPackOverAnEarlierInstallationGivesItBackAsItWas) {
  const auto good = makeSetupFolder(p, {"Silent Earlier"});
  const auto damaged = makeSetupFolder(p, {"Silent Earlier Damaged", false, false, true});
  const auto before = machineState(p);
  first_ = std::make_unique<Process>("\"" + good.setupExe + "\" /VERYSILENT /DIR=\"" + good.destination + "\"",
                                     good.folder);
  ASSERT_EQ(watchUntilEnd(*first_, 180000).exitCode, 0);
  const std::string edited = good.destination + "\\Overview.txt";
  p.files.writeAll(edited, "Notes of the customer\r\n");
  const auto earlier = machineState(p);
  const std::string earlierLog = p.files.readAll(good.destination + "\\uninstall.log");

  second_ = std::make_unique<Process>(
      "\"" + damaged.setupExe + "\" /VERYSILENT /DIR=\"" + good.destination + "\"", damaged.folder);
  EXPECT_EQ(watchUntilEnd(*second_, 180000).exitCode, 1);

  auto changed = difference(earlier, machineState(p));
  std::erase_if(changed, [&](const std::string& line) {
    return line.find(damaged.folder + "log_setup.exe.txt") != std::string::npos;
  });
  EXPECT_TRUE(changed.empty()) << ::testing::PrintToString(changed);
  EXPECT_EQ(p.files.readAll(edited), "Notes of the customer\r\n") << "the unpacker wrote over it";
  EXPECT_EQ(p.files.readAll(good.destination + "\\uninstall.log"), earlierLog);
  // The copies of what it wrote over, and their journal, are gone too.
  EXPECT_FALSE(p.files.folderExists(keptUninstallerFolder("MyLib") + "HxSetupUndo"));
  EXPECT_FALSE(p.files.folderExists(good.destination + "\\HxSetupUndo"));

  // Still removable as a whole.
  p.files.deleteFile(damaged.folder + "log_setup.exe.txt");
  quietUninstall(good, before);
}

TEST_F(SilentSetup, ASecondSetupWhileOneRunsEndsWithThree) {
  const auto s = makeSetupFolder(p, {"Silent Twice", false, false, false, 4});
  const auto before = machineState(p);
  first_ = std::make_unique<Process>("\"" + s.setupExe + "\" /VERYSILENT /DIR=\"" + s.destination + "\"", s.folder);
  // The first is installing: its log in the destination.
  ASSERT_TRUE(waitUntil([&] { return p.files.fileExists(s.destination + "\\uninstall.log"); }, 60000));
  const std::string log = "C:\\HxE2E\\Silent Twice\\second.log";
  second_ = std::make_unique<Process>("\"" + s.setupExe + "\" /VERYSILENT /LOG=\"" + log + "\"", s.folder);
  const auto run = watchUntilEnd(*second_, 60000);
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.windowsSeen, std::vector<std::string>{});
  EXPECT_EQ(readLog(p, log),
            "Cannot start multiple instances of this application. Another setup program is already started. "
            "Please, wait until it will be finished and run this application again.\r\n");
  EXPECT_EQ(first_->wait(180000), 0);
  p.files.deleteFile(log);
  quietUninstall(s, before);
}

}  // namespace
}  // namespace hx::e2e
