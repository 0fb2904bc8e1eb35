// Runtime packages in the system folder, shared with other software: setup
// counts each one it writes in SharedDLLs, and the uninstaller deletes one
// only when no installation counts it any more.
#include <gtest/gtest.h>

#include <optional>

#include "fakes.h"
#include "platform/error.h"
#include "uninstall/uUninstall.h"
#include "uninstlog/recording_file_system.h"
#include "uninstlog/run_backup.h"
#include "uninstlog/shared_count.h"
#include "uninstlog/uMakeUninstallLog.h"

namespace hx::uninstall {
namespace {

using platform::RootKey;
using uninstlog::RecordingFileSystem;
using uninstlog::THXMakeUninstallLog;

// Installs and uninstalls a shared package on a fake machine and follows the two things that must
// agree, the file and its count. HXCopySharedFile copies the file, raises the count and then adds
// an S line to the log in the target folder. THXUninstall reads that line, takes one off the
// count, and deletes file and count when it reaches zero. SharedMachine keeps files and registry
// across these calls, so installations and removals can follow one another. Other tests cover
// counts kept as text, the 64-bit view, and failures between the steps.
constexpr const char* kPackage = "C:\\WINDOWS\\system32\\HxGrid70.bpl";
constexpr const char* kCounts = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// What a log holds after its header line.
std::string entriesOf(fakes::FakeFileSystem& files, const std::string& log) {
  // Expects the header line to end in CR LF and steps over both characters, so a log without
  // entries gives an empty string.
  const std::string bytes = files.contents(log);
  return bytes.substr(bytes.find("\r\n") + 2);
}

// Starts with the system folder, the SharedDLLs key and two target folders, but without the
// package or a count for it. A test adds those itself where something was there before.
struct SharedMachine {
  fakes::FakePlatform fake;

