// Files setup writes over in an IDE's own folders: the file that was there
// is kept beside the log and put back by the uninstaller; a file setup
// brought is deleted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "fakes.h"
#include "uninstall/uUninstall.h"
#include "uninstlog/recording_file_system.h"
#include "uninstlog/uMakeUninstallLog.h"

namespace hx::uninstall {
namespace {

using uninstlog::RecordingFileSystem;
using uninstlog::THXMakeUninstallLog;

constexpr const char* kTarget = "C:\\Studio\\Lib\\Grid.dcu";
constexpr const char* kBackup = "C:\\A\\Backup\\C_Studio_Lib_Grid.dcu";

std::string entriesOf(fakes::FakeFileSystem& files, const std::string& log) {
  const std::string bytes = files.contents(log);
  return bytes.substr(bytes.find("\r\n") + 2);
}

struct IdeMachine {
  fakes::FakePlatform fake;

  IdeMachine() {
    fake.files.addFolder("C:\\Studio\\Lib");
    fake.files.addFolder("C:\\A");
  }
  // One installation into C:\A that copies Grid.dcu into the IDE's Lib folder.
  void install(const std::string& contents) {
    fake.files.addFile("C:\\Src\\Grid.dcu", contents);
    THXMakeUninstallLog log(fake.platform, "C:\\A", "MyLib", "2.0", false);
    ASSERT_TRUE(RecordingFileSystem(fake.files, &log).HXCopyFileKeepingEarlier("C:\\Src\\Grid.dcu", kTarget));
    EXPECT_EQ(fake.files.contents(kTarget), contents);
  }
  void uninstall() { THXUninstall(fake.platform, "C:\\A\\uninstall.log").Run(); }
  std::optional<std::string> target() {
    if (!fake.files.fileExists(kTarget)) return std::nullopt;
    return fake.files.contents(kTarget);
  }
  // What is left in C:\A besides the uninstaller's own files.
  std::vector<std::string> leftInDestination() {
    std::vector<std::string> left;
    for (const auto& path : fake.files.allPaths())
      if (path.rfind("C:\\A\\", 0) == 0 && path != "C:\\A\\uninstall.log" && path != "C:\\A\\uninstall.bat")
        left.push_back(path);
    return left;
  }
};

TEST(KeptFiles, AnExistingFileIsKeptBesideTheLogAndPutBack) {
  IdeMachine machine;
  machine.fake.files.addFile(kTarget, "the IDE's");
  machine.install("ours");
  EXPECT_EQ(machine.fake.files.contents(kBackup), "the IDE's");
  EXPECT_EQ(entriesOf(machine.fake.files, "C:\\A\\uninstall.log"),
            "D\tC:\\A\\Backup\r\n"
            "B\tC:\\Studio\\Lib\\Grid.dcu\tC:\\A\\Backup\\C_Studio_Lib_Grid.dcu\r\n");
  machine.uninstall();
  EXPECT_EQ(machine.target(), "the IDE's");
  EXPECT_THAT(machine.leftInDestination(), ::testing::IsEmpty()) << "the copy and its folder are gone";
}

TEST(KeptFiles, ANewFileIsRecordedAsCreatedAndDeleted) {
  IdeMachine machine;
  machine.install("ours");
  EXPECT_EQ(entriesOf(machine.fake.files, "C:\\A\\uninstall.log"), "F\tC:\\Studio\\Lib\\Grid.dcu\r\n");
  EXPECT_FALSE(machine.fake.files.folderExists("C:\\A\\Backup")) << "nothing to keep, no folder";
  machine.uninstall();
  EXPECT_EQ(machine.target(), std::nullopt);
}

// Two installations into one folder append to one log; the file ends as it
// was before the first, whichever way the first found it.
TEST(KeptFiles, TwoInstallationsOverOneFileEndWithTheFileFromBeforeTheFirst) {
  for (const bool existed : {true, false}) {
    SCOPED_TRACE(existed ? "the IDE's file was there" : "the first installation brought the file");
    IdeMachine machine;
    if (existed) machine.fake.files.addFile(kTarget, "the IDE's");
    machine.install("first");
    machine.install("second");
    EXPECT_EQ(machine.fake.files.contents(std::string(kBackup) + (existed ? ".2" : "")), "first")
        << "each installation keeps its own copy";
    machine.uninstall();
    EXPECT_EQ(machine.target(), existed ? std::optional<std::string>("the IDE's") : std::nullopt);
    EXPECT_THAT(machine.leftInDestination(), ::testing::IsEmpty());
  }
}

TEST(KeptFiles, AReadOnlyFileIsPutBackReadOnly) {
  IdeMachine machine;
  machine.fake.files.addFile(kTarget, "the IDE's");
  machine.fake.files.setReadOnly(kTarget, true);
  machine.install("ours");
  machine.uninstall();
  EXPECT_EQ(machine.target(), "the IDE's");
  EXPECT_TRUE(machine.fake.files.isReadOnly(kTarget));
  EXPECT_THAT(machine.leftInDestination(), ::testing::IsEmpty());
}

TEST(KeptFiles, WithoutItsCopyTheFileStays) {
  IdeMachine machine;
  machine.fake.files.addFile(kTarget, "the IDE's");
  machine.install("ours");
  machine.fake.files.deleteFile(kBackup);
  machine.uninstall();
  EXPECT_EQ(machine.target(), "ours") << "deleting it would leave the IDE without the file";
}

TEST(KeptFiles, ACopyThatFailsLeavesTheEarlierFileAndNoBackup) {
  IdeMachine machine;
  machine.fake.files.addFile(kTarget, "the IDE's");
  machine.fake.files.addFile("C:\\Src\\Grid.dcu", "ours");
  THXMakeUninstallLog log(machine.fake.platform, "C:\\A", "MyLib", "2.0", false);
  machine.fake.files.faults.failOnCall("copyFile", 2);  // the backup is made, the copy over the file fails
  EXPECT_FALSE(RecordingFileSystem(machine.fake.files, &log).HXCopyFileKeepingEarlier("C:\\Src\\Grid.dcu", kTarget));
  EXPECT_EQ(machine.target(), "the IDE's");
  EXPECT_FALSE(machine.fake.files.fileExists(kBackup));
}

TEST(KeptFiles, AChangeTheLogCannotRecordIsTakenBack) {
  IdeMachine machine;
  machine.fake.files.addFile(kTarget, "the IDE's");
  machine.fake.files.addFile("C:\\Src\\Grid.dcu", "ours");
  THXMakeUninstallLog log(machine.fake.platform, "C:\\A", "MyLib", "2.0", false);
  RecordingFileSystem(machine.fake.files, &log).CreateFolder("C:\\A\\Backup");
  // Room for the copy kept and the file's new bytes, not for the line.
  machine.fake.files.quotaBytes = machine.fake.files.usedBytes() + 9;
  EXPECT_THROW(RecordingFileSystem(machine.fake.files, &log).HXCopyFileKeepingEarlier("C:\\Src\\Grid.dcu", kTarget),
               uninstlog::ELogWriteError);
  EXPECT_EQ(machine.target(), "the IDE's");
  EXPECT_FALSE(machine.fake.files.fileExists(kBackup));
}

}  // namespace
}  // namespace hx::uninstall
