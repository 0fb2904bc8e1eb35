/*
 * Checks the wrappers that change files, the registry or the help system and record it in the
 * uninstall log. Each test prepares a fake machine, starts a log writer, runs a wrapper over both
 * and compares the machine with the raw log text. For files and registry the change comes first
 * and its line second, so a failed change leaves no line, and a change whose line cannot be
 * written is undone. Faults are set only once the writer exists, since its constructor writes the
 * header through the same fake files.
 */
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes.h"
#include "platform/error.h"
#include "uninstlog/recording_file_system.h"
#include "uninstlog/recording_registry.h"
#include "uninstlog/recording_shell.h"
#include "uninstlog/run_backup.h"
#include "util/text.h"

namespace hx::uninstlog {
namespace {

using platform::RegistryAccess;
using platform::RootKey;
using ::testing::ElementsAre;

constexpr const char* kLog = "C:\\Dest\\uninstall.log";
// entries() cuts off exactly this many characters, so the text has to match the writer's header to
// the byte. Another product, version or time in the setup would shift what the tests compare.
constexpr const char* kHeader = "!\tMyLib\t2.0\t12.12.2026 21:23:07\r\n";

class RecordingTest : public ::testing::Test {
 protected:
  RecordingTest() { fake.files.addFolder("C:\\Dest"); }
  std::unique_ptr<THXMakeUninstallLog> makeLog() {
    // The last argument keeps the destination entry out, so entries() holds nothing but what the
    // wrapper under test has written.
    return std::make_unique<THXMakeUninstallLog>(fake.platform, "C:\\Dest", "MyLib", "2.0", false);
  }
  // The returned function captures this and appends to trace, so it must not outlive the fixture.
  TraceLine traceLine() {
    return [this](const std::string& t) { trace.push_back(t); };
  }
  // What follows the header line.
  std::string entries() { return fake.files.contents(kLog).substr(std::string(kHeader).size()); }