  SharedMachine() {
    fake.files.addFolder("C:\\WINDOWS\\system32");
    fake.registry.openKey(RootKey::LocalMachine, kCounts, true);
    for (const char* dest : {"C:\\A", "C:\\B"}) fake.files.addFolder(dest);
  }
  // The package's count as setup keeps it in the 32-bit view.
  uninstlog::SharedCount counted() { return {fake.registry, kPackage}; }
  // One installation into `dest` that writes the package.
  void install(const std::string& dest, const std::string& contents) {
    // Replaces the source file on every call, so the package's contents tell which installation
    // wrote it last. The log object ends with this method, before a test reads the log file or
    // uninstalls. A failed ASSERT_TRUE returns from install, not from the calling test.
    fake.files.addFile("C:\\Src\\HxGrid70.bpl", contents);
    THXMakeUninstallLog log(fake.platform, dest, "MyLib", "2.0", false);
    ASSERT_TRUE(RecordingFileSystem(fake.files, &log).HXCopySharedFile("C:\\Src\\HxGrid70.bpl", kPackage,
                                                                        counted()));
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
  // A count above 0 is taken as it is. Without one, or at 0, a file already there stands for one
  // unknown owner, and no file for none; setup then adds itself. So a file without a count gives 1
  // + 1 = 2 and leaves 1 after the uninstallation, while no file gives 0 + 1 = 1 and then nothing.
  // 0xFFFFFFFF cannot rise, since one more would wrap to 0, and it is not lowered either.
  const Case cases[] = {
      {"a new file: ours alone, gone with its count", std::nullopt, std::nullopt, 1, std::nullopt, false},
      {"a file there without a count: one unknown earlier owner keeps it", "theirs", std::nullopt, 2, 1, true},
      {"a file counted by three others: they keep it", "theirs", 3, 4, 3, true},
      {"a count without its file (deleted by hand): counted on", std::nullopt, 1, 2, 1, true},
      {"a count of 0 with its file there: one unknown earlier owner keeps it", "theirs", 0, 2, 1, true},
      {"a count of 0 without its file: ours alone", std::nullopt, 0, 1, std::nullopt, false},
      {"a count at the maximum: kept for good, never wrapped", "theirs", 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
       true},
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
    // A file that stays holds "ours", not "theirs": the uninstallation does not bring back the
    // copy that was overwritten.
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
    // The count tells how many installations are left, not which, so the order makes no
    // difference: it runs 2, 1, none. The file keeps the contents "second" even when the second
    // installation goes first.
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
  // One uninstallation has to take both counts off. Taking off one would leave a count of 1 and a
  // file that no installation is left to remove.
  machine.uninstall("C:\\A");
  EXPECT_EQ(machine.count(), std::nullopt);
  EXPECT_EQ(machine.package(), std::nullopt);
}

// Some installers write the count as text: it is still a count, and it is
// written back as text, so that theirs can read it again.
TEST(SharedFiles, ACountWrittenAsTextIsReadAsItsNumber) {
  struct Case {
    const char* behaviour;
    const char* countBefore;                 // text, written before the installation
    std::optional<std::string> installed;    // the text after it; nothing: setup stops before the copy
    const char* atUninstall;                 // text someone writes before the uninstallation, or ""
    std::optional<std::string> countAfter;   // the text after the uninstallation
    bool fileStays;
  };
  // A text counts as its decimal number: 3 becomes 4 and later 3 again, and a 1 found at the
  // uninstallation falls to zero, so value and file go. 4294967296 is one more than a DWORD can
  // hold, and setup refuses it just as it refuses "many".
  const Case cases[] = {
      {"three users counted as text", "3", "4", "", "3", true},
      {"the count set to one as text after the installation: ours alone", "3", "4", "1", std::nullopt, false},
      {"no number: setup stops before it writes anything", "many", std::nullopt, "", "many", true},
      {"no number at the uninstallation: whose it is cannot be told", "3", "4", "many", "many", true},
      {"a number beyond a DWORD is no count", "4294967296", std::nullopt, "", "4294967296", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behaviour);
    SharedMachine machine;
    machine.fake.files.addFile(kPackage, "theirs");
    machine.fake.registry.writeString(RootKey::LocalMachine, kCounts, kPackage, c.countBefore);
    machine.fake.files.addFile("C:\\Src\\HxGrid70.bpl", "ours");
    // In these cases the count is found unusable before the copy, so the exception leaves "theirs"
    // in place and the text as it was. Nothing was installed, so there is no uninstallation to
    // check.
    if (!c.installed) {
      THXMakeUninstallLog log(machine.fake.platform, "C:\\A", "MyLib", "2.0", false);
      EXPECT_THROW(RecordingFileSystem(machine.fake.files, &log)
                       .HXCopySharedFile("C:\\Src\\HxGrid70.bpl", kPackage, machine.counted()),
                   PlatformError);
      EXPECT_EQ(machine.package(), "theirs");
      EXPECT_EQ(machine.fake.registry.readString(RootKey::LocalMachine, kCounts, kPackage), c.countAfter);
      continue;
    }
    machine.install("C:\\A", "ours");
    EXPECT_EQ(machine.fake.registry.readString(RootKey::LocalMachine, kCounts, kPackage), c.installed);
    // Looks at the first character of the text: an empty string writes nothing and leaves the
    // count as the installation wrote it.
    if (*c.atUninstall) machine.fake.registry.writeString(RootKey::LocalMachine, kCounts, kPackage, c.atUninstall);
    machine.uninstall("C:\\A");
    EXPECT_EQ(machine.fake.registry.valueExists(RootKey::LocalMachine, kCounts, kPackage), c.countAfter.has_value());
    if (c.countAfter) {
      EXPECT_EQ(machine.fake.registry.readString(RootKey::LocalMachine, kCounts, kPackage), c.countAfter);
    }
    EXPECT_EQ(machine.package(), c.fileStays ? std::optional<std::string>("ours") : std::nullopt);
  }
}

// A count set to 0 after the installation (another tool's uninstaller that
// kept the file): nothing counts on us to delete it.
TEST(SharedFiles, ACountOfZeroAtTheUninstallationKeepsTheFileAndItsCount) {
  SharedMachine machine;
  machine.install("C:\\A", "ours");
  // Taking one off 0 would wrap to 0xFFFFFFFF, and treating 0 as just reached would delete the
  // file. Neither may happen, so value and file both stay.
  machine.fake.registry.writeDword(RootKey::LocalMachine, kCounts, kPackage, 0);
  machine.uninstall("C:\\A");
  EXPECT_EQ(machine.count(), 0u);
  EXPECT_EQ(machine.package(), "ours");
}

// The 64-bit IDE's runtime package: a 32-bit setup writes it through the
// Sysnative alias, and counts it where 64-bit installers do, in the 64-bit
// view under the System32 name.
TEST(SharedFiles, ThePackageOfThe64BitFolderIsCountedInThe64BitViewUnderItsOwnName) {
  // Two names for one file: Sysnative is how a 32-bit process reaches the 64-bit system folder,
  // and 64-bit programs know that folder as system32. The file is copied under the first name and
  // counted under the second.
  constexpr const char* kWritten = "C:\\WINDOWS\\Sysnative\\Rt64.bpl";
  constexpr const char* kNamed = "C:\\WINDOWS\\system32\\Rt64.bpl";
  for (const bool earlierUser : {false, true}) {
    SCOPED_TRACE(earlierUser ? "a 64-bit product counts it already" : "a new file");
    SharedMachine machine;
    auto& view64 = machine.fake.registry.view64();
    machine.fake.files.addFolder("C:\\WINDOWS\\Sysnative");
    if (earlierUser) {
      machine.fake.files.addFile(kWritten, "theirs");
      view64.openKey(RootKey::LocalMachine, kCounts, true);
      view64.writeDword(RootKey::LocalMachine, kCounts, kNamed, 1);
    }
    machine.fake.files.addFile("C:\\Src\\Rt64.bpl", "ours");
    {
      THXMakeUninstallLog log(machine.fake.platform, "C:\\A", "MyLib", "2.0", false);
      ASSERT_TRUE(RecordingFileSystem(machine.fake.files, &log)
                      .HXCopySharedFile("C:\\Src\\Rt64.bpl", kWritten, {view64, kNamed, true}));
    }
    // This S line has two more fields, the name the count is kept under and 64 for its view. The
    // uninstallation needs them, because an S line with the path alone leads it to the 32-bit view
    // and the written name.
    EXPECT_EQ(entriesOf(machine.fake.files, "C:\\A\\uninstall.log"),
              std::string("S\t") + kWritten + "\t" + kNamed + "\t64\r\n");
    EXPECT_EQ(view64.readDword(RootKey::LocalMachine, kCounts, kNamed), earlierUser ? 2u : 1u);
    EXPECT_FALSE(machine.fake.registry.valueExists(RootKey::LocalMachine, kCounts, kNamed)) << "nothing in the 32-bit view";
    EXPECT_FALSE(machine.fake.registry.valueExists(RootKey::LocalMachine, kCounts, kWritten));
    EXPECT_FALSE(view64.valueExists(RootKey::LocalMachine, kCounts, kWritten)) << "no Sysnative name anywhere";

    machine.uninstall("C:\\A");
    EXPECT_EQ(view64.readDword(RootKey::LocalMachine, kCounts, kNamed),
              earlierUser ? std::optional<std::uint32_t>(1) : std::nullopt);
    EXPECT_EQ(machine.fake.files.fileExists(kWritten), earlierUser);
  }
}

// One run that writes one file and counts it in both views (a 64-bit
// build of setup puts a 32-bit and a 64-bit package of one name into one
// System32): the second count finds the run's own file, not an earlier
// owner's, and the uninstallation leaves neither count behind.
TEST(SharedFiles, AFileTheRunWroteItselfHasNoEarlierOwnerInTheOtherView) {
  SharedMachine machine;
  auto& view64 = machine.fake.registry.view64();
  view64.openKey(RootKey::LocalMachine, kCounts, true);
  machine.fake.files.addFile("C:\\Src\\HxGrid70.bpl", "32");
  machine.fake.files.addFile("C:\\Src\\x64\\HxGrid70.bpl", "64");
  machine.fake.files.addFolder("C:\\Temp");
  {
    // The log and the backup are declared before the recorder, which is given their addresses, so
    // both outlive it.
    THXMakeUninstallLog log(machine.fake.platform, "C:\\A", "MyLib", "2.0", false);
    uninstlog::RunBackup backup(machine.fake.files, "C:\\Temp", "C:\\A\\uninstall.log");
    RecordingFileSystem recorded(machine.fake.files, &log, nullptr, &backup);
    ASSERT_TRUE(recorded.HXCopySharedFile("C:\\Src\\HxGrid70.bpl", kPackage, machine.counted()));
    // The file now exists but has no count in the 64-bit view. Taken for an earlier owner's, it
    // would be counted as 1 + 1 = 2, and the uninstallation would leave a count of 1 and the file
    // behind.
    ASSERT_TRUE(recorded.HXCopySharedFile("C:\\Src\\x64\\HxGrid70.bpl", kPackage, {view64, kPackage, true}));
    backup.Discard();
  }
  EXPECT_EQ(machine.count(), 1u);
  EXPECT_EQ(view64.readDword(RootKey::LocalMachine, kCounts, kPackage), 1u);
  machine.uninstall("C:\\A");
  EXPECT_EQ(machine.count(), std::nullopt);
  EXPECT_EQ(view64.readDword(RootKey::LocalMachine, kCounts, kPackage), std::nullopt);
  EXPECT_EQ(machine.package(), std::nullopt);
}

// Logs of earlier setups counted the 64-bit package in the 32-bit view
// under the path it was written through: their uninstallation finds it there.
TEST(SharedFiles, AnEarlierLogsCountUnderTheWrittenNameIsCountedDownWhereItWas) {
  constexpr const char* kWritten = "C:\\WINDOWS\\Sysnative\\Rt64.bpl";
  for (const std::uint32_t countBefore : {1u, 2u}) {
    SCOPED_TRACE(countBefore);
    SharedMachine machine;
    machine.fake.files.addFolder("C:\\WINDOWS\\Sysnative");
    machine.fake.files.addFile(kWritten, "ours");
    machine.fake.registry.writeDword(RootKey::LocalMachine, kCounts, kWritten, countBefore);
    // Written by hand in the earlier form, with nothing after the path in the S line. The count is
    // then looked up under that same path in the 32-bit view: a count of 1 goes together with the
    // file, and a count of 2 falls to 1 and keeps it.
    machine.fake.files.addFile("C:\\A\\uninstall.log",
                               std::string(";\tMyLib\t1.0\t01.01.2020 10:00:00\r\nS\t") + kWritten + "\r\n");
    machine.uninstall("C:\\A");
    EXPECT_EQ(machine.fake.registry.readDword(RootKey::LocalMachine, kCounts, kWritten),
              countBefore == 2 ? std::optional<std::uint32_t>(1) : std::nullopt);
    EXPECT_EQ(machine.fake.files.fileExists(kWritten), countBefore == 2);
  }
}

TEST(SharedFiles, AFileInUseAtZeroGoesAtTheNextRestart) {
  SharedMachine machine;
  machine.install("C:\\A", "ours");
  {
    // The open handle keeps the file in use while the uninstallation runs and is closed at the end
    // of the block. The count goes at once all the same; the file alone waits for the restart.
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
  // Refuses the write of the count, which comes after the copy. The new package is therefore
  // already in the system folder when the call fails, and has to be deleted again before the
  // exception reaches the caller.
  machine.fake.registry.faults.failAlways("writeDword");
  EXPECT_THROW(
      RecordingFileSystem(machine.fake.files, &log).HXCopySharedFile("C:\\Src\\HxGrid70.bpl", kPackage,
                                                                      machine.counted()),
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
  // A failed copy is reported by the return value, where a failed count throws. The file there has
  // no count and must not gain one, because the count is raised after a good copy.
  EXPECT_FALSE(RecordingFileSystem(machine.fake.files, &log).HXCopySharedFile("C:\\Src\\HxGrid70.bpl", kPackage,
                                                                               machine.counted()));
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
    // Set once the log exists, so its header is already among the used bytes. The copy of "ours"
    // needs at most the 4 bytes left, while the S line needs 36. File and count are thus already
    // changed when the log refuses its line.
    machine.fake.files.quotaBytes = machine.fake.files.usedBytes() + 4;  // the copy fits, its line does not
    EXPECT_THROW(RecordingFileSystem(machine.fake.files, &log).HXCopySharedFile("C:\\Src\\HxGrid70.bpl", kPackage,
                                                                                 machine.counted()),
                 uninstlog::ELogWriteError);
    // The count of 5 has gone to 6 and back to 5. For a new file the value is removed, not left at
    // 0.
    EXPECT_EQ(machine.count(), existed ? std::optional<std::uint32_t>(5) : std::nullopt);
    EXPECT_EQ(machine.fake.files.fileExists(kPackage), existed);
  }
}

}  // namespace
}  // namespace hx::uninstall
