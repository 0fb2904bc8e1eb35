// Installing again over an installation (a repair, the same release once
// more): a file that already holds what setup would write stays as it is,
// a file that differs is replaced, and either way the result, its log, its
// removal and the taking back of a failed run are those of writing them all.
#include <gtest/gtest.h>

#include "install_machine.h"
#include "util/text.h"

namespace hx::install::testing {
namespace {

constexpr const char* kDest = "C:\\Program Files\\Halvex";
const std::string kLog = std::string(kDest) + "\\uninstall.log";
// Two files of the Source pack (see BuildSingleProductFolder): one the user
// left as shipped but renamed in letter case, one the user edited.
const std::string kAsShipped = std::string(kDest) + "\\Source\\Sub\\Extra.pas";
const std::string kAsShippedRespelled = std::string(kDest) + "\\Source\\Sub\\EXTRA.PAS";
const std::string kEdited = std::string(kDest) + "\\Source\\GUnit.pas";

struct Installed {
  explicit Installed(fakes::FakePlatform& machine) {
    PrepareFourEnvironments(machine);
    machine.files.addFolder("C:\\Program Files");
    BuildSingleProductFolder(machine);
    clean = MachineState(machine);
    Installation first(machine);
    first.All(kDest);
    EXPECT_EQ(first.progress.InstallStatus, InstallState::Normal);
    installed = MachineState(machine);
  }
  std::vector<std::string> clean, installed;
};

// After the first installation: one file renamed (its bytes as shipped),
// one edited to the same length.
void TouchByTheUser(fakes::FakePlatform& machine) {
  ASSERT_TRUE(machine.files.fileExists(kAsShipped));
  ASSERT_TRUE(machine.files.fileExists(kEdited));
  const std::string bytes = machine.files.contents(kAsShipped);
  ASSERT_TRUE(machine.files.deleteFile(kAsShipped));
  machine.files.addFile(kAsShippedRespelled, bytes);
  const std::string shipped = machine.files.contents(kEdited);
  machine.files.writeAll(kEdited, text::upperAscii(shipped));
  ASSERT_NE(machine.files.contents(kEdited), shipped);
}

std::string SpellingOf(fakes::FakePlatform& machine, const std::string& path) {
  for (const auto& p : machine.files.allPaths())
    if (text::equalsNoCase(p, path)) return p;
  return "";
}

TEST(Reinstall, AFileAsShippedStaysUntouchedAndAnEditedOneIsReplaced) {
  fakes::FakePlatform machine;
  const Installed first(machine);
  TouchByTheUser(machine);
  Installation again(machine);
  again.All(kDest);
  ASSERT_EQ(again.progress.InstallStatus, InstallState::Normal);
  // Not moved aside and written anew: its name is as the user spelled it.
  EXPECT_EQ(SpellingOf(machine, kAsShipped), kAsShippedRespelled);
  // The edit is gone: the machine is that of the same two installations
  // without the user's touches, but for the name's spelling.
  fakes::FakePlatform untouched;
  const Installed once(untouched);
  Installation twice(untouched);
  twice.All(kDest);
  twice.state.UninstallLog.reset();
  std::vector<std::string> expected = MachineState(untouched);
  for (auto& line : expected)
    if (line.rfind(kAsShipped + " = ", 0) == 0) line.replace(0, kAsShipped.size(), kAsShippedRespelled);
  again.state.UninstallLog.reset();
  EXPECT_EQ(Difference(expected, MachineState(machine)), std::vector<std::string>{});
  // Recorded as the installation's: the uninstaller takes both.
  EXPECT_NE(machine.files.contents(kLog).find(kAsShipped), std::string::npos);
  Uninstall(machine, kLog);
  EXPECT_EQ(UndocumentedDifference(first.clean, MachineState(machine)), std::vector<std::string>{});
}

// A run stopped late gives back the files as the user left them, the edited
// one with its edit, the unchanged one with its spelling.
TEST(Reinstall, AFailedRunGivesBackWhatTheUserHad) {
  fakes::FakePlatform machine;
  const Installed first(machine);
  TouchByTheUser(machine);
  const auto before = MachineState(machine);
  Installation again(machine);
  again.Prepare(kDest, {kRowD7, kRowRS12});
  ASSERT_TRUE(again.Accept());
  machine.files.faults.failAlways("copyFile", "History.txt");
  again.view.onUndoing = [&] { machine.files.faults.clear(); };
  again.Run();
  ASSERT_EQ(again.progress.InstallStatus, InstallState::Failed);
  EXPECT_EQ(Difference(before, MachineState(machine)), std::vector<std::string>{});
}

// What setup rewrites after unpacking (a project's library paths) is always
// the run's own file, never one that was there.
TEST(Reinstall, AProjectFileIsWrittenAnewEvenWhenAsShipped) {
  fakes::FakePlatform machine;
  const Installed first(machine);
  std::string project;
  for (const auto& p : machine.files.allPaths())
    if (text::upperAscii(p).find("\\DEMOS\\DEMO.BPR") != std::string::npos) project = p;
  ASSERT_FALSE(project.empty());
  const std::string respelled = text::folderPart(project) + "DEMO.BPR";
  const std::string bytes = machine.files.contents(project);
  ASSERT_TRUE(machine.files.deleteFile(project));
  machine.files.addFile(respelled, bytes);
  Installation again(machine);
  again.All(kDest);
  ASSERT_EQ(again.progress.InstallStatus, InstallState::Normal);
  EXPECT_EQ(SpellingOf(machine, project), project);
  EXPECT_EQ(machine.files.contents(project), [&] {
    for (const auto& line : first.installed)
      if (line.rfind(project + " = ", 0) == 0) return line.substr(project.size() + 3);
    return std::string();
  }());
}

}  // namespace
}  // namespace hx::install::testing
