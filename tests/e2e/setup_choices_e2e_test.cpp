// setup.exe through its windows where the run does not go the usual way:
// the user cancels a long unpacking, leaves a product of a set unchecked,
// installs a product without library packs, or meets a damaged pack. A run
// stopped by Cancel or a fatal error takes itself back before setup ends;
// after a complete one the uninstaller named by Add/Remove Programs gives
// the machine back.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "driver.h"
#include "setup_driver.h"
#include "setup_folder.h"
#include "setup_program.h"

namespace hx::e2e {
namespace {

using platform::RootKey;

constexpr const char* kCreateQuestion = "The directory does not exists. Do you want Setup to create it for you?";
constexpr const char* kExitQuestion =
    "Setup is not complete. If you quit now, the program will not be installed.\rYou may run the Setup program "
    "again next time to complete the installation.\rExit Setup?";

std::string uninstallString(win32::Win32Platform& p, const std::string& entry) {
  return p.registry
      .readString(RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + entry,
                  "UninstallString")
      .value_or("");
}

// The lines of `changes` that contain `word`.
std::vector<std::string> mentioning(const std::vector<std::string>& changes, const std::string& word) {
  std::vector<std::string> out;
  std::copy_if(changes.begin(), changes.end(), std::back_inserter(out),
               [&](const std::string& line) { return line.find(word) != std::string::npos; });
  return out;
}

// What an ended run may leave once the uninstaller has run: setup's trace
// beside it and the company key its registration made on the way.
std::vector<std::string> withoutLeftovers(const SetupFolder& s, std::vector<std::string> changes) {
  const std::string trace = s.folder + "log_setup.exe.txt";
  std::erase_if(changes, [&](const std::string& line) {
    return line.rfind("file " + trace + " ", 0) == 0 || line == "key HKCU\\Software\\Halvex Software";
  });
  return changes;
}

class SetupChoices : public SetupProgram {
 protected:
  // A case that failed half-way leaves no setup behind for the next one.
  void TearDown() override {
    if (setup_ && setup_->running()) {
      setup_->kill();
      setup_->wait(5000);
    }
  }
  // Runs the uninstaller the Add/Remove Programs entry names and checks that
  // it gives back the machine as it was `before` setup, but for what an ended
  // run may leave.
  void expectUndoGivesMachineBack(const SetupFolder& s, const std::string& uninstallCommand,
                                  const std::vector<std::string>& before) {
    runUninstaller(uninstallCommand);
    EXPECT_TRUE(waitUntil([&] { return !p.files.folderExists(s.destination); }, 30000)) << "folder left behind";
    const auto left = withoutLeftovers(s, difference(before, machineState(p)));
    EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
  }

  // After a run that took itself back: the machine as it was `before`
  // setup, but for setup's trace beside it, which names the rollback; no
  // Add/Remove Programs entry, no uninstaller, no folder.
  void expectMachineAsBefore(const SetupFolder& s, const std::vector<std::string>& before) {
    EXPECT_EQ(uninstallString(p, "MyLib"), "") << "the Add/Remove Programs entry stays";
    EXPECT_FALSE(p.files.folderExists(s.destination)) << "folder left behind";
    const auto left = withoutLeftovers(s, difference(before, machineState(p)));
    EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
    std::string trace;
    try {
      trace = p.files.readAll(s.folder + "log_setup.exe.txt");
    } catch (const std::exception&) {
    }
    EXPECT_NE(trace.find("Rollback: " + s.destination), std::string::npos) << trace;
  }

