// What a run keeps of the files it writes over: put back exactly when the
// run is taken back, gone without a trace when it completes.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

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
  EXPECT_EQ(files.scheduledAtReboot(), std::vector<std::string>{"C:\\TEMP\\HxSetupUndo\\0\\1"});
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
  EXPECT_EQ(files.contents("C:\\TEMP\\HxSetupUndo.4\\0\\1"), "earlier a");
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
  EXPECT_EQ(files.contents("C:\\TEMP\\HxSetupUndo.2\\0\\1"), "earlier a");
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
  EXPECT_EQ(left[0], "C:\\Dest\\a.dcu (kept as C:\\TEMP\\HxSetupUndo\\0\\1)");
  EXPECT_EQ(files.contents("C:\\TEMP\\HxSetupUndo\\0\\1"), "earlier a");
  EXPECT_EQ(files.contents("C:\\Dest\\b.txt"), "earlier b") << "the rest is put back";
  EXPECT_FALSE(files.fileExists("C:\\TEMP\\HxSetupUndo\\0\\2"));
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

// A file replaced whole goes aside by name: no byte of it is copied, its
// name is free for the new file, and a rollback gives it back with its
// attribute whether or not the run got to write the new one.
TEST(MoveAside, TheFileGoesAsideByNameAndComesBackAsItWas) {
  struct Case {
    const char* behaviour;
    std::optional<std::string> written;  // what the run wrote at the name
    bool writtenReadOnly;
  };
  const Case cases[] = {
      {"written anew", "ours", false},
      {"written anew, read-only", "ours", true},
      {"nothing written yet", std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behaviour);
    BackupMachine machine;
    auto& files = machine.fake.files;
    files.setReadOnly("C:\\Dest\\a.dcu", true);
    const auto before = machine.state();
    RunBackup backup(files, kTemp, kOwner);
    backup.MoveAside("C:\\Dest\\a.dcu");
    EXPECT_EQ(files.faults.calls("copyFile"), 0);
    EXPECT_FALSE(files.fileExists("C:\\Dest\\a.dcu"));
    EXPECT_EQ(files.contents("C:\\TEMP\\HxSetupUndo\\0\\1"), "earlier a");
    if (c.written) {
      files.writeAll("C:\\Dest\\a.dcu", *c.written);
      files.setReadOnly("C:\\Dest\\a.dcu", c.writtenReadOnly);
    }
    backup.MoveAside("C:\\Dest\\a.dcu");  // kept before: the run's file stays
    if (c.written) {
      EXPECT_EQ(files.contents("C:\\Dest\\a.dcu"), *c.written);
    }
    EXPECT_EQ(backup.PutBack(), std::vector<std::string>{});
    EXPECT_EQ(files.faults.calls("copyFile"), 0) << "back by name too";
    EXPECT_EQ(machine.state(), before);
    EXPECT_TRUE(files.isReadOnly("C:\\Dest\\a.dcu"));
  }
}

