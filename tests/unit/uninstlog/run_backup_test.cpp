// What a run keeps of the files it writes over: put back exactly when the
// run is taken back, gone without a trace when it completes.
#include <gtest/gtest.h>

#include "fakes.h"
#include "uninstlog/run_backup.h"
#include "util/fatal_error.h"

namespace hx::uninstlog {
namespace {

constexpr const char* kTemp = "C:\\TEMP";
constexpr const char* kOwner = "C:\\Dest\\uninstall.log";

struct BackupMachine {
  BackupMachine() {
    fake.files.addFolder("C:\\Dest");
    fake.files.addFile("C:\\Dest\\a.dcu", "earlier a");
    fake.files.addFile("C:\\Dest\\b.txt", "earlier b");
    before = fake.files.allPaths();
  }
  // Every path with its bytes: the copies must not stay anywhere.
  std::vector<std::string> state() {
    std::vector<std::string> lines;
    for (const auto& path : fake.files.allPaths())
      lines.push_back(path + (fake.files.fileExists(path) ? " = " + fake.files.contents(path) : ""));
    return lines;
  }
  fakes::FakePlatform fake;
  std::vector<std::string> before;
};

TEST(RunBackup, PutBackGivesEveryFileTheBytesAndAttributeItHadBeforeItsFirstWrite) {
  BackupMachine machine;
  auto& files = machine.fake.files;
  files.setReadOnly("C:\\Dest\\b.txt", true);
  const auto before = machine.state();
  RunBackup backup(files, kTemp, kOwner);
  backup.KeepFile("C:\\Dest\\a.dcu");
  files.writeAll("C:\\Dest\\a.dcu", "first write");
  backup.KeepFile("C:\\Dest\\A.DCU");  // the same file: the earliest bytes count
  files.writeAll("C:\\Dest\\a.dcu", "second write");
  backup.KeepContents("C:\\Dest\\b.txt", "earlier b");
  files.setReadOnly("C:\\Dest\\b.txt", false);
  files.writeAll("C:\\Dest\\b.txt", "edited");
  backup.KeepFile("C:\\Dest\\new.txt");  // not there: nothing to keep
  files.writeAll("C:\\Dest\\new.txt", "new");
  backup.NoteWritten("C:\\Dest\\new.txt");
  backup.KeepFile("C:\\Dest\\new.txt");  // the run's own file, written over again
  files.writeAll("C:\\Dest\\new.txt", "new again");

  EXPECT_EQ(backup.PutBack(), std::vector<std::string>{});
  EXPECT_EQ(files.contents("C:\\Dest\\new.txt"), "new again") << "the run's own file is the log's to take back";
  files.deleteFile("C:\\Dest\\new.txt");
  EXPECT_EQ(machine.state(), before);
  EXPECT_TRUE(files.isReadOnly("C:\\Dest\\b.txt"));
}

TEST(RunBackup, ACompleteRunLeavesNoCopyAndNoFolder) {
  for (const bool discardExplicitly : {true, false}) {
    SCOPED_TRACE(discardExplicitly ? "Discard" : "destroyed");
    BackupMachine machine;
    auto& files = machine.fake.files;
    {
      RunBackup backup(files, kTemp, kOwner);
      backup.KeepFile("C:\\Dest\\a.dcu");
      files.setReadOnly("C:\\Dest\\a.dcu", true);  // the copy may carry it
      backup.KeepFile("C:\\Dest\\b.txt");
      files.writeAll("C:\\Dest\\b.txt", "ours");
      EXPECT_TRUE(files.folderExists("C:\\TEMP\\HxSetupUndo"));
      if (discardExplicitly) backup.Discard();
    }
    files.setReadOnly("C:\\Dest\\a.dcu", false);
    EXPECT_EQ(files.allPaths(), machine.before) << "C:\\TEMP was made for the copies and goes with them";
    EXPECT_EQ(files.contents("C:\\Dest\\b.txt"), "ours");
  }
}

TEST(RunBackup, ACopyThatCannotBeDeletedGoesAtTheNextRestart) {
  BackupMachine machine;
  auto& files = machine.fake.files;
  RunBackup backup(files, kTemp, kOwner);
  backup.KeepFile("C:\\Dest\\a.dcu");
  files.faults.failAlways("deleteFile", "HxSetupUndo");
  backup.Discard();
  files.faults.clear();
  EXPECT_EQ(files.scheduledAtReboot(), std::vector<std::string>{"C:\\TEMP\\HxSetupUndo\\1"});
  // The journal says the run is over: the next reader clears the folder and
  // puts nothing back.
  files.writeAll("C:\\Dest\\a.dcu", "the run's");
  EXPECT_EQ(PutBackKilledRuns(files, kTemp, kOwner, LeftOver::TriedAgain).left, std::vector<std::string>{});
  EXPECT_EQ(files.contents("C:\\Dest\\a.dcu"), "the run's");
  EXPECT_FALSE(files.folderExists("C:\\TEMP\\HxSetupUndo"));
}

TEST(RunBackup, AFolderLeftByAnEarlierRunIsNeitherUsedNorRemoved) {
  BackupMachine machine;
  auto& files = machine.fake.files;
  files.addFile("C:\\TEMP\\HxSetupUndo\\1", "a crashed run's copy");
  RunBackup backup(files, kTemp, kOwner);
  backup.KeepFile("C:\\Dest\\a.dcu");
  files.writeAll("C:\\Dest\\a.dcu", "ours");
  EXPECT_EQ(backup.PutBack(), std::vector<std::string>{});
  EXPECT_EQ(files.contents("C:\\Dest\\a.dcu"), "earlier a");
  EXPECT_EQ(files.contents("C:\\TEMP\\HxSetupUndo\\1"), "a crashed run's copy");
  EXPECT_FALSE(files.folderExists("C:\\TEMP\\HxSetupUndo.2"));
}

// %TEMP% of a run as SYSTEM is the Windows folder's, where every account may
// make folders: one made there first, empty or holding planted "copies",
// must never receive the run's copies nor give its files back over the
// originals.
TEST(RunBackup, AFolderSomeoneElseMadeFirstIsNeverTheRunsOwn) {
  BackupMachine machine;
  auto& files = machine.fake.files;
  files.addFolder("C:\\TEMP\\HxSetupUndo");
  files.addFile("C:\\TEMP\\HxSetupUndo.2\\1", "planted");
  files.addFile("C:\\TEMP\\HxSetupUndo.3", "a file of that name");
  RunBackup backup(files, kTemp, kOwner);
  backup.KeepFile("C:\\Dest\\a.dcu");
  EXPECT_EQ(files.contents("C:\\TEMP\\HxSetupUndo.4\\1"), "earlier a");
  files.writeAll("C:\\Dest\\a.dcu", "ours");
  EXPECT_EQ(backup.PutBack(), std::vector<std::string>{});
  EXPECT_EQ(files.contents("C:\\Dest\\a.dcu"), "earlier a");
  EXPECT_EQ(files.contents("C:\\TEMP\\HxSetupUndo.2\\1"), "planted");
  EXPECT_TRUE(files.folderExists("C:\\TEMP\\HxSetupUndo"));
  EXPECT_FALSE(files.folderExists("C:\\TEMP\\HxSetupUndo.4")) << "the run's own folder goes";
}

// The name is not looked at first and taken afterwards: a folder that
// appears in between (another account racing the run) makes the creation
// fail, and the run takes the next name.
TEST(RunBackup, AFolderMadeByAnotherAccountInTheRaceIsPassedOver) {
  BackupMachine machine;
  auto& files = machine.fake.files;
  // The first call makes the temporary folder, the second takes the name.
  files.faults.failOnCall("createFolder", 2);
  RunBackup backup(files, kTemp, kOwner);
  backup.KeepFile("C:\\Dest\\a.dcu");
  EXPECT_FALSE(files.folderExists("C:\\TEMP\\HxSetupUndo"));
  EXPECT_EQ(files.contents("C:\\TEMP\\HxSetupUndo.2\\1"), "earlier a");
  backup.Discard();
  EXPECT_EQ(files.allPaths(), machine.before);
}

TEST(RunBackup, AFileThatCannotBeKeptStopsBeforeItIsTouchedAndLeavesNoHalfCopy) {
  struct Case {
    const char* fault;
    const char* path;
    bool contents;  // kept from the caller's bytes
  };
  for (const Case c : {Case{"copyFile", "", false}, Case{"createFolder", "", false}, Case{"write", "HxSetupUndo", true},
                       Case{"createFolder", "", true}}) {
    SCOPED_TRACE(std::string(c.fault) + (c.contents ? ", contents" : ", file"));
    BackupMachine machine;
    auto& files = machine.fake.files;
    RunBackup backup(files, kTemp, kOwner);
    files.faults.failAlways(c.fault, c.path);
    try {
      c.contents ? backup.KeepContents("C:\\Dest\\a.dcu", "earlier a") : backup.KeepFile("C:\\Dest\\a.dcu");
      ADD_FAILURE() << "kept";
    } catch (const FatalError& e) {
      EXPECT_STREQ(e.what(), "Cannot copy file a.dcu. Setup aborted.");
    }
    files.faults.clear();
    EXPECT_EQ(files.contents("C:\\Dest\\a.dcu"), "earlier a");
    backup.Discard();
    EXPECT_EQ(files.allPaths(), machine.before);
  }
}

TEST(RunBackup, AFileThatCannotBePutBackIsNamedWithItsCopyWhichStays) {
  BackupMachine machine;
  auto& files = machine.fake.files;
  RunBackup backup(files, kTemp, kOwner);
  backup.KeepFile("C:\\Dest\\a.dcu");
  backup.KeepFile("C:\\Dest\\b.txt");
  files.writeAll("C:\\Dest\\a.dcu", "ours");
  files.writeAll("C:\\Dest\\b.txt", "ours");
  files.faults.failAlways("copyFile", "a.dcu");
  const auto left = backup.PutBack();
  files.faults.clear();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0], "C:\\Dest\\a.dcu (kept as C:\\TEMP\\HxSetupUndo\\1)");
  EXPECT_EQ(files.contents("C:\\TEMP\\HxSetupUndo\\1"), "earlier a");
  EXPECT_EQ(files.contents("C:\\Dest\\b.txt"), "earlier b") << "the rest is put back";
  EXPECT_FALSE(files.fileExists("C:\\TEMP\\HxSetupUndo\\2"));
}