  fakes::FakePlatform fake;
  std::vector<std::string> trace;
};


// The result is in the order in which folders have to be made, parents before children. Prefixes
// end in a backslash, while the full path stays as the caller wrote it: with C:\A present,
// C:\A\B\C gives "C:\A\B\" and "C:\A\B\C".
TEST_F(RecordingTest, MissingFoldersListsEachAbsentPrefixShortestFirst) {
  struct Row {
    const char* path;
    std::vector<std::string> existing;
    std::vector<std::string> missing;
  };
  const Row rows[] = {
      {"C:\\A\\B\\C", {}, {"C:\\A\\", "C:\\A\\B\\", "C:\\A\\B\\C"}},
      {"C:\\A\\B\\C", {"C:\\A"}, {"C:\\A\\B\\", "C:\\A\\B\\C"}},
      {"C:\\A\\B\\", {}, {"C:\\A\\", "C:\\A\\B\\"}},
      {"C:\\A", {"C:\\A"}, {}},
  };
  for (const auto& row : rows) {
    // A machine of its own for each row, so that the folders of one row do not count as existing
    // in the next.
    fakes::FakePlatform local;
    local.files.addFolder("C:\\Dest");
    for (const auto& folder : row.existing) local.files.addFolder(folder);
    THXMakeUninstallLog log(local.platform, "C:\\Dest", "MyLib", "2.0", false);
    EXPECT_EQ(RecordingFileSystem(local.files, &log).MissingFolders(row.path), row.missing) << row.path;
  }
}

TEST_F(RecordingTest, CreateFolderRecordsEachFolderItCreated) {
  fake.files.addFolder("C:\\A");
  auto log = makeLog();
  EXPECT_TRUE(RecordingFileSystem(fake.files, log.get()).CreateFolder("C:\\A\\B\\C"));
  EXPECT_TRUE(fake.files.folderExists("C:\\A\\B\\C"));
  EXPECT_EQ(entries(), "D\tC:\\A\\B\\\r\nD\tC:\\A\\B\\C\r\n");
}

// A folder that is already there counts as success, but it gets no line: the uninstaller would
// otherwise take it for one that setup had made.
TEST_F(RecordingTest, CreateFolderOnAnExistingFolderRecordsNothing) {
  auto log = makeLog();
  EXPECT_TRUE(RecordingFileSystem(fake.files, log.get()).CreateFolder("C:\\Dest"));
  EXPECT_EQ(entries(), "");
}

TEST_F(RecordingTest, CreateFolderThatFailsRecordsNothing) {
  auto log = makeLog();
  fake.files.faults.failAlways("createFolder");
  EXPECT_FALSE(RecordingFileSystem(fake.files, log.get()).CreateFolder("C:\\A\\B"));
  EXPECT_FALSE(RecordingFileSystem(fake.files, log.get()).CreateFolder("Q:\\A"));
  EXPECT_EQ(entries(), "");
}

// Makes the parents of a path and then fails, as a full disk or a refused
// deeper folder does.
class PartlyCreatingFiles : public fakes::FakeFileSystem {
 public:
  // For C:\Dest\A\B\C this makes C:\Dest\A\B and then reports failure, which leaves the caller
  // with some of the missing folders made and the last one not.
  bool createFolderPath(const std::string& path) override {
    FakeFileSystem::createFolderPath(text::folderPart(path));
    return false;
  }
};

TEST(CreateFolder, RecordsTheFoldersItMadeBeforeADeeperOneFailed) {
  PartlyCreatingFiles files;
  fakes::FakeRegistry registry;
  fakes::FakeShell shell;
  fakes::FakeMessageBoxes boxes;
  fakes::FakeSystem system;
  // Put together by hand because FakePlatform brings its own plain file system, and the writer and
  // the wrapper must both work on this overriding one.
  platform::Platform p{files, registry, shell, boxes, system};
  // The qualified call goes past the override, which would make just the parent of C:\Dest and
  // leave the writer without its folder.
  files.FakeFileSystem::createFolderPath("C:\\Dest");
  THXMakeUninstallLog log(p, "C:\\Dest", "MyLib", "2.0", false);
  // The call reports failure and still writes two lines: A and A\B were made and would be left
  // behind without them, while C was never made and gets none.
  EXPECT_FALSE(RecordingFileSystem(files, &log).CreateFolder("C:\\Dest\\A\\B\\C"));
  EXPECT_EQ(files.contents(kLog).substr(std::string(kHeader).size()), "D\tC:\\Dest\\A\\\r\nD\tC:\\Dest\\A\\B\\\r\n");
}

// The digit stands for the root: 1 for the local machine, 2 for the current user, 3 for the
// classes. The log takes the key name as passed, with its leading backslash, although the open
// registry reports its path without one.
TEST_F(RecordingTest, OpenKeyRecordsAKeyItCreatedWithTheKindOfItsRoot) {
  struct Row {
    RootKey root;
    std::string line;
  };
  const Row rows[] = {
      {RootKey::ClassesRoot, "3\t\\.mlb\r\n"},
      {RootKey::CurrentUser, "2\t\\.mlb\r\n"},
      {RootKey::LocalMachine, "1\t\\.mlb\r\n"},
  };
  for (const auto& row : rows) {
    fakes::FakePlatform local;
    local.files.addFolder("C:\\Dest");
    THXMakeUninstallLog log(local.platform, "C:\\Dest", "MyLib", "2.0", false);
    RecordingRegistry recorded(log);
    RegistryAccess registry(local.registry, row.root);
    EXPECT_TRUE(recorded.OpenKey(&registry, "\\.mlb", true));
    EXPECT_EQ(registry.currentPath(), ".mlb");
    EXPECT_EQ(local.files.contents(kLog), kHeader + row.line);
  }
}

// Creating the key also creates SOFTWARE\Halvex above it, but the log names just the key that was
// asked for.
TEST_F(RecordingTest, OpenKeyRecordsOnlyTheNamedKeyNotItsParents) {
  auto log = makeLog();
  RecordingRegistry recorded(*log);
  RegistryAccess registry(fake.registry, RootKey::CurrentUser);
  EXPECT_TRUE(recorded.OpenKey(&registry, "SOFTWARE\\Halvex\\MyLib", true));
  EXPECT_TRUE(fake.registry.keyExists(RootKey::CurrentUser, "SOFTWARE\\Halvex"));
  EXPECT_EQ(entries(), "2\tSOFTWARE\\Halvex\\MyLib\r\n");
}

TEST_F(RecordingTest, OpenKeyOnAnExistingKeyRecordsNothing) {
  fake.registry.openKey(RootKey::CurrentUser, "Software\\X", true);
  auto log = makeLog();
  RecordingRegistry recorded(*log);
  RegistryAccess registry(fake.registry, RootKey::CurrentUser);
  EXPECT_TRUE(recorded.OpenKey(&registry, "\\Software\\X", false));
  EXPECT_EQ(entries(), "");
}

// CurrentKey takes the name as passed, leading backslash included, even when the open fails. A
// caller can therefore not tell from it that a key is open; the return value says that.
TEST_F(RecordingTest, OpenKeyOnAMissingKeyWithoutCreateFailsButKeepsTheKeyName) {
  auto log = makeLog();
  RecordingRegistry recorded(*log);
  RegistryAccess registry(fake.registry, RootKey::CurrentUser);
  EXPECT_FALSE(recorded.OpenKey(&registry, "\\Software\\Missing", false));
  EXPECT_EQ(recorded.CurrentKey(), "\\Software\\Missing");
  EXPECT_EQ(entries(), "");
}

// The registry resolves "Child" below the key that is open, while the log gets the name as it was
// passed. A caller that wants the full path in the log has to pass the full path.
TEST_F(RecordingTest, OpenKeyResolvesRelativeNamesAgainstTheOpenKey) {
  fake.registry.openKey(RootKey::CurrentUser, "Software\\X", true);
  auto log = makeLog();
  RecordingRegistry recorded(*log);
  RegistryAccess registry(fake.registry, RootKey::CurrentUser);
  ASSERT_TRUE(registry.openKey("\\Software\\X", false));
  EXPECT_TRUE(recorded.OpenKey(&registry, "Child", true));
  EXPECT_TRUE(fake.registry.keyExists(RootKey::CurrentUser, "Software\\X\\Child"));
  EXPECT_EQ(entries(), "2\tChild\r\n");
}

TEST_F(RecordingTest, RegistryFaultsRaiseTheirMessages) {
  auto log = makeLog();
  RecordingRegistry recorded(*log);
  // The log has kinds for three roots only, so Users stands here for a root that cannot be
  // recorded. The number in the message is the root's handle as a signed 32-bit value: 0x80000003
  // less 2^32 is -2147483645.
  RegistryAccess users(fake.registry, RootKey::Users);
  const auto message = [](auto&& call) {
    try {
      call();
    } catch (const Error& e) {
      return e.message();
    }
    // A call that does not throw yields this text, so it shows up as a failed comparison instead
    // of passing unnoticed.
    return std::string("no error");
  };
  EXPECT_EQ(message([&] { recorded.OpenKey(nullptr, "K", true); }), "Registry is nil");
  EXPECT_EQ(message([&] { recorded.WriteStringValue(nullptr, true, "N", "V", ""); }), "Registry is nil");
  EXPECT_EQ(message([&] { recorded.OpenKey(&users, "K", true); }), "Invalid registry RootKey: -2147483645");
  EXPECT_EQ(message([&] { recorded.WriteStringValue(&users, false, "N", "V", "V"); }),
            "Invalid registry RootKey: -2147483645");
  EXPECT_FALSE(fake.registry.valueExists(RootKey::Users, "K", "N")) << "nothing written before the check";
  EXPECT_EQ(entries(), "");
}

TEST_F(RecordingTest, WriteStringValueRecordsTheKindOfRootAndMode) {
  struct Row {
    RootKey root;
    bool keepOldText;
    std::string line;
  };
  // The letter names the root and its case the mode. Upper case carries the old text, to be put
  // back; lower case carries the fragment that setup added, to be taken out again.
  const Row rows[] = {
      {RootKey::ClassesRoot, true, "C\tK\tN\told\r\n"},   {RootKey::CurrentUser, true, "U\tK\tN\told\r\n"},
      {RootKey::LocalMachine, true, "L\tK\tN\told\r\n"},  {RootKey::ClassesRoot, false, "c\tK\tN\tC:\\Lib;\r\n"},
      {RootKey::CurrentUser, false, "u\tK\tN\tC:\\Lib;\r\n"}, {RootKey::LocalMachine, false, "l\tK\tN\tC:\\Lib;\r\n"},
  };
  for (const auto& row : rows) {
    fakes::FakePlatform local;
    local.files.addFolder("C:\\Dest");
    // Made directly on the fake, not through the wrapper, so the key and its value count as there
    // before and the log gets the value's line alone.
    local.registry.openKey(row.root, "K", true);
    local.registry.writeString(row.root, "K", "N", "old");
    THXMakeUninstallLog log(local.platform, "C:\\Dest", "MyLib", "2.0", false);
    RecordingRegistry recorded(log);
    RegistryAccess registry(local.registry, row.root);
    ASSERT_TRUE(recorded.OpenKey(&registry, "K", false));
    // Both modes write the same new text; they differ in what is logged. When the old text is
    // kept, the last argument goes unused and "old" is read from the registry before it is
    // overwritten. Otherwise that argument, "C:\Lib;", is logged as the fragment.
    recorded.WriteStringValue(&registry, row.keepOldText, "N", "C:\\Lib;old", "C:\\Lib;");
    EXPECT_EQ(local.registry.readString(row.root, "K", "N"), "C:\\Lib;old");
    EXPECT_EQ(local.files.contents(kLog), kHeader + row.line);
  }
}

// Each line holds what its own write replaced, so the lines form a chain. Followed from the newest
// back, InstallDir goes from C:\Two to C:\One and then to no value at all. An empty name is the
// key's default value; its first line has three TABs in a row, around the empty name and the empty
// old text, before the mark.
TEST_F(RecordingTest, WriteStringValueInRestoreModeKeepsWhatEachWriteReplaced) {
  auto log = makeLog();
  RecordingRegistry recorded(*log);
  RegistryAccess registry(fake.registry, RootKey::CurrentUser);
  ASSERT_TRUE(recorded.OpenKey(&registry, "SOFTWARE\\Halvex\\MyLib", true));
  recorded.WriteStringValue(&registry, true, "InstallDir", "C:\\One", "");
  recorded.WriteStringValue(&registry, true, "InstallDir", "C:\\Two", "");
  recorded.WriteStringValue(&registry, true, "", "Default text", "");
  recorded.WriteStringValue(&registry, true, "", "Second default", "");
  EXPECT_EQ(entries(),
            "2\tSOFTWARE\\Halvex\\MyLib\r\n"
            "U\tSOFTWARE\\Halvex\\MyLib\tInstallDir\t\tmissing\r\n"
            "U\tSOFTWARE\\Halvex\\MyLib\tInstallDir\tC:\\One\r\n"
            "U\tSOFTWARE\\Halvex\\MyLib\t\t\tmissing\r\n"
            "U\tSOFTWARE\\Halvex\\MyLib\t\tDefault text\r\n");
}

// Only a value that did not exist gets the mark, whether its old text or
// the text setup added is recorded; an empty one that existed is recorded
// as before.
TEST_F(RecordingTest, WriteStringValueMarksOnlyAValueThatDidNotExist) {
  auto log = makeLog();
  RecordingRegistry recorded(*log);
  RegistryAccess registry(fake.registry, RootKey::CurrentUser);
  ASSERT_TRUE(recorded.OpenKey(&registry, "K", true));
  // Written past the wrapper, so this value exists, with empty text, without having a line of its
  // own.
  registry.writeString("Empty", "");
  recorded.WriteStringValue(&registry, true, "Empty", "x", "");
  recorded.WriteStringValue(&registry, true, "New", "x", "");
  recorded.WriteStringValue(&registry, false, "NewList", "C:\\Lib;", "C:\\Lib;");
  // Empty and New both have an empty old text, and the mark alone tells them apart. Without it the
  // uninstaller could not know whether to write an empty value back or to delete the value.
  EXPECT_EQ(entries(),
            "2\tK\r\n"
            "U\tK\tEmpty\r\n"
            "U\tK\tNew\t\tmissing\r\n"
            "u\tK\tNewList\tC:\\Lib;\tmissing\r\n");
}

TEST_F(RecordingTest, RefusedRegistryWritePropagatesAndRecordsNothing) {
  auto log = makeLog();
  RecordingRegistry recorded(*log);
  RegistryAccess registry(fake.registry, RootKey::LocalMachine);
  ASSERT_TRUE(recorded.OpenKey(&registry, "K", true));
  // Set after OpenKey, so the line for the created key is there and must remain; it is the value
  // that gets none.
  fake.registry.faults.failAlways("writeString");
  EXPECT_THROW(recorded.WriteStringValue(&registry, true, "N", "V", ""), PlatformError);
  EXPECT_EQ(entries(), "1\tK\r\n");
}

// Quotes in the command file's name are doubled, as the name sits in quotes on the command line:
// my "lib".ini becomes my ""lib"".ini. The log has no such quoting and must keep the plain path,
// or the uninstaller would look for a file of another name.
TEST_F(RecordingTest, RegisterHelpFilesStartsTheToolHiddenAndRecordsIt) {
  fake.files.addFile("C:\\IDE\\Help\\H2Reg.exe");
  fake.files.addFile("C:\\Dest\\Help\\my \"lib\".ini");
  auto log = makeLog();
  RecordingShell(fake.platform, *log, traceLine()).RegisterHelpFiles("C:\\IDE\\Help\\H2Reg.exe", "C:\\Dest\\Help\\my \"lib\".ini");
  ASSERT_EQ(fake.shell.calls.size(), 1u);
  const auto& call = fake.shell.calls[0];
  EXPECT_EQ(call.file, "C:\\IDE\\Help\\H2Reg.exe");
  EXPECT_EQ(call.parameters, "-r -q cmdfile=\"C:\\Dest\\Help\\my \"\"lib\"\".ini\"");
  EXPECT_EQ(call.folder, "");
  EXPECT_EQ(call.show, platform::ShowWindow::Hidden);
  EXPECT_EQ(call.owner, 0u);
  EXPECT_THAT(trace, ElementsAre("RegisterHelpFiles: line = C:\\IDE\\Help\\H2Reg.exe\r\n"
                                 "params =  -r -q cmdfile=\"C:\\Dest\\Help\\my \"\"lib\"\".ini\""));
  EXPECT_EQ(entries(), "H\tC:\\IDE\\Help\\H2Reg.exe\tC:\\Dest\\Help\\my \"lib\".ini\r\n");
}

TEST_F(RecordingTest, RegisterHelpFilesDoesNothingWhenToolOrCommandFileIsMissing) {
  fake.files.addFile("C:\\IDE\\H2Reg.exe");
  fake.files.addFile("C:\\Dest\\c.ini");
  auto log = makeLog();
  RecordingShell(fake.platform, *log, traceLine()).RegisterHelpFiles("C:\\IDE\\Missing.exe", "C:\\Dest\\c.ini");
  RecordingShell(fake.platform, *log, traceLine()).RegisterHelpFiles("C:\\IDE\\H2Reg.exe", "C:\\Dest\\missing.ini");
  // C:\IDE exists but is a folder, so a check that the path merely exists would not do here.
  RecordingShell(fake.platform, *log, traceLine()).RegisterHelpFiles("C:\\IDE", "C:\\Dest\\c.ini");
  EXPECT_TRUE(fake.shell.calls.empty());
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(entries(), "");
}

// A log that cannot be written is no reason to fail here: the error stays inside the call and the
// tool is started all the same. The file and registry wrappers differ, as they undo the change and
// throw.
TEST_F(RecordingTest, RegisterHelpFilesNeverRaises) {
  fake.files.addFile("C:\\IDE\\H2Reg.exe");
  fake.files.addFile("C:\\Dest\\c.ini");
  auto log = makeLog();
  fake.files.faults.failAlways("write", "uninstall.log");
  EXPECT_NO_THROW(RecordingShell(fake.platform, *log, traceLine()).RegisterHelpFiles("C:\\IDE\\H2Reg.exe", "C:\\Dest\\c.ini"));
  EXPECT_EQ(fake.shell.calls.size(), 1u);
}

// The last argument refuses to overwrite: the third call returns false because old.bpl exists, and
// the fourth because the source is missing. Neither leaves a line. A replaced file gets the same F
// line as a new one.
TEST_F(RecordingTest, HXCopyFileRecordsEachSuccessfulCopy) {
  fake.files.addFile("C:\\Src\\a.bpl", "A");
  fake.files.addFile("C:\\Sys\\old.bpl", "old");
  auto log = makeLog();
  EXPECT_TRUE(RecordingFileSystem(fake.files, log.get()).HXCopyFile("C:\\Src\\a.bpl", "C:\\Sys\\a.bpl", false));
  EXPECT_TRUE(RecordingFileSystem(fake.files, log.get()).HXCopyFile("C:\\Src\\a.bpl", "C:\\Sys\\old.bpl", false));
  EXPECT_FALSE(RecordingFileSystem(fake.files, log.get()).HXCopyFile("C:\\Src\\a.bpl", "C:\\Sys\\old.bpl", true));
  EXPECT_FALSE(RecordingFileSystem(fake.files, log.get()).HXCopyFile("C:\\Src\\missing", "C:\\Sys\\b.bpl", false));
  EXPECT_EQ(fake.files.contents("C:\\Sys\\old.bpl"), "A");
  EXPECT_EQ(entries(), "F\tC:\\Sys\\a.bpl\r\nF\tC:\\Sys\\old.bpl\r\n");
}

// The log is needed only once a copy has succeeded. That is why the missing log is reported with
// the new file already in place, and why a copy that fails returns false without any error about
// the log.
TEST_F(RecordingTest, HXCopyFileWithoutALogRaisesAfterCopying) {
  fake.files.addFile("C:\\Src\\a.bpl", "A");
  fake.files.addFolder("C:\\Sys");
  try {
    RecordingFileSystem(fake.files, nullptr).HXCopyFile("C:\\Src\\a.bpl", "C:\\Sys\\a.bpl", false);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.message(), "Log file does not exist - HXCopyFile");
  }
  EXPECT_EQ(fake.files.contents("C:\\Sys\\a.bpl"), "A");
  EXPECT_FALSE(RecordingFileSystem(fake.files, nullptr).HXCopyFile("C:\\Src\\missing", "C:\\Sys\\b.bpl", false));
}

TEST_F(RecordingTest, HXCopyFileReplacesAReadOnlyTarget) {
  fake.files.addFile("C:\\Src\\a.bpl", "new");
  fake.files.addFile("C:\\Sys\\a.bpl", "old");
  // Windows refuses to copy over a read-only file, so the wrapper has to lift the attribute first,
  // and must set it again if the copy then fails.
  fake.files.setReadOnly("C:\\Sys\\a.bpl", true);
  auto log = makeLog();
  EXPECT_TRUE(RecordingFileSystem(fake.files, log.get()).HXCopyFile("C:\\Src\\a.bpl", "C:\\Sys\\a.bpl", false));
  EXPECT_EQ(fake.files.contents("C:\\Sys\\a.bpl"), "new");
  EXPECT_EQ(entries(), "F\tC:\\Sys\\a.bpl\r\n");
  // A copy that fails anyway leaves the file as it was, attribute and all.
  fake.files.setReadOnly("C:\\Sys\\a.bpl", true);
  fake.files.faults.failAlways("copyFile");
  EXPECT_FALSE(RecordingFileSystem(fake.files, log.get()).HXCopyFile("C:\\Src\\a.bpl", "C:\\Sys\\a.bpl", false));
  EXPECT_TRUE(fake.files.isReadOnly("C:\\Sys\\a.bpl"));
}

// With a run backup the file in the way goes aside by name before the copy;
// a copy that fails then must not leave the name empty for a caller that
// goes on without it.
TEST_F(RecordingTest, HXCopyFileThatFailsOverAMovedFileLeavesTheFileAsItWas) {
  fake.files.addFile("C:\\Src\\a.bpl", "new");
  fake.files.addFile("C:\\Sys\\a.bpl", "old");
  fake.files.setReadOnly("C:\\Sys\\a.bpl", true);
  auto log = makeLog();
  RunBackup backup(fake.files, "C:\\Dest", kLog);
  fake.files.faults.failOnCall("copyFile", 1);
  EXPECT_FALSE(RecordingFileSystem(fake.files, log.get(), nullptr, &backup)
                   .HXCopyFile("C:\\Src\\a.bpl", "C:\\Sys\\a.bpl", false));
  // Proves that the false above came from the planned fault and not from some other refusal.
  EXPECT_EQ(fake.files.faults.fired("copyFile"), 1);
  // Without a move the checks below would hold trivially, as the old file would never have left
  // its place.
  EXPECT_GT(fake.files.faults.calls("moveFile"), 0) << "moved aside first";
  EXPECT_EQ(fake.files.contents("C:\\Sys\\a.bpl"), "old");
  EXPECT_TRUE(fake.files.isReadOnly("C:\\Sys\\a.bpl"));
  // Discarding must leave the file that was put back alone and remove just the backup's own
  // folder.
  backup.Discard();  // the run completes without the copy
  EXPECT_EQ(fake.files.contents("C:\\Sys\\a.bpl"), "old");
  EXPECT_FALSE(fake.files.folderExists("C:\\Dest\\HxSetupUndo"));
}

// A change whose line cannot be written (a full disk) could never be found
// by the uninstaller: it is taken back, and the failure names the log.
TEST_F(RecordingTest, AChangeTheLogCannotRecordIsTakenBack) {
  struct Case {
    const char* what;
    std::function<void(fakes::FakePlatform&, THXMakeUninstallLog&, RegistryAccess&)> change;
  };
  const Case cases[] = {
      {"folders",
       [](auto& machine, auto& log, auto&) {
         // Two folders are missing here, Lib and the one below it, and both have to be gone
         // afterwards.
         RecordingFileSystem(machine.files, &log).CreateFolder("C:\\Dest\\Lib\\Delphi 7");
       }},
      {"a copied file",
       [](auto& machine, auto& log, auto&) {
         RecordingFileSystem(machine.files, &log).HXCopyFile("C:\\Src\\a.bpl", "C:\\Dest\\a.bpl", false);
       }},
      {"a created key",
       [](auto&, auto& log, auto& registry) {
         RecordingRegistry(log).OpenKey(&registry, "SOFTWARE\\Halvex\\New", true);
       }},
      {"a new value",
       [](auto&, auto& log, auto& registry) {
         // The key is opened on the registry itself, not through the wrapper: a key line would
         // already fail on the log, and the value would never be reached.
         registry.openKey("SOFTWARE\\Halvex", false);
         RecordingRegistry(log).WriteStringValue(&registry, true, "New", "x", "");
       }},
      {"a changed value",
       [](auto&, auto& log, auto& registry) {
         registry.openKey("SOFTWARE\\Halvex", false);
         // In this mode the line would carry just the fragment "C:\Lib;". Taking the write back
         // needs the whole former text, "$(DELPHI)", so the wrapper has to hold on to it whatever
         // it logs.
         RecordingRegistry(log).WriteStringValue(&registry, false, "Path", "C:\\Lib;$(DELPHI)", "C:\\Lib;");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::FakePlatform machine;
    machine.files.addFolder("C:\\Dest");
    machine.files.addFile("C:\\Src\\a.bpl", "A");
    machine.registry.openKey(RootKey::CurrentUser, "SOFTWARE\\Halvex", true);
    machine.registry.writeString(RootKey::CurrentUser, "SOFTWARE\\Halvex", "Path", "$(DELPHI)");
    THXMakeUninstallLog log(machine.platform, "C:\\Dest", "MyLib", "2.0", false);
    // Taken after the writer is made, so that the log file itself is in both lists.
    const auto files = machine.files.allPaths();
    const auto keys = machine.registry.dump();
    // The name limits the fault to the log, so the changes themselves still succeed and there is
    // something to take back.
    machine.files.faults.failAlways("write", "uninstall.log");
    RegistryAccess registry(machine.registry, RootKey::CurrentUser);
    try {
      c.change(machine, log, registry);
      FAIL() << "no error";
    } catch (const ELogWriteError& e) {
      EXPECT_EQ(std::string(e.what()), "Stream write error: C:\\Dest\\uninstall.log");
    }
    EXPECT_EQ(machine.files.allPaths(), files);
    // The dump covers values as well as keys: New has to be gone, not left empty, and Path has to
    // read "$(DELPHI)" again.
    EXPECT_EQ(machine.registry.dump(), keys);
  }
}

}  // namespace
}  // namespace hx::uninstlog