// Where a move is refused the file is copied as KeepFile copies it, and
// stays at its name for the caller to write over.
TEST(MoveAside, WhereTheFileCannotMoveItIsCopied) {
  struct Case {
    const char* behaviour;
    std::string path;
    std::function<void(fakes::FakeFileSystem&)> arm;
  };
  const Case cases[] = {
      {"another volume", "D:\\Dest\\a.dcu", [](fakes::FakeFileSystem&) {}},
      {"a file held open", "C:\\Dest\\a.dcu", [](fakes::FakeFileSystem&) {}},
      {"the system refusing the move", "C:\\Dest\\a.dcu",
       [](fakes::FakeFileSystem& files) { files.faults.failAlways("moveFile"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behaviour);
    BackupMachine machine;
    auto& files = machine.fake.files;
    files.addDrive('D');
    files.addFile("D:\\Dest\\a.dcu", "earlier a");
    const auto before = machine.state();
    c.arm(files);
    std::unique_ptr<platform::File> held;
    if (std::string(c.behaviour) == "a file held open")
      held = files.open(c.path, platform::OpenMode::Read, platform::Share::DenyWrite);
    RunBackup backup(files, kTemp, kOwner);
    backup.MoveAside(c.path);
    held.reset();
    files.faults.clear();
    EXPECT_EQ(files.contents(c.path), "earlier a");
    // The refused move's number names no copy; the copy has its own.
    EXPECT_FALSE(files.fileExists("C:\\TEMP\\HxSetupUndo\\0\\1"));
    EXPECT_EQ(files.contents("C:\\TEMP\\HxSetupUndo\\0\\2"), "earlier a");
    files.writeAll(c.path, "ours");
    EXPECT_EQ(backup.PutBack(), std::vector<std::string>{});
    EXPECT_EQ(machine.state(), before);
  }
}

// A caller whose new file could not be written goes on without it: the
// file it was to replace is back at its name, read-only as before, and no
// longer kept, so that the complete run leaves it there.
TEST(MoveAside, AFileThatWasNotWrittenAnewComesBackAtOnce) {
  struct Case {
    const char* behaviour;
    bool moveBackFails;
    bool copyBackFails;
  };
  for (const Case c : {Case{"moved back", false, false}, Case{"copied back", true, false},
                       Case{"neither: the run must be taken back", true, true}}) {
    SCOPED_TRACE(c.behaviour);
    BackupMachine machine;
    auto& files = machine.fake.files;
    files.setReadOnly("C:\\Dest\\a.dcu", true);
    const auto before = machine.state();
    RunBackup backup(files, kTemp, kOwner);
    backup.MoveAside("C:\\Dest\\a.dcu");
    // Any move or copy to the file's own name from here on.
    if (c.moveBackFails) files.faults.failAlways("moveFile", "C:\\Dest");
    if (c.copyBackFails) files.faults.failAlways("copyFile", "C:\\Dest");
    if (c.copyBackFails) {
      try {
        backup.ReturnUnwritten("C:\\Dest\\a.dcu");
        ADD_FAILURE() << "came back";
      } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(), "Cannot copy file a.dcu. Setup aborted.");
      }
      files.faults.clear();
      EXPECT_EQ(backup.PutBack(), std::vector<std::string>{});
    } else {
      backup.ReturnUnwritten("C:\\Dest\\a.dcu");
      files.faults.clear();
      EXPECT_EQ(files.contents("C:\\Dest\\a.dcu"), "earlier a");
      backup.ReturnUnwritten("C:\\Dest\\a.dcu");  // something is at the name: nothing to do
      backup.Discard();
    }
    EXPECT_EQ(machine.state(), before);
    EXPECT_TRUE(files.isReadOnly("C:\\Dest\\a.dcu"));
  }
}

TEST(MoveAside, ReturnUnwrittenLeavesFilesItDidNotMove) {
  BackupMachine machine;
  auto& files = machine.fake.files;
  RunBackup backup(files, kTemp, kOwner);
  backup.KeepFile("C:\\Dest\\a.dcu");
  files.writeAll("C:\\Dest\\a.dcu", "ours");
  backup.ReturnUnwritten("C:\\Dest\\a.dcu");
  backup.ReturnUnwritten("C:\\Dest\\b.txt");  // never kept
  EXPECT_EQ(files.contents("C:\\Dest\\a.dcu"), "ours");
  EXPECT_EQ(files.contents("C:\\Dest\\b.txt"), "earlier b");
  // Moved back, a file is kept anew by the next write.
  backup.MoveAside("C:\\Dest\\b.txt");
  backup.ReturnUnwritten("C:\\Dest\\b.txt");
  backup.MoveAside("C:\\Dest\\b.txt");
  files.writeAll("C:\\Dest\\b.txt", "ours");
  EXPECT_EQ(backup.PutBack(), std::vector<std::string>{});
  EXPECT_EQ(files.contents("C:\\Dest\\a.dcu"), "earlier a");
  EXPECT_EQ(files.contents("C:\\Dest\\b.txt"), "earlier b");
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
  // Copies are in subfolders of a hundred; an earlier setup's run had them
  // in the folder itself.
  for (const char* layout : {"\\0\\", "\\"})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.behaviour) + ", copies in " + layout);
      BackupMachine machine;
      auto& files = machine.fake.files;
      files.writeAll("C:\\Dest\\a.dcu", "ours");
      const std::string folder = "C:\\TEMP\\" + c.folder;
      files.addFile(folder + "\\journal", c.journal);
      files.addFile(folder + layout + "1", c.copy);
      std::unique_ptr<platform::File> live;
      if (c.heldOpen)
        live = files.open(folder + "\\journal", platform::OpenMode::ReadWrite, platform::Share::Exclusive);
      EXPECT_EQ(PutBackKilledRuns(files, kTemp, kOwner, LeftOver::TriedAgain).left, std::vector<std::string>{});
      EXPECT_EQ(files.contents("C:\\Dest\\a.dcu"), c.aAfter);
      EXPECT_EQ(files.folderExists(folder), c.folderStays);
    }
}

