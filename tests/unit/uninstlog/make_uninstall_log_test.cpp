/*
 * Runs THXMakeUninstallLog on a fake platform and compares the log it leaves byte for byte.
 * Constructing a writer opens or creates uninstall.log, marks the header of an earlier log, and
 * appends its own header and, on request, a destination entry. Each WriteEntry or AddFile then
 * adds one tab-separated line. The writer holds the file until it is destroyed, and
 * DeleteOnDestroy decides then whether the log stays. The tests read the log through the fake's
 * contents(), which works even while a writer holds it.
 */
#include "uninstlog/uMakeUninstallLog.h"

#include <gmock/gmock.h>
#include <algorithm>
#include <gtest/gtest.h>

#include "fakes.h"
#include "util/text.h"
#include "platform/error.h"

namespace hx::uninstlog {
namespace {


constexpr const char* kLog = "C:\\Dest\\uninstall.log";
// An uninstaller that knows only the first kinds refuses a header that is not ';'.
constexpr const char* kHeader = "!\tMyLib\t2.0\t12.12.2026 21:23:07\r\n";

class WriterTest : public ::testing::Test {
 protected:
  // The writer does not make its folder; without this line each construction would throw, as
  // MissingFolderFailsTheConstruction shows.
  WriterTest() { fake.files.addFolder("C:\\Dest"); }
  std::unique_ptr<THXMakeUninstallLog> makeLog(bool logDestination = false) {
    return std::make_unique<THXMakeUninstallLog>(fake.platform, "C:\\Dest", "MyLib", "2.0", logDestination);
  }
  // What follows the header line.
  std::string entries() { return fake.files.contents(kLog).substr(std::string(kHeader).size()); }