TEST(RunBackup, UndosRunNewestFirstBeforeTheFilesComeBack) {
  BackupMachine machine;
  RunBackup backup(machine.fake.files, kTemp, kOwner);
  std::string order;
  backup.AddUndo([&] { order += "1"; });
  backup.AddUndo([&] { order += "2"; });
  backup.PutBack();
  EXPECT_EQ(order, "21");
}

TEST(RunBackup, MovedTheCopiesGoWithTheNewOwner) {
  BackupMachine machine;
  auto& files = machine.fake.files;
  std::optional<RunBackup> owner;
  {
    RunBackup first(files, kTemp, kOwner);
    first.KeepFile("C:\\Dest\\a.dcu");
    owner.emplace(std::move(first));
  }
  files.writeAll("C:\\Dest\\a.dcu", "ours");
  EXPECT_EQ(owner->PutBack(), std::vector<std::string>{});
  EXPECT_EQ(files.contents("C:\\Dest\\a.dcu"), "earlier a");
}

// A run that is killed cannot take itself back; its journal lets the next
// setup or the uninstaller do it.
TEST(KilledRun, ItsFilesComeBackFromItsJournalOnceItIsNoLongerAlive) {
  BackupMachine machine;
  auto& files = machine.fake.files;
  files.addFolder(kTemp);
  files.setReadOnly("C:\\Dest\\b.txt", true);
  const auto before = machine.state();
  {
    RunBackup backup(files, kTemp, kOwner);
    backup.KeepFile("C:\\Dest\\a.dcu");
    files.writeAll("C:\\Dest\\a.dcu", "ours");
    backup.KeepFile("C:\\Dest\\a.dcu");
    files.writeAll("C:\\Dest\\a.dcu", "ours again");
    backup.KeepFile("C:\\Dest\\b.txt");
    files.setReadOnly("C:\\Dest\\b.txt", false);
    files.writeAll("C:\\Dest\\b.txt", "ours");
    // While the run lives its journal is held: nothing is touched.
    EXPECT_EQ(PutBackKilledRuns(files, kTemp, kOwner, LeftOver::KeptByHand).left, std::vector<std::string>{});
    EXPECT_EQ(files.contents("C:\\Dest\\a.dcu"), "ours again");
    files.faults.end();  // killed: no clean-up of its own happens
  }
  files.faults.revive();
  EXPECT_TRUE(files.fileExists("C:\\TEMP\\HxSetupUndo\\journal"));
  const auto done = PutBackKilledRuns(files, kTemp, kOwner, LeftOver::KeptByHand);
  EXPECT_EQ(done.left, std::vector<std::string>{});
  EXPECT_EQ(done.back, (std::vector<std::string>{"C:\\Dest\\b.txt", "C:\\Dest\\a.dcu"})) << "newest first";
  EXPECT_EQ(machine.state(), before) << "both files as they were, the folder and its journal gone";
  EXPECT_TRUE(files.isReadOnly("C:\\Dest\\b.txt"));
}

