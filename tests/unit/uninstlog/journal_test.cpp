// The journal the recording wrappers keep beside the log: what each records,
// and that taking it back gives the machine back.
#include <functional>

#include <gtest/gtest.h>

#include "fakes.h"
#include "uninstlog/change_journal.h"
#include "uninstlog/recording_file_system.h"
#include "uninstlog/recording_registry.h"

namespace hx::uninstlog {
namespace {

using platform::RegistryAccess;
using platform::RootKey;

constexpr const char* kLog = "C:\\Dest\\uninstall.log";

class JournalTest : public ::testing::Test {
 protected:
  JournalTest() {
    fake.files.addFolder("C:\\Dest");
    fake.files.addFile("C:\\Src\\a.bpl", "new");
    fake.files.addFile("C:\\Sys\\old.bpl", "old");
    fake.registry.openKey(RootKey::CurrentUser, "SOFTWARE\\Halvex", true);
    fake.registry.writeString(RootKey::CurrentUser, "SOFTWARE\\Halvex", "Path", "$(DELPHI)");
    log = std::make_unique<THXMakeUninstallLog>(fake.platform, "C:\\Dest", "MyLib", "2.0", false);
    // The machine as the journal must give it back; the log is the run's
    // own record and stays.
    filesBefore = machineFiles();
    keysBefore = fake.registry.dump();
  }
  std::vector<std::string> machineFiles() {
    auto paths = fake.files.allPaths();
    std::erase_if(paths, [](const std::string& p) { return p == kLog; });
    return paths;
  }
  std::size_t logSize() { return fake.files.contents(kLog).size(); }