// A move leaves no half of itself: a moved copy that is there goes back
// by name, over whatever the run wrote since, without a completion mark;
// one that is not there was never made.
TEST(KilledRun, AMovedFileComesBackByNameWhateverTheRunWroteAtIt) {
  const std::string header = std::string(kOwner) + "\r\n";
  struct Case {
    const char* behaviour;
    std::string journal;                  // with the owner's line first
    bool copyThere;                       // copy 1 holds "earlier a"
    std::optional<std::string> written;   // at C:\Dest\a.dcu when the run died
    bool writtenReadOnly;
    std::optional<std::string> aAfter;
  };
  const std::string moved = header + ">1\t1\tC:\\Dest\\a.dcu\r\n";
  const Case cases[] = {
      {"killed before writing the new file", moved, true, std::nullopt, false, "earlier a"},
      {"killed while writing it", moved, true, "ou", false, "earlier a"},
      {"killed after writing it, read-only", moved, true, "ours", true, "earlier a"},
      {"killed before the move, or moved back by the run", moved, false, "earlier a", false, "earlier a"},
      {"a refused move, then a copy", moved + "+2\t1\tC:\\Dest\\a.dcu\r\n=2\r\n", false, "ours", false,
       "earlier a"},
      {"a run that was over", moved + "!\r\n", true, "ours", false, "ours"},
  };
  for (const char* layout : {"\\0\\", "\\"})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.behaviour) + ", copies in " + layout);
      BackupMachine machine;
      auto& files = machine.fake.files;
      files.deleteFile("C:\\Dest\\a.dcu");
      if (c.written) files.writeAll("C:\\Dest\\a.dcu", *c.written);
      if (c.writtenReadOnly) files.setReadOnly("C:\\Dest\\a.dcu", true);
      const std::string folder = "C:\\TEMP\\HxSetupUndo";
      files.addFile(folder + "\\journal", c.journal);
      if (c.copyThere) files.addFile(folder + layout + "1", "earlier a");
      if (c.journal.find("+2") != std::string::npos) files.addFile(folder + layout + "2", "earlier a");
      const auto done = PutBackKilledRuns(files, kTemp, kOwner, LeftOver::TriedAgain);
      EXPECT_EQ(done.left, std::vector<std::string>{});
      EXPECT_EQ(files.fileExists("C:\\Dest\\a.dcu") ? std::optional(files.contents("C:\\Dest\\a.dcu")) : std::nullopt,
                c.aAfter);
      if (c.copyThere && c.journal.find('!') == std::string::npos) {
        EXPECT_TRUE(files.isReadOnly("C:\\Dest\\a.dcu")) << "the journal's attribute";
        EXPECT_EQ(files.faults.calls("copyFile"), 0) << "back by name";
      }
      EXPECT_FALSE(files.folderExists(folder));
    }
}