TEST(KilledRun, OnlyAJournalOfThisInstallationsRunThatDiedWithACompleteCopyPutsAFileBack) {
  const std::string header = std::string(kOwner) + "\r\n";
  struct Case {
    const char* behaviour;
    std::string folder;   // below C:\TEMP
    std::string journal;  // with the owner's line first
    std::string copy;     // copy 1's bytes
    bool heldOpen;
    const char* aAfter;
    bool folderStays;
  };
  const Case cases[] = {
      {"a complete copy", "HxSetupUndo.3", header + "+1\t0\tC:\\Dest\\a.dcu\r\n=1\r\n", "earlier a", false,
       "earlier a", false},
      {"killed while copying: the file was not touched yet", "HxSetupUndo",
       header + "+1\t0\tC:\\Dest\\a.dcu\r\n", "earl", false, "ours", false},
      {"a run that was over", "HxSetupUndo", header + "+1\t0\tC:\\Dest\\a.dcu\r\n=1\r\n!\r\n", "earlier a",
       false, "ours", false},
      {"another installation's run", "HxSetupUndo",
       "C:\\Other\\uninstall.log\r\n+1\t0\tC:\\Dest\\a.dcu\r\n=1\r\n", "earlier a", false, "ours", true},
      {"a run that is alive", "HxSetupUndo", header + "+1\t0\tC:\\Dest\\a.dcu\r\n=1\r\n", "earlier a", true,
       "ours", true},
      {"a folder of another name", "HxSetupUndoX", header + "+1\t0\tC:\\Dest\\a.dcu\r\n=1\r\n", "earlier a",
       false, "ours", true},
      {"garbled lines", "HxSetupUndo", header + "+x\t0\tC:\\Dest\\a.dcu\r\n=x\r\n+1\r\n=1\r\n", "earlier a",
       false, "ours", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behaviour);
    BackupMachine machine;
    auto& files = machine.fake.files;
    files.writeAll("C:\\Dest\\a.dcu", "ours");
    const std::string folder = "C:\\TEMP\\" + c.folder;
    files.addFile(folder + "\\journal", c.journal);
    files.addFile(folder + "\\1", c.copy);
    std::unique_ptr<platform::File> live;
    if (c.heldOpen) live = files.open(folder + "\\journal", platform::OpenMode::ReadWrite, platform::Share::Exclusive);
    EXPECT_EQ(PutBackKilledRuns(files, kTemp, kOwner, LeftOver::TriedAgain).left, std::vector<std::string>{});
    EXPECT_EQ(files.contents("C:\\Dest\\a.dcu"), c.aAfter);
    EXPECT_EQ(files.folderExists(folder), c.folderStays);
  }
}

