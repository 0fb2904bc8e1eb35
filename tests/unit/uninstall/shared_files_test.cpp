// Runtime packages in the system folder, shared with other software: setup
// counts each one it writes in SharedDLLs, and the uninstaller deletes one
// only when no installation counts it any more.
#include <gtest/gtest.h>

#include <optional>

#include "fakes.h"
#include "platform/error.h"
#include "uninstall/uUninstall.h"
#include "uninstlog/recording_file_system.h"
#include "uninstlog/uMakeUninstallLog.h"

namespace hx::uninstall {
namespace {

using platform::RootKey;
using uninstlog::RecordingFileSystem;
using uninstlog::THXMakeUninstallLog;

constexpr const char* kPackage = "C:\\WINDOWS\\system32\\HxGrid70.bpl";
constexpr const char* kCounts = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// What a log holds after its header line.
std::string entriesOf(fakes::FakeFileSystem& files, const std::string& log) {
  const std::string bytes = files.contents(log);
  return bytes.substr(bytes.find("\r\n") + 2);
}

struct SharedMachine {
  fakes::FakePlatform fake;

  SharedMachine() {
    fake.files.addFolder("C:\\WINDOWS\\system32");
    fake.registry.openKey(RootKey::LocalMachine, kCounts, true);
    for (const char* dest : {"C:\\A", "C:\\B"}) fake.files.addFolder(dest);
  }
  // One installation into `dest` that writes the package.
  void install(const std::string& dest, const std::string& contents) {
    fake.files.addFile("C:\\Src\\HxGrid70.bpl", contents);
    THXMakeUninstallLog log(fake.platform, dest, "MyLib", "2.0", false);
    ASSERT_TRUE(RecordingFileSystem(fake.files, &log).HXCopySharedFile("C:\\Src\\HxGrid70.bpl", kPackage,
                                                                        fake.registry));
  }
  void uninstall(const std::string& dest) { THXUninstall(fake.platform, dest + "\\uninstall.log").Run(); }
  std::optional<std::uint32_t> count() { return fake.registry.readDword(RootKey::LocalMachine, kCounts, kPackage); }
  std::optional<std::string> package() {
    if (!fake.files.fileExists(kPackage)) return std::nullopt;
    return fake.files.contents(kPackage);
  }
};

TEST(SharedFiles, CountedOnInstallAndDeletedOnlyWhenTheCountReachesZero) {
  struct Case {
    const char* behaviour;
    std::optional<std::string> before;       // the package already there
    std::optional<std::uint32_t> countBefore;
    std::uint32_t countInstalled;
    std::optional<std::uint32_t> countAfter;  // after the uninstallation
    bool fileStays;
  };
  const Case cases[] = {
      {"a new file: ours alone, gone with its count", std::nullopt, std::nullopt, 1, std::nullopt, false},
      {"a file there without a count: one unknown earlier owner keeps it", "theirs", std::nullopt, 2, 1, true},
      {"a file counted by three others: they keep it", "theirs", 3, 4, 3, true},
      {"a count without its file (deleted by hand): counted on", std::nullopt, 1, 2, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behaviour);
    SharedMachine machine;
    if (c.before) machine.fake.files.addFile(kPackage, *c.before);
    if (c.countBefore) machine.fake.registry.writeDword(RootKey::LocalMachine, kCounts, kPackage, *c.countBefore);
    machine.install("C:\\A", "ours");
    EXPECT_EQ(machine.count(), c.countInstalled);
    EXPECT_EQ(machine.package(), "ours");
    EXPECT_EQ(entriesOf(machine.fake.files, "C:\\A\\uninstall.log"),
              "S\tC:\\WINDOWS\\system32\\HxGrid70.bpl\r\n");
    machine.uninstall("C:\\A");
    EXPECT_EQ(machine.count(), c.countAfter);
    EXPECT_EQ(machine.package(), c.fileStays ? std::optional<std::string>("ours") : std::nullopt);
  }
}

TEST(SharedFiles, TwoInstallationsKeepThePackageUntilBothAreGoneInEitherOrder) {
  for (const bool firstGoesFirst : {true, false}) {
    SCOPED_TRACE(firstGoesFirst ? "the first uninstalled first" : "the second uninstalled first");
    SharedMachine machine;
    machine.install("C:\\A", "first");
    machine.install("C:\\B", "second");
    EXPECT_EQ(machine.count(), 2u);
    machine.uninstall(firstGoesFirst ? "C:\\A" : "C:\\B");
    EXPECT_EQ(machine.count(), 1u);
    EXPECT_EQ(machine.package(), "second") << "the package stays for the other installation";
    machine.uninstall(firstGoesFirst ? "C:\\B" : "C:\\A");
    EXPECT_EQ(machine.count(), std::nullopt);
    EXPECT_EQ(machine.package(), std::nullopt);
  }
}

TEST(SharedFiles, TwoInstallationsIntoOneFolderCountTwiceInOneLog) {
  SharedMachine machine;
  machine.install("C:\\A", "first");
  machine.install("C:\\A", "second");
  EXPECT_EQ(machine.count(), 2u);
  machine.uninstall("C:\\A");
  EXPECT_EQ(machine.count(), std::nullopt);
  EXPECT_EQ(machine.package(), std::nullopt);
}

TEST(SharedFiles, TheUninstallerKeepsAFileWhoseCountItCannotRead) {
  SharedMachine machine;
  machine.install("C:\\A", "ours");
  // Someone wrote the count as text: whose it is cannot be told.
  machine.fake.registry.writeString(RootKey::LocalMachine, kCounts, kPackage, "1");
  machine.uninstall("C:\\A");
  EXPECT_EQ(machine.package(), "ours");
}

TEST(SharedFiles, AFileInUseAtZeroGoesAtTheNextRestart) {
  SharedMachine machine;
  machine.install("C:\\A", "ours");
  {
    auto ide = machine.fake.files.open(kPackage, platform::OpenMode::Read, platform::Share::DenyNone);
    machine.uninstall("C:\\A");
  }
  EXPECT_EQ(machine.count(), std::nullopt);
  EXPECT_EQ(machine.fake.files.scheduledAtReboot(), std::vector<std::string>{kPackage});
}

TEST(SharedFiles, ACountThatCannotBeWrittenTakesTheNewFileBackAndRecordsNothing) {
  SharedMachine machine;
  machine.fake.files.addFile("C:\\Src\\HxGrid70.bpl", "ours");
  THXMakeUninstallLog log(machine.fake.platform, "C:\\A", "MyLib", "2.0", false);
  machine.fake.registry.faults.failAlways("writeDword");
  EXPECT_THROW(
      RecordingFileSystem(machine.fake.files, &log).HXCopySharedFile("C:\\Src\\HxGrid70.bpl", kPackage,
                                                                      machine.fake.registry),
      PlatformError);
  EXPECT_EQ(machine.package(), std::nullopt);
  EXPECT_EQ(machine.count(), std::nullopt);
  EXPECT_EQ(entriesOf(machine.fake.files, "C:\\A\\uninstall.log"), "") << "the header alone";
}

TEST(SharedFiles, ACopyThatFailsCountsNothing) {
  SharedMachine machine;
  machine.fake.files.addFile("C:\\Src\\HxGrid70.bpl", "ours");
  machine.fake.files.addFile(kPackage, "theirs");
  THXMakeUninstallLog log(machine.fake.platform, "C:\\A", "MyLib", "2.0", false);
  machine.fake.files.faults.failAlways("copyFile");
  EXPECT_FALSE(RecordingFileSystem(machine.fake.files, &log).HXCopySharedFile("C:\\Src\\HxGrid70.bpl", kPackage,
                                                                               machine.fake.registry));
  EXPECT_EQ(machine.package(), "theirs");
  EXPECT_EQ(machine.count(), std::nullopt);
}

// A change the log cannot take is taken back at once: the count as it was,
// a new file deleted.
TEST(SharedFiles, ACountTheLogCannotRecordIsTakenBack) {
  for (const bool existed : {false, true}) {
    SCOPED_TRACE(existed ? "a counted file" : "a new file");
    SharedMachine machine;
    machine.fake.files.addFile("C:\\Src\\HxGrid70.bpl", "ours");
    if (existed) {
      machine.fake.files.addFile(kPackage, "theirs");
      machine.fake.registry.writeDword(RootKey::LocalMachine, kCounts, kPackage, 5);
    }
    THXMakeUninstallLog log(machine.fake.platform, "C:\\A", "MyLib", "2.0", false);
    machine.fake.files.quotaBytes = machine.fake.files.usedBytes() + 4;  // the copy fits, its line does not
    EXPECT_THROW(RecordingFileSystem(machine.fake.files, &log).HXCopySharedFile("C:\\Src\\HxGrid70.bpl", kPackage,
                                                                                 machine.fake.registry),
                 uninstlog::ELogWriteError);
    EXPECT_EQ(machine.count(), existed ? std::optional<std::uint32_t>(5) : std::nullopt);
    EXPECT_EQ(machine.fake.files.fileExists(kPackage), existed);
  }
}

}  // namespace
}  // namespace hx::uninstall