  fakes::FakePlatform fake;
  std::unique_ptr<THXMakeUninstallLog> log;
  ChangeJournal journal;
  std::vector<std::string> filesBefore;
  std::vector<std::string> keysBefore;
};

TEST_F(JournalTest, TakingBackUndoesEveryRecordedChangeNewestFirst) {
  RecordingFileSystem files(fake.files, log.get(), &journal);
  RecordingRegistry recorded(*log, &journal);
  RegistryAccess registry(fake.registry, RootKey::CurrentUser);
  ASSERT_TRUE(files.CreateFolder("C:\\Dest\\Lib\\D7"));
  ASSERT_TRUE(files.HXCopyFile("C:\\Src\\a.bpl", "C:\\Dest\\Lib\\D7\\a.bpl", false));
  fake.files.addFile("C:\\Dest\\Lib\\D7\\b.dcu", "B");
  files.AddFile("C:\\Dest\\Lib\\D7\\b.dcu");
  ASSERT_TRUE(recorded.OpenKey(&registry, "SOFTWARE\\Halvex\\MyLib", true));
  recorded.WriteStringValue(&registry, true, "InstallDir", "C:\\Dest", "");
  ASSERT_TRUE(recorded.OpenKey(&registry, "\\SOFTWARE\\Halvex", false));
  recorded.WriteStringValue(&registry, false, "Path", "C:\\Lib;$(DELPHI)", "C:\\Lib;");
  recorded.WriteStringValue(&registry, true, "New", "x", "");
  ASSERT_NE(machineFiles(), filesBefore);
  ASSERT_NE(fake.registry.dump(), keysBefore);

  journal.TakeBack();
  EXPECT_EQ(machineFiles(), filesBefore);
  EXPECT_EQ(fake.registry.dump(), keysBefore);
  EXPECT_TRUE(journal.Empty());
}

TEST_F(JournalTest, AnOverwrittenValueGetsItsOldTextBack) {
  RecordingRegistry recorded(*log, &journal);
  RegistryAccess registry(fake.registry, RootKey::CurrentUser);
  ASSERT_TRUE(recorded.OpenKey(&registry, "SOFTWARE\\Halvex", false));
  recorded.WriteStringValue(&registry, true, "Path", "one", "");
  recorded.WriteStringValue(&registry, true, "Path", "two", "");
  journal.TakeBack();
  EXPECT_EQ(fake.registry.readString(RootKey::CurrentUser, "SOFTWARE\\Halvex", "Path"), "$(DELPHI)");
}

// The journal names only what the call changed: what was there before is
// not the caller's to take back.
TEST_F(JournalTest, WhatWasThereBeforeIsNotJournalled) {
  RecordingFileSystem files(fake.files, log.get(), &journal);
  RecordingRegistry recorded(*log, &journal);
  RegistryAccess registry(fake.registry, RootKey::CurrentUser);
  EXPECT_TRUE(files.CreateFolder("C:\\Dest"));
  EXPECT_TRUE(recorded.OpenKey(&registry, "SOFTWARE\\Halvex", true));
  EXPECT_TRUE(journal.Empty());
}

// A failed operation leaves neither an entry in the log nor a step in the
// journal; the journal then takes back only what succeeded.
TEST_F(JournalTest, AFailedOperationRecordsNothing) {
  struct Case {
    const char* what;
    bool inRegistry;    // the operation is the registry fake's, else the file system's
    const char* fault;  // the fake's operation that fails
    std::function<void(RecordingFileSystem&, RecordingRegistry&, RegistryAccess&)> call;
  };
  const Case cases[] = {
      {"a folder that cannot be made", false, "createFolder",
       [](auto& files, auto&, auto&) { EXPECT_FALSE(files.CreateFolder("C:\\Dest\\New\\Deeper")); }},
      {"a copy that fails", false, "copyFile",
       [](auto& files, auto&, auto&) { EXPECT_FALSE(files.HXCopyFile("C:\\Src\\a.bpl", "C:\\Dest\\a.bpl", false)); }},
      {"a key that cannot be created", true, "openKey",
       [](auto&, auto& recorded, auto& registry) {
         EXPECT_FALSE(recorded.OpenKey(&registry, "SOFTWARE\\Halvex\\New", true));
       }},
      {"a refused value", true, "writeString",
       [](auto&, auto& recorded, auto& registry) {
         ASSERT_TRUE(registry.openKey("SOFTWARE\\Halvex", false));
         EXPECT_ANY_THROW(recorded.WriteStringValue(&registry, true, "New", "x", ""));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::FakePlatform machine;
    machine.files.addFolder("C:\\Dest");
    machine.files.addFile("C:\\Src\\a.bpl", "A");
    machine.registry.openKey(RootKey::CurrentUser, "SOFTWARE\\Halvex", true);
    THXMakeUninstallLog writer(machine.platform, "C:\\Dest", "MyLib", "2.0", false);
    const std::string logBefore = machine.files.contents(kLog);
    const auto registryBefore = machine.registry.dump();
    ChangeJournal local;
    RecordingFileSystem files(machine.files, &writer, &local);
    RecordingRegistry recorded(writer, &local);
    RegistryAccess registry(machine.registry, RootKey::CurrentUser);
    (c.inRegistry ? machine.registry.faults : machine.files.faults).failAlways(c.fault);
    c.call(files, recorded, registry);
    EXPECT_EQ(machine.files.contents(kLog), logBefore);
    EXPECT_TRUE(local.Empty());
    EXPECT_EQ(machine.registry.dump(), registryBefore);
  }
}

// A change the log cannot take is taken back at once and never journalled:
// taking the journal back later must not touch it again.
TEST_F(JournalTest, AChangeTheLogRefusedIsNotJournalled) {
  RecordingFileSystem files(fake.files, log.get(), &journal);
  const auto before = logSize();
  fake.files.faults.failAlways("write", "uninstall.log");
  EXPECT_THROW(files.HXCopyFile("C:\\Src\\a.bpl", "C:\\Dest\\a.bpl", false), ELogWriteError);
  EXPECT_FALSE(fake.files.fileExists("C:\\Dest\\a.bpl"));
  EXPECT_EQ(logSize(), before);
  EXPECT_TRUE(journal.Empty());
}

// One step that cannot be taken back (a file in use) does not stop the
// others.
TEST_F(JournalTest, AStepThatCannotBeTakenBackLeavesTheOthersToBeTaken) {
  RecordingFileSystem files(fake.files, log.get(), &journal);
  ASSERT_TRUE(files.HXCopyFile("C:\\Src\\a.bpl", "C:\\Dest\\a.bpl", false));
  ASSERT_TRUE(files.HXCopyFile("C:\\Src\\a.bpl", "C:\\Dest\\b.bpl", false));
  fake.files.faults.failAlways("deleteFile", "b.bpl");
  journal.TakeBack();
  EXPECT_TRUE(fake.files.fileExists("C:\\Dest\\b.bpl"));
  EXPECT_FALSE(fake.files.fileExists("C:\\Dest\\a.bpl"));
}

}  // namespace
}  // namespace hx::uninstlog