  // Starts setup and answers the pages up to the destination, which is
  // accepted and created. A set's items in `untick` are unticked on its list.
  HWND startAndAcceptDestination(const SetupFolder& s, const std::vector<int>& untick = {}) {
    setup_ = std::make_unique<Process>("\"" + s.setupExe + "\"", s.folder);
    HWND w = waitForWizardPage("Welcome", 30000);
    if (!w) return nullptr;
    EXPECT_TRUE(pressButton(w, "&Next >"));
    EXPECT_TRUE(waitForCaption(w, "Software license agreement"));
    EXPECT_TRUE(pressButton(w, "&Accept"));
    if (!untick.empty() || windowText(w) == "Products list") {
      if (!waitForCaption(w, "Products list")) return nullptr;
      for (int item : untick) clickCheckListBox(w, item);
      EXPECT_TRUE(pressButton(w, "&Next >"));
    }
    if (!waitForCaption(w, "Destination folder")) return nullptr;
    setVisibleEditText(w, s.destination);
    EXPECT_TRUE(pressButton(w, "&Next >"));
    HWND ask = waitForBoxWithText(kCreateQuestion, 20000);
    if (!ask) return nullptr;
    EXPECT_TRUE(pressButton(ask, "&Yes"));
    return w;
  }
  // Finish without opening the documents in an editor.
  void finish(HWND w) {
    setCheckBox(w, "Open the README file", false);
    setCheckBox(w, "Open the HISTORY file", false);
    ASSERT_TRUE(pressButton(w, "&Finish"));
    EXPECT_EQ(setup_->wait(30000), 0);
  }
  std::unique_ptr<Process> setup_;
};

TEST_F(SetupChoices, CancelDuringALargePackAnsweredYesEndsSetupAndLeavesTheMachineAsBefore) {
  const auto s = makeSetupFolder(p, {"Cancel", false, false, false, 4});
  const auto before = machineState(p);
  HWND w = startAndAcceptDestination(s);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(waitForCaption(w, "Development Enviroments"));
  ASSERT_TRUE(pressButton(w, "&Next >"));

  HWND progress = waitForWindow("Setup progress", 30000);
  ASSERT_NE(progress, nullptr);
  // The first large file is on its way: the source pack has begun.
  const std::string source = s.destination + "\\Source\\";
  ASSERT_TRUE(waitUntil([&] { return p.files.fileExists(source + "Large0.bin"); }, 60000));
  ASSERT_TRUE(pressButton(progress, "Cancel"));
  HWND ask = waitForBoxWithText(kExitQuestion, 20000);
  ASSERT_NE(ask, nullptr);
  EXPECT_TRUE(hasButton(ask, "&Yes"));
  EXPECT_TRUE(hasButton(ask, "&No"));
  ASSERT_TRUE(pressButton(ask, "&Yes"));
  EXPECT_EQ(setup_->wait(60000), 6) << "setup ends after Yes, cancelled by the user";
  EXPECT_FALSE(IsWindow(w));

  // It stopped after the file it was writing: no later file, no later step.
  int written = 0;
  for (int i = 0; i < 4; ++i) written += p.files.fileExists(source + "Large" + std::to_string(i) + ".bin");
  EXPECT_LT(written, 4);
  EXPECT_FALSE(p.files.folderExists(s.destination + "\\Lib")) << "no library pack after Cancel";
  EXPECT_FALSE(p.files.fileExists(s.destination + "\\readme.txt")) << "no documents after Cancel";
  EXPECT_TRUE(mentioning(difference(before, machineState(p)), "HKCU\\Software\\Borland").empty());
  // And what it had written is gone again: "the program will not be installed".
  expectMachineAsBefore(s, before);
}

TEST_F(SetupChoices, ASetWithOneProductUncheckedInstallsOnlyTheCheckedOne) {
  const auto s = makeSetupFolder(p, {"Set", false, true});
  const auto before = machineState(p);
  HWND w = startAndAcceptDestination(s, {1});
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(waitForCaption(w, "Development Enviroments"));
  ASSERT_TRUE(pressButton(w, "&Next >"));
  ASSERT_TRUE(waitForCaption(w, "Setup complete", 120000)) << windowText(w);
  finish(w);

  const auto changes = difference(before, machineState(p));
  EXPECT_TRUE(mentioning(changes, "Charts").empty()) << ::testing::PrintToString(mentioning(changes, "Charts"));
  const std::string core = s.destination + "\\Core\\";
  for (const char* name : {"Overview.txt", "Source\\MyLib.pas", "readme.txt"})
    EXPECT_TRUE(p.files.fileExists(core + name)) << name;
  EXPECT_FALSE(p.files.folderExists(s.destination + "\\Charts"));
  EXPECT_FALSE(mentioning(changes, "CoreMyLib.dcu").empty()) << ::testing::PrintToString(changes);

  expectUndoGivesMachineBack(s, uninstallString(p, "MyLib Suite"), before);
}

TEST_F(SetupChoices, AProductWithoutLibraryFilesHasNoEnvironmentsPage) {
  const auto s = makeSetupFolder(p, {"NoLib", true});
  const auto before = machineState(p);
  HWND w = startAndAcceptDestination(s);
  ASSERT_NE(w, nullptr);
  std::vector<std::string> captions;
  ASSERT_TRUE(waitUntil(
      [&] {
        const std::string caption = windowText(w);
        if (captions.empty() || captions.back() != caption) captions.push_back(caption);
        return caption == "Setup complete";
      },
      120000))
      << ::testing::PrintToString(captions);
  EXPECT_EQ(std::count(captions.begin(), captions.end(), "Development Enviroments"), 0)
      << ::testing::PrintToString(captions);
  finish(w);

  EXPECT_TRUE(p.files.fileExists(s.destination + "\\Source\\MyLib.pas"));
  EXPECT_FALSE(p.files.folderExists(s.destination + "\\Lib"));
  const auto changes = difference(before, machineState(p));
  EXPECT_TRUE(mentioning(changes, "HxIDE").empty()) << ::testing::PrintToString(changes);
  EXPECT_TRUE(mentioning(changes, "HKCU\\Software\\Borland").empty()) << ::testing::PrintToString(changes);

  // Removed again, so that no later test meets this product already registered.
  expectUndoGivesMachineBack(s, uninstallString(p, "MyLib"), before);
}

TEST_F(SetupChoices, ADamagedLibraryPackEndsSetupWithItsTextAndLeavesTheMachineAsBefore) {
  const auto s = makeSetupFolder(p, {"Damaged", false, false, true});
  const auto before = machineState(p);
  HWND w = startAndAcceptDestination(s);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(waitForCaption(w, "Development Enviroments"));
  ASSERT_TRUE(pressButton(w, "&Next >"));

  // The cut pack's file table decrypts to a record that runs past its end.
  const std::string fatal =
      "UnpackArchive: file table record 1 reaches past the end of the file, length = 1326502205. Possibly data file "
      "is missed or corrupted.";
  HWND box = waitForMessageBox("Error", 60000);
  ASSERT_NE(box, nullptr) << "no error box";
  EXPECT_EQ(messageBoxText(box), fatal);
  ASSERT_TRUE(pressButton(box, "OK"));
  EXPECT_NE(setup_->wait(30000), -1) << "setup goes on after a fatal error";
  EXPECT_FALSE(p.files.fileExists(s.destination + "\\readme.txt")) << "no later step after the fatal error";
  expectMachineAsBefore(s, before);
}

}  // namespace
}  // namespace hx::e2e
