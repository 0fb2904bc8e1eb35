// An installation on a disk that fills up part-way: setup must end with a
// message that names the file that did not fit (never in success) and take
// back everything written up to then, giving the machine back.
#include <gtest/gtest.h>

#include <set>

#include "install_machine.h"
#include "util/text.h"

namespace hx::install::testing {
namespace {

constexpr const char* kDest = "C:\\Program Files\\Halvex";
const std::string kLog = std::string(kDest) + "\\uninstall.log";

void PrepareMachine(fakes::FakePlatform& machine) {
  PrepareFourEnvironments(machine);
  machine.files.addFolder("C:\\Program Files");
  BuildSingleProductFolder(machine);
}

struct Outcome : InstallOutcome {
  std::string refused;  // the file the disk had no room for
};

// The disk holds `quota` bytes in all from the moment the destination is confirmed.
Outcome InstallOnDisk(fakes::FakePlatform& machine, std::int64_t quota) {
  Outcome out;
  static_cast<InstallOutcome&>(out) =
      InstallAsTheWizard(machine, kDest, {kRowD7, kRowRS12}, [&] { machine.files.quotaBytes = quota; });
  out.refused = machine.files.refusedForSpace;
  machine.files.quotaBytes = -1;
  return out;
}

// Every write that made the disk fuller in a whole installation, in order.
std::vector<fakes::FakeFileSystem::Growth> WritesOfAnInstallation() {
  fakes::FakePlatform machine;
  PrepareMachine(machine);
  machine.files.growth.clear();
  const Outcome out = InstallOnDisk(machine, -1);
  EXPECT_EQ(out.status, InstallState::Normal);
  return machine.files.growth;
}

// What the run left of itself: after a fatal end, everything that differs
// from before (the run took itself back); after a complete one, what the
// undo of its log did not give back.
std::vector<std::string> LeftAfterUndo(fakes::FakePlatform& machine, const std::vector<std::string>& before,
                                       const InstallOutcome& out) {
  if (out.status == InstallState::Failed) return Difference(before, MachineState(machine));
  if (machine.files.fileExists(kLog)) Uninstall(machine, kLog);
  return UndocumentedDifference(before, MachineState(machine));
}

struct FullAt {
  const char* what;
  std::string path;  // the write that finds the disk full ...
  int earlier;       // ... or the one this many writes before it
  std::string message;
};

TEST(FullDisk, EndsSetupNamingTheFileAndTheUndoGivesTheMachineBack) {
  const std::string dest = std::string(kDest) + "\\";
  const FullAt cases[] = {
      {"a file of the shared pack", dest + "Help\\GRef.hlp", 0,
       "Stream write error: " + dest + "Help\\GRef.hlp. Possibly data file is missed or corrupted."},
      {"a file of the source pack", dest + "Source\\Sub\\Extra.pas", 0,
       "Stream write error: " + dest + "Source\\Sub\\Extra.pas. Possibly data file is missed or corrupted."},
      {"a file of a library pack", dest + "Lib\\Delphi 7\\GUnit.dcu", 0,
       "Stream write error: " + dest + "Lib\\Delphi 7\\GUnit.dcu. Possibly data file is missed or corrupted."},
      {"the log's line for a file of a library pack", dest + "Lib\\Delphi 7\\GUnit.dcu", 1,
       "Stream write error: " + kLog + ". Possibly data file is missed or corrupted."},
      {"the runtime package in the system folder", "C:\\WINDOWS\\system32\\GRt70.bpl", 0,
       "Cannot copy file GRt70.bpl. Setup aborted."},
      {"the log's line for the runtime package", "C:\\WINDOWS\\system32\\GRt70.bpl", 1,
       "Stream write error: " + kLog},
      {"readme.txt", dest + "readme.txt", 0, "Cannot copy file readme.txt. Setup aborted."},
      {"license.txt", dest + "license.txt", 0, "Unable to copy license.txt. Setup aborted."},
      {"history.txt", dest + "history.txt", 0, "Cannot copy file history.txt. Setup aborted."},
  };
  const auto writes = WritesOfAnInstallation();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::size_t at = writes.size();  // the last write of the file
    for (std::size_t i = 0; i < writes.size(); ++i)
      if (text::equalsNoCase(writes[i].path, c.path)) at = i;
    ASSERT_LT(at, writes.size()) << c.path << " is never written";
    ASSERT_GE(at, static_cast<std::size_t>(c.earlier));
    const auto& full = writes[at - static_cast<std::size_t>(c.earlier)];

    fakes::FakePlatform machine;
    PrepareMachine(machine);
    const auto before = MachineState(machine);
    const Outcome out = InstallOnDisk(machine, full.usedAfter - 1);
    EXPECT_TRUE(out.accepted);
    EXPECT_EQ(out.status, InstallState::Failed);
    EXPECT_TRUE(text::equalsNoCase(out.refused, full.path)) << out.refused;
    EXPECT_EQ(out.message, c.message);
    EXPECT_EQ(LeftAfterUndo(machine, before, out), std::vector<std::string>{});
  }
}

// Copies whose failure the installation leaves out on purpose: the shortcut
// files, the compiled units and headers copied into an environment, and help,
// which is only missing afterwards.
bool MayBeLeftOut(const std::string& path) {
  const std::string folder = text::upperAscii(text::folderPart(path));
  if (folder == text::upperAscii(std::string(kDest) + "\\") && folder.size() < path.size() &&
      text::upperAscii(path).ends_with(".URL"))
    return true;
  for (const std::string root : {kD7Root, kRS12Root})
    for (const char* under : {"\\Lib\\", "\\Include\\", "\\Help\\"})
      if (folder.starts_with(text::upperAscii(root + under))) return true;
  return false;
}

TEST(FullDisk, EveryWriteOfTheInstallationFindingTheDiskFull) {
  std::set<std::int64_t> quotas;
  for (const auto& write : WritesOfAnInstallation()) quotas.insert(write.usedAfter - 1);
  for (const auto quota : quotas) {
    SCOPED_TRACE("disk of " + std::to_string(quota) + " bytes");
    fakes::FakePlatform machine;
    PrepareMachine(machine);
    const auto before = MachineState(machine);
    const Outcome out = InstallOnDisk(machine, quota);
    ASSERT_FALSE(out.refused.empty());
    SCOPED_TRACE("full at " + out.refused);
    // Named as the disk matches names: without letter case.
    if (!out.message.empty())
      EXPECT_NE(text::upperAscii(out.message).find(text::upperAscii(text::namePart(out.refused))), std::string::npos)
          << out.message;
    else
      EXPECT_TRUE(out.accepted && out.status == InstallState::Normal && MayBeLeftOut(out.refused)) << "a failed write ended in success";
    EXPECT_EQ(LeftAfterUndo(machine, before, out), std::vector<std::string>{});
  }
  std::printf("%zu disk sizes\n", quotas.size());
}

}  // namespace
}  // namespace hx::install::testing