TEST(KilledRun, AFileThatCannotComeBackIsTriedAgainOrLeftWithItsCopyForTheUser) {
  for (const LeftOver leftOver : {LeftOver::TriedAgain, LeftOver::KeptByHand}) {
    const bool again = leftOver == LeftOver::TriedAgain;
    SCOPED_TRACE(again ? "tried again" : "kept by hand");
    BackupMachine machine;
    auto& files = machine.fake.files;
    {
      RunBackup backup(files, kTemp, kOwner);
      backup.KeepFile("C:\\Dest\\a.dcu");
      backup.KeepFile("C:\\Dest\\b.txt");
      files.writeAll("C:\\Dest\\a.dcu", "ours");
      files.writeAll("C:\\Dest\\b.txt", "ours");
      files.faults.end();
    }
    files.faults.revive();
    files.faults.failAlways("copyFile", "a.dcu");
    EXPECT_EQ(PutBackKilledRuns(files, kTemp, kOwner, leftOver).left,
              std::vector<std::string>{"C:\\Dest\\a.dcu (kept as C:\\TEMP\\HxSetupUndo\\1)"});
    files.faults.clear();
    EXPECT_EQ(files.contents("C:\\Dest\\b.txt"), "earlier b");
    EXPECT_EQ(files.contents("C:\\TEMP\\HxSetupUndo\\1"), "earlier a") << "the copy stays either way";
    EXPECT_EQ(files.fileExists("C:\\TEMP\\HxSetupUndo\\journal"), again);
    EXPECT_EQ(PutBackKilledRuns(files, kTemp, kOwner, leftOver).left, std::vector<std::string>{});
    EXPECT_EQ(files.contents("C:\\Dest\\a.dcu"), again ? "earlier a" : "ours");
    EXPECT_EQ(files.folderExists("C:\\TEMP\\HxSetupUndo"), !again);
  }
}

TEST(KilledRun, ARunThatEndsNormallyLeavesNothingToPutBack) {
  for (const bool completed : {true, false}) {
    SCOPED_TRACE(completed ? "complete" : "taken back");
    BackupMachine machine;
    auto& files = machine.fake.files;
    {
      RunBackup backup(files, kTemp, kOwner);
      backup.KeepFile("C:\\Dest\\a.dcu");
      files.writeAll("C:\\Dest\\a.dcu", "ours");
      // The journal cannot be deleted: it is marked over before.
      files.faults.failAlways("deleteFile", "journal");
      completed ? backup.Discard() : (void)backup.PutBack();
      files.faults.clear();
      files.writeAll("C:\\Dest\\a.dcu", "the next run's");
    }
    EXPECT_EQ(PutBackKilledRuns(files, kTemp, kOwner, LeftOver::TriedAgain).left, std::vector<std::string>{});
    EXPECT_EQ(files.contents("C:\\Dest\\a.dcu"), "the next run's");
  }
}

}  // namespace
}  // namespace hx::uninstlog