// A reinstallation keeps every file it writes over: the copies go into
// subfolders of a hundred (finding a new name costs a look through the
// whole folder), which the run and a killed run's reader both clear.
TEST(RunBackup, ManyCopiesGoIntoSubfoldersOfAHundredAndAllComeBack) {
  for (const char* end : {"put back", "discarded", "killed"}) {
    SCOPED_TRACE(end);
    BackupMachine machine;
    auto& files = machine.fake.files;
    files.addFolder(kTemp);
    for (int i = 1; i <= 250; ++i) files.addFile("C:\\Dest\\f" + std::to_string(i) + ".pas", "earlier " + std::to_string(i));
    const auto before = machine.state();
    {
      RunBackup backup(files, kTemp, kOwner);
      for (int i = 1; i <= 250; ++i) {
        const std::string path = "C:\\Dest\\f" + std::to_string(i) + ".pas";
        i % 2 ? (void)backup.MoveAside(path) : backup.KeepFile(path);
        files.writeAll(path, "ours");
      }
      EXPECT_EQ(files.contents("C:\\TEMP\\HxSetupUndo\\0\\99"), "earlier 99");
      EXPECT_EQ(files.contents("C:\\TEMP\\HxSetupUndo\\1\\100"), "earlier 100");
      EXPECT_EQ(files.contents("C:\\TEMP\\HxSetupUndo\\2\\250"), "earlier 250");
      EXPECT_EQ(files.listFolder("C:\\TEMP\\HxSetupUndo").size(), 4u) << "the journal and three subfolders";
      if (std::string(end) == "put back") {
        EXPECT_EQ(backup.PutBack(), std::vector<std::string>{});
      }
      if (std::string(end) == "discarded") {
        const int looks = files.faults.calls("fileExists");
        backup.Discard();
        EXPECT_EQ(files.faults.calls("fileExists") - looks, 0) << "a copy deleted is not looked for";
      }
      if (std::string(end) == "killed") files.faults.end();
    }
    files.faults.revive();
    if (std::string(end) == "killed") {
      EXPECT_EQ(PutBackKilledRuns(files, kTemp, kOwner, LeftOver::TriedAgain).back.size(), 250u);
    }
    if (std::string(end) == "discarded") {
      EXPECT_EQ(files.contents("C:\\Dest\\f250.pas"), "ours");
      EXPECT_EQ(files.allPaths().size(), before.size()) << "no copy and no subfolder stays";
      continue;
    }
    EXPECT_EQ(machine.state(), before);
  }
}

// The run itself killed right after each of its steps: every file as it
// was, whichever way it was kept.
TEST(KilledRun, AMoveTheRunMadeIsPutBackWhereverItWasKilled) {
  for (int n = 1;; ++n) {
    SCOPED_TRACE("killed at call " + std::to_string(n));
    BackupMachine machine;
    auto& files = machine.fake.files;
    files.addFolder(kTemp);
    files.setReadOnly("C:\\Dest\\b.txt", true);
    const auto before = machine.state();
    files.faults.endOnCall("moveFile", n);
    {
      RunBackup backup(files, kTemp, kOwner);
      try {
        backup.MoveAside("C:\\Dest\\a.dcu");
        files.writeAll("C:\\Dest\\a.dcu", "ours");
        backup.MoveAside("C:\\Dest\\b.txt");
        backup.ReturnUnwritten("C:\\Dest\\b.txt");
        backup.MoveAside("C:\\Dest\\b.txt");
        files.writeAll("C:\\Dest\\b.txt", "ours");
      } catch (const std::exception&) {
      }
      files.faults.end();
    }
    const bool fired = files.faults.fired("moveFile") > 0;
    files.faults.revive();
    PutBackKilledRuns(files, kTemp, kOwner, LeftOver::KeptByHand);
    EXPECT_EQ(machine.state(), before);
    if (!fired) break;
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
              std::vector<std::string>{"C:\\Dest\\a.dcu (kept as C:\\TEMP\\HxSetupUndo\\0\\1)"});
    files.faults.clear();
    EXPECT_EQ(files.contents("C:\\Dest\\b.txt"), "earlier b");
    EXPECT_EQ(files.contents("C:\\TEMP\\HxSetupUndo\\0\\1"), "earlier a") << "the copy stays either way";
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