  // A member of the fixture, so it outlives the writers that tests hold as locals and that still
  // use the platform in their destructors.
  fakes::FakePlatform fake;
};

TEST_F(WriterTest, NewLogStartsWithHeaderAndTheDestinationEntry) {
  auto log = makeLog(true);
  EXPECT_EQ(log->LogFileName(), kLog);
  EXPECT_EQ(fake.files.contents(kLog), std::string(kHeader) + "D\tC:\\Dest\r\n");
}

// The log's path must not get a second backslash, while the D entry repeats the folder exactly as
// the caller gave it.
TEST_F(WriterTest, FolderGivenWithTrailingBackslashIsRecordedAsGiven) {
  THXMakeUninstallLog log(fake.platform, "C:\\Dest\\", "MyLib", "2.0", true);
  EXPECT_EQ(log.LogFileName(), kLog);
  EXPECT_EQ(fake.files.contents(kLog), std::string(kHeader) + "D\tC:\\Dest\\\r\n");
}

TEST_F(WriterTest, EarlierLogIsKeptAndAppendedTo) {
  fake.files.addFile(kLog, "old content\r\n");
  auto log = makeLog();
  log->AddFile("C:\\Dest\\a.txt");
  EXPECT_EQ(fake.files.contents(kLog), std::string("old content\r\n") + kHeader + "F\tC:\\Dest\\a.txt\r\n");
}

// An older uninstaller must refuse the whole log before it undoes any of
// it: the earlier installation's header is marked in place, byte for byte
// the same length, and everything else stays.
TEST_F(WriterTest, AnEarlierLogGetsTheExtendedHeaderKindBeforeAnythingIsAppended) {
  struct Case {
    const char* behaviour;
    std::string earlier;
    std::string marked;
  };
  // Only the first byte of the log changes, from ';' to '!'. In the first row the second header,
  // Old 1.1, keeps its ';', since refusing the first line is enough to refuse the whole log.
  const Case cases[] = {
      {"a log of an older setup", ";\tOld\t1.0\td\r\nF\tC:\\Dest\\a.dll\r\n;\tOld\t1.1\te\r\n",
       "!\tOld\t1.0\td\r\nF\tC:\\Dest\\a.dll\r\n;\tOld\t1.1\te\r\n"},
      {"a log already marked", "!\tOld\t1.0\td\r\n", "!\tOld\t1.0\td\r\n"},
      {"no header to mark", "old content\r\n", "old content\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behaviour);
    fake.files.addFile(kLog, c.earlier);
    {
      // The inner block ends this writer, so the next case does not start with the log still held.
      auto log = makeLog();
      log->AddFile("C:\\Dest\\b.dll");
    }
    EXPECT_EQ(fake.files.contents(kLog), c.marked + kHeader + "F\tC:\\Dest\\b.dll\r\n");
  }
}

// F, S and B entries count as files, B with its first field, the place written to, and not with
// the backup. D and L entries do not count, even where a field looks like a path, nor does
// C:\Old.dll from the earlier log.
TEST_F(WriterTest, WrittenFilesAreTheFilesOfThisWriterInLogOrder) {
  fake.files.addFile(kLog, ";\tOld\t1.0\td\r\nF\tC:\\Old.dll\r\n");
  auto log = makeLog();
  log->WriteEntry('D', "C:\\Dest\\Lib");
  log->AddFile("C:\\Dest\\a.dll");
  log->WriteEntry('S', "C:\\WINDOWS\\system32\\a.bpl");
  log->WriteEntry('B', "C:\\IDE\\Lib\\a.dcu", "C:\\Dest\\Backup\\C_IDE_Lib_a.dcu");
  log->WriteEntry('L', "Software\\K", "V", "C:\\not a file");
  EXPECT_EQ(log->WrittenFiles(), (std::vector<std::string>{"C:\\Dest\\a.dll", "C:\\WINDOWS\\system32\\a.bpl",
                                                           "C:\\IDE\\Lib\\a.dcu"}));
}

// Four file entries name two files: a.dll appears three times, once in capitals. The test
// upper-cases and sorts what it was given, so it depends neither on which spelling is passed nor
// on the order of the visits.
TEST_F(WriterTest, EachWrittenFileIsVisitedOnceWhateverItsLetterCase) {
  auto log = makeLog();
  log->AddFile("C:\\Dest\\b.dll");
  log->AddFile("C:\\Dest\\a.dll");
  log->WriteEntry('S', "C:\\DEST\\A.DLL");
  log->AddFile("C:\\Dest\\a.dll");
  log->WriteEntry('D', "C:\\Dest\\Lib");
  std::vector<std::string> visited;
  log->ForEachWrittenFile([&](std::string_view file) { visited.push_back(text::upperAscii(file)); });
  std::sort(visited.begin(), visited.end());
  EXPECT_EQ(visited, (std::vector<std::string>{"C:\\DEST\\A.DLL", "C:\\DEST\\B.DLL"}));
}

TEST_F(WriterTest, LogIsHeldExclusivelyWhileTheWriterLives) {
  auto log = makeLog();
  // Even a reader that would share everything is turned away; destroying the writer is what
  // releases the log.
  EXPECT_THROW(fake.files.open(kLog, platform::OpenMode::Read, platform::Share::DenyNone), PlatformError);
  log.reset();
  EXPECT_NO_THROW(fake.files.open(kLog, platform::OpenMode::Read, platform::Share::DenyNone));
}

TEST_F(WriterTest, MissingFolderFailsTheConstruction) {
  EXPECT_THROW(THXMakeUninstallLog(fake.platform, "C:\\Nowhere", "MyLib", "2.0", false), PlatformError);
}

// The log is read while the writer still lives, so an entry may not wait in a buffer for the
// destructor: a run that dies must leave a record of what it did.
TEST_F(WriterTest, EachEntryIsOnDiskWhenTheCallReturns) {
  auto log = makeLog();
  log->AddFile("C:\\Dest\\a.txt");
  EXPECT_EQ(entries(), "F\tC:\\Dest\\a.txt\r\n");
  log->WriteEntry('F', "C:\\Dest\\b.txt");
  EXPECT_EQ(entries(), "F\tC:\\Dest\\a.txt\r\nF\tC:\\Dest\\b.txt\r\n");
}

TEST_F(WriterTest, LineSyntaxLeavesOutEmptyTrailingFields) {
  struct Row {
    const char* what;
    char kind;
    std::string f1, f2, f3, line;
  };
  // Empty fields are dropped only from the end. U with K, an empty name and "old" keeps both tabs,
  // or "old" would move into the name's place; field 1 keeps its tab even when empty.
  const Row rows[] = {
      {"field 1 only", 'F', "C:\\x", "", "", "F\tC:\\x\r\n"},
      {"empty field 1 keeps its separator", 'F', "", "", "", "F\t\r\n"},
      {"two fields", 'H', "C:\\h2reg.exe", "C:\\c.ini", "", "H\tC:\\h2reg.exe\tC:\\c.ini\r\n"},
      {"three fields", 'U', "K", "V", "old", "U\tK\tV\told\r\n"},
      {"empty value name keeps its place", 'U', "K", "", "old", "U\tK\t\told\r\n"},
  };
  for (const auto& row : rows) {
    fakes::FakePlatform local;
    local.files.addFolder("C:\\Dest");
    THXMakeUninstallLog log(local.platform, "C:\\Dest", "MyLib", "2.0", false);
    log.WriteEntry(row.kind, row.f1, row.f2, row.f3);
    EXPECT_EQ(local.files.contents(kLog), kHeader + row.line) << row.what;
  }
}

TEST_F(WriterTest, WriteFailurePropagatesAndKeepsEarlierEntries) {
  auto log = makeLog();
  log->AddFile("C:\\one");
  // Armed after the first entry, so the header and C:\one are already written and must survive the
  // failed write.
  fake.files.faults.failAlways("write", "uninstall.log");
  EXPECT_THROW(log->AddFile("C:\\two"), ELogWriteError);
  EXPECT_EQ(entries(), "F\tC:\\one\r\n");
}

TEST_F(WriterTest, DestroyingKeepsTheLogUnlessAskedToDeleteIt) {
  // Creates a writer and destroys it at once; the second writer below then appends to the log that
  // stayed.
  makeLog().reset();
  EXPECT_TRUE(fake.files.fileExists(kLog));
  auto log = makeLog();
  log->DeleteOnDestroy = true;
  log.reset();
  EXPECT_FALSE(fake.files.fileExists(kLog));
}

TEST_F(WriterTest, AnUndeletableLogIsGivenUpAfterBoundedRetries) {
  auto log = makeLog();
  log->DeleteOnDestroy = true;
  fake.files.faults.failAlways("deleteFile", "uninstall.log");
  log.reset();
  EXPECT_TRUE(fake.files.fileExists(kLog));
  // The destructor has to return even if the file never goes: after 50 attempts it gives up
  // without an error. 1000 ms of sleep over 50 attempts is 20 ms for each.
  EXPECT_EQ(fake.files.faults.calls("deleteFile"), 50);
  EXPECT_EQ(fake.system.sleptMs, 1000u);
}

}  // namespace
}  // namespace hx::uninstlog
