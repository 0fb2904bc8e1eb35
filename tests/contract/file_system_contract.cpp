// The file system's behaviour that the system relies on, run against every
// implementation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <system_error>

#include "platform/error.h"
#include "subjects.h"
#include "util/text.h"

namespace hx::contract {
namespace {

using platform::OpenMode;
using platform::Share;

class FileSystemContract : public ::testing::TestWithParam<FileSystemSubject> {
 protected:
  void SetUp() override {
    fs = &GetParam().fs();
    dir = GetParam().scratch();
  }
  platform::FileSystem* fs = nullptr;
  std::string dir;
};

TEST_P(FileSystemContract, CreatesFoldersWithParentsAndTellsFilesFromFolders) {
  const std::string deep = dir + "A\\B\\C";
  EXPECT_FALSE(fs->folderExists(dir + "A"));
  EXPECT_TRUE(fs->createFolderPath(deep));
  EXPECT_TRUE(fs->folderExists(dir + "A\\B"));
  EXPECT_TRUE(fs->folderExists(deep + "\\"));  // a trailing backslash names the same folder
  EXPECT_FALSE(fs->fileExists(deep));          // a folder is not a file
  fs->writeAll(deep + "\\f.txt", "x");
  EXPECT_TRUE(fs->fileExists(deep + "\\f.txt"));
  EXPECT_FALSE(fs->folderExists(deep + "\\f.txt"));
  EXPECT_FALSE(fs->createFolderPath(deep + "\\f.txt\\below"));  // a file is in the way
}

// Made in one step, or not at all: whatever bears the name already, in any
// letter case, makes the creation fail.
TEST_P(FileSystemContract, CreatesANewFolderOnlyWhereNothingIsYet) {
  EXPECT_TRUE(fs->createNewFolder(dir + "New"));
  EXPECT_TRUE(fs->folderExists(dir + "New"));
  EXPECT_FALSE(fs->createNewFolder(dir + "New"));
  EXPECT_FALSE(fs->createNewFolder(dir + "NEW\\"));
  fs->writeAll(dir + "Taken", "x");
  EXPECT_FALSE(fs->createNewFolder(dir + "Taken"));
  EXPECT_EQ(fs->readAll(dir + "Taken"), "x");
  EXPECT_FALSE(fs->createNewFolder(dir + "Missing\\Below")) << "the parent must be there";
  EXPECT_FALSE(fs->folderExists(dir + "Missing"));
}

TEST_P(FileSystemContract, ComparesNamesWithoutLetterCase) {
  fs->writeAll(dir + "MixedCase.Txt", "abc");
  EXPECT_TRUE(fs->fileExists(dir + "mixedcase.txt"));
  EXPECT_TRUE(fs->fileExists(dir + "MIXEDCASE.TXT"));
  EXPECT_EQ(fs->readAll(dir + "MIXEDCASE.txt"), "abc");
  EXPECT_TRUE(fs->deleteFile(dir + "mixedCASE.TXT"));
  EXPECT_FALSE(fs->fileExists(dir + "MixedCase.Txt"));
}

TEST_P(FileSystemContract, RemovesOnlyEmptyFolders) {
  fs->createFolderPath(dir + "Full\\Sub");
  fs->writeAll(dir + "Full\\keep.txt", "k");
  EXPECT_FALSE(fs->removeFolder(dir + "Full"));
  EXPECT_TRUE(fs->removeFolder(dir + "Full\\Sub"));
  EXPECT_FALSE(fs->folderExists(dir + "Full\\Sub"));
  EXPECT_TRUE(fs->fileExists(dir + "Full\\keep.txt"));
  EXPECT_FALSE(fs->removeFolder(dir + "Missing"));
}

TEST_P(FileSystemContract, DeletesFilesButNotReadOnlyOrMissingOnes) {
  fs->writeAll(dir + "ro.txt", "r");
  ASSERT_TRUE(fs->setReadOnly(dir + "ro.txt", true));
  EXPECT_TRUE(fs->isReadOnly(dir + "ro.txt"));
  EXPECT_FALSE(fs->deleteFile(dir + "ro.txt"));
  EXPECT_TRUE(fs->fileExists(dir + "ro.txt"));
  ASSERT_TRUE(fs->setReadOnly(dir + "ro.txt", false));
  EXPECT_TRUE(fs->deleteFile(dir + "ro.txt"));
  EXPECT_FALSE(fs->deleteFile(dir + "never-there.txt"));
}

// Without opening the file: held exclusively by another, it still answers.
TEST_P(FileSystemContract, TellsAFilesSizeAndNothingForWhatIsNoFile) {
  fs->writeAll(dir + "Grid.dcu", std::string(70000, 'g'));
  fs->writeAll(dir + "empty.txt", "");
  fs->createFolderPath(dir + "Sub");
  EXPECT_EQ(fs->fileSize(dir + "GRID.DCU"), 70000);
  EXPECT_EQ(fs->fileSize(dir + "empty.txt"), 0);
  EXPECT_EQ(fs->fileSize(dir + "Sub"), std::nullopt);
  EXPECT_EQ(fs->fileSize(dir + "never-there.txt"), std::nullopt);
  EXPECT_EQ(fs->fileSize(dir + "never-there\\below.txt"), std::nullopt);
  ASSERT_TRUE(fs->setReadOnly(dir + "empty.txt", true));
  EXPECT_EQ(fs->fileSize(dir + "empty.txt"), 0);
  ASSERT_TRUE(fs->setReadOnly(dir + "empty.txt", false));
  const auto held = fs->open(dir + "Grid.dcu", OpenMode::ReadWrite, Share::Exclusive);
  EXPECT_EQ(fs->fileSize(dir + "Grid.dcu"), 70000);
}

TEST_P(FileSystemContract, ReadsWritesAndAppends) {
  const std::string f = dir + "data.bin";
  fs->writeAll(f, std::string("a\0b\r\n", 5));
  fs->append(f, "tail");
  EXPECT_EQ(fs->readAll(f), std::string("a\0b\r\ntail", 9));
  fs->writeAll(f, "new");  // create replaces
  EXPECT_EQ(fs->readAll(f), "new");
  auto file = fs->open(f, OpenMode::ReadWrite, Share::Exclusive);
  EXPECT_EQ(file->size(), 3);
  file->seek(1);
  file->write("XY", 2);
  EXPECT_EQ(file->size(), 3);
  char buf[8] = {};
  file->seek(0);
  EXPECT_EQ(file->read(buf, sizeof buf), 3u);
  EXPECT_EQ(std::string(buf, 3), "nXY");
  EXPECT_THROW(file->readExact(buf, 1), PlatformError);
}

TEST_P(FileSystemContract, OpenErrorsNameTheFile) {
  const std::string missing = dir + "missing.log";
  try {
    fs->open(missing, OpenMode::ReadWrite, Share::Exclusive);
    FAIL() << "opened a missing file";
  } catch (const PlatformError& e) {
    const std::string prefix = "Cannot open file \"" + missing + "\". ";
    EXPECT_EQ(std::string(e.what()).substr(0, prefix.size()), prefix);
    EXPECT_GT(std::string(e.what()).size(), prefix.size());  // the system's reason follows
  }
  EXPECT_THROW(fs->open(dir + "no\\such\\folder.txt", OpenMode::Create, Share::Exclusive), PlatformError);
}

// A caller decides on the system's code, never on its text (which differs
// from system to system and by language).
TEST_P(FileSystemContract, OpenErrorsKeepTheSystemsCode) {
  fs->createFolderPath(dir + "Folder");
  struct Case {
    const char* what;
    std::string path;
    OpenMode mode;
    std::errc code;
  };
  const Case cases[] = {
      {"a missing file", dir + "missing.log", OpenMode::ReadWrite, std::errc::no_such_file_or_directory},
      {"a missing file to read", dir + "missing.log", OpenMode::Read, std::errc::no_such_file_or_directory},
      {"a file in a missing folder", dir + "no\\such\\folder.txt", OpenMode::Create,
       std::errc::no_such_file_or_directory},
      {"a folder", dir + "Folder", OpenMode::ReadWrite, std::errc::permission_denied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      fs->open(c.path, c.mode, Share::Exclusive);
      ADD_FAILURE() << "opened";
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.code(), std::make_error_condition(c.code)) << e.code().value() << " " << e.what();
    }
  }
}

TEST_P(FileSystemContract, WriteErrorsNameTheFile) {
  const std::string f = dir + "read.only";
  fs->writeAll(f, "x");
  auto file = fs->open(f, OpenMode::Read, Share::DenyNone);
  try {
    file->write("y", 1);
    FAIL() << "wrote through a file opened for reading";
  } catch (const PlatformError& e) {
    EXPECT_EQ(std::string(e.what()), "Stream write error: " + f);
  }
}

// The ANSI calls stop at the classic limit of 260 characters for a path;
// what lies beyond it is refused, never cut short into another name.
TEST_P(FileSystemContract, PathsPastTheClassicLimitAreRefused) {
  if (!GetParam().noClassicPathLimit.empty()) GTEST_SKIP() << GetParam().noClassicPathLimit;
  // Folders of 40 characters down to `length`, then `end`.
  const auto padded = [&](std::size_t length, const std::string& end) {
    std::string path = dir + "p";
    while (path.size() + end.size() < length)
      path += path.size() % 41 == 40 ? '\\' : 'p';
    return path + end;
  };
  const std::string fits = padded(200, "\\f.txt");
  ASSERT_TRUE(fs->createFolderPath(text::folderPart(fits)));
  fs->writeAll(fits, "x");
  EXPECT_EQ(fs->readAll(fits), "x");

  const std::string longFile = padded(300, "\\f.txt");
  ASSERT_TRUE(fs->createFolderPath(padded(200, "")));
  try {
    fs->open(longFile, OpenMode::Create, Share::Exclusive);
    FAIL() << "created a file of 300 characters";
  } catch (const PlatformError& e) {
    const std::string prefix = "Cannot create file \"" + longFile + "\". ";
    EXPECT_EQ(std::string(e.what()).substr(0, prefix.size()), prefix);
  }
  EXPECT_FALSE(fs->copyFile(fits, longFile, false));
  EXPECT_FALSE(fs->fileExists(longFile));
  EXPECT_FALSE(fs->createFolderPath(padded(300, "")));
  EXPECT_FALSE(fs->folderExists(padded(300, "")));
}

TEST_P(FileSystemContract, SharingRulesHoldBetweenOpenFiles) {
  if (!GetParam().noShareModes.empty()) GTEST_SKIP() << GetParam().noShareModes;
  const std::string f = dir + "locked.log";
  fs->writeAll(f, "x");
  {
    auto holder = fs->open(f, OpenMode::ReadWrite, Share::Exclusive);
    EXPECT_THROW(fs->open(f, OpenMode::Read, Share::DenyNone), PlatformError);
    EXPECT_FALSE(fs->deleteFile(f));
  }
  {
    auto reader = fs->open(f, OpenMode::Read, Share::DenyWrite);
    EXPECT_NO_THROW(fs->open(f, OpenMode::Read, Share::DenyWrite));
    EXPECT_THROW(fs->open(f, OpenMode::ReadWrite, Share::DenyNone), PlatformError);
  }
  EXPECT_NO_THROW(fs->open(f, OpenMode::ReadWrite, Share::Exclusive));
}

// A file in use is marked and stays where it is until the restart.
TEST_P(FileSystemContract, MarksAFileForDeletionAtRestart) {
  if (!GetParam().noDeleteAtRestart.empty()) GTEST_SKIP() << GetParam().noDeleteAtRestart;
  fs->writeAll(dir + "InUse.dll", "x");
  EXPECT_TRUE(fs->deleteFileAtReboot(dir + "InUse.dll"));
  EXPECT_TRUE(fs->fileExists(dir + "InUse.dll"));
  EXPECT_EQ(fs->readAll(dir + "InUse.dll"), "x");
}

// The drive letter is part of the name: either case, and its root is a folder.
TEST_P(FileSystemContract, NamesOnADriveIgnoreTheLetterCase) {
  if (!GetParam().noDriveLetters.empty()) GTEST_SKIP() << GetParam().noDriveLetters;
  ASSERT_TRUE(dir.size() >= 3 && dir[1] == ':' && dir[2] == '\\') << dir;
  EXPECT_TRUE(fs->folderExists(dir.substr(0, 3)));
  fs->writeAll(dir + "OnDrive.txt", "d");
  std::string otherCase = dir;
  otherCase[0] = static_cast<char>(std::islower(static_cast<unsigned char>(dir[0])) ? std::toupper(dir[0])
                                                                                     : std::tolower(dir[0]));
  EXPECT_TRUE(fs->fileExists(otherCase + "OnDrive.txt"));
}

TEST_P(FileSystemContract, CopiesWithOrWithoutOverwriting) {
  fs->writeAll(dir + "src.txt", "source");
  fs->writeAll(dir + "dst.txt", "old");
  EXPECT_FALSE(fs->copyFile(dir + "src.txt", dir + "dst.txt", true));
  EXPECT_EQ(fs->readAll(dir + "dst.txt"), "old");
  EXPECT_TRUE(fs->copyFile(dir + "src.txt", dir + "dst.txt", false));
  EXPECT_EQ(fs->readAll(dir + "dst.txt"), "source");
  EXPECT_FALSE(fs->copyFile(dir + "nothing.txt", dir + "x.txt", false));
}

// The run backup keeps a file by giving it another name on its volume: the
// bytes and the read-only attribute go with it, in one step.
TEST_P(FileSystemContract, MovesAFileWithItsAttributeAndLeavesNothingAtTheOldName) {
  fs->createFolderPath(dir + "Aside");
  fs->writeAll(dir + "Grid.dcu", "earlier");
  ASSERT_TRUE(fs->setReadOnly(dir + "Grid.dcu", true));
  EXPECT_TRUE(fs->moveFile(dir + "GRID.dcu", dir + "Aside\\1"));
  EXPECT_FALSE(fs->fileExists(dir + "Grid.dcu"));
  EXPECT_EQ(fs->readAll(dir + "Aside\\1"), "earlier");
  EXPECT_TRUE(fs->isReadOnly(dir + "Aside\\1"));
  fs->writeAll(dir + "Grid.dcu", "new");  // the old name is free for a new file
  EXPECT_EQ(fs->readAll(dir + "Aside\\1"), "earlier");
  ASSERT_TRUE(fs->deleteFile(dir + "Grid.dcu"));
  EXPECT_TRUE(fs->moveFile(dir + "Aside\\1", dir + "Grid.dcu")) << "and back";
  EXPECT_EQ(fs->readAll(dir + "Grid.dcu"), "earlier");
  EXPECT_TRUE(fs->isReadOnly(dir + "Grid.dcu"));
  EXPECT_FALSE(fs->fileExists(dir + "Aside\\1"));
  EXPECT_EQ(fs->listFolder(dir + "Aside"), std::vector<platform::FolderEntry>{});
  fs->setReadOnly(dir + "Grid.dcu", false);
}

// Never a replacement: whatever bears the new name stays as it was, and so
// does the file that was to move.
TEST_P(FileSystemContract, RefusesToMoveOverAnythingOrWhatIsNoFile) {
  fs->writeAll(dir + "from.txt", "from");
  fs->writeAll(dir + "Taken.txt", "taken");
  fs->createFolderPath(dir + "Folder");
  struct Case {
    const char* what;
    std::string from, to;
  };
  const Case cases[] = {
      {"a file of that name", dir + "from.txt", dir + "Taken.txt"},
      {"that name in another letter case", dir + "from.txt", dir + "TAKEN.TXT"},
      {"a folder of that name", dir + "from.txt", dir + "Folder"},
      {"a missing folder", dir + "from.txt", dir + "Missing\\to.txt"},
      {"a missing file", dir + "none.txt", dir + "to.txt"},
      {"a folder to move", dir + "Folder", dir + "Moved"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(fs->moveFile(c.from, c.to));
    EXPECT_EQ(fs->readAll(dir + "from.txt"), "from");
    EXPECT_EQ(fs->readAll(dir + "Taken.txt"), "taken");
    EXPECT_TRUE(fs->folderExists(dir + "Folder"));
    EXPECT_FALSE(fs->fileExists(dir + "to.txt"));
    EXPECT_FALSE(fs->folderExists(dir + "Moved"));
  }
}

// A file held open (every share mode here denies deleting) stays where it
// is: the caller copies it instead.
TEST_P(FileSystemContract, DoesNotMoveAFileHeldOpen) {
  if (!GetParam().noShareModes.empty()) GTEST_SKIP() << GetParam().noShareModes;
  fs->writeAll(dir + "held.dll", "held");
  for (const Share share : {Share::Exclusive, Share::DenyWrite, Share::DenyNone}) {
    auto held = fs->open(dir + "held.dll", OpenMode::Read, share);
    EXPECT_FALSE(fs->moveFile(dir + "held.dll", dir + "moved.dll"));
    EXPECT_TRUE(fs->fileExists(dir + "held.dll"));
    EXPECT_FALSE(fs->fileExists(dir + "moved.dll"));
  }
  EXPECT_TRUE(fs->moveFile(dir + "held.dll", dir + "moved.dll")) << "closed, it moves";
}

// Another volume is refused, never copied behind the caller's back.
TEST_P(FileSystemContract, DoesNotMoveToAnotherVolume) {
  const std::string other = GetParam().otherVolume ? GetParam().otherVolume() : std::string();
  if (other.empty()) GTEST_SKIP() << "no second volume here";
  fs->writeAll(dir + "here.txt", "here");
  EXPECT_FALSE(fs->moveFile(dir + "here.txt", other + "there.txt"));
  EXPECT_EQ(fs->readAll(dir + "here.txt"), "here");
  EXPECT_FALSE(fs->fileExists(other + "there.txt"));
  EXPECT_TRUE(fs->copyFile(dir + "here.txt", other + "there.txt", true)) << "a copy goes";
  EXPECT_TRUE(fs->deleteFile(other + "there.txt"));
}

// Files copied from a CD are read-only on the disk too, so whoever removes
// them later must clear the attribute first.
TEST_P(FileSystemContract, ACopyOfAReadOnlyFileIsReadOnly) {
  fs->writeAll(dir + "cd.txt", "from a CD");
  ASSERT_TRUE(fs->setReadOnly(dir + "cd.txt", true));
  EXPECT_TRUE(fs->copyFile(dir + "cd.txt", dir + "copy.txt", false));
  EXPECT_EQ(fs->readAll(dir + "copy.txt"), "from a CD");
  EXPECT_TRUE(fs->isReadOnly(dir + "copy.txt"));
  EXPECT_FALSE(fs->deleteFile(dir + "copy.txt"));
  fs->writeAll(dir + "plain.txt", "plain");
  EXPECT_TRUE(fs->copyFile(dir + "plain.txt", dir + "plain copy.txt", false));
  EXPECT_FALSE(fs->isReadOnly(dir + "plain copy.txt"));
  fs->setReadOnly(dir + "copy.txt", false);
  fs->setReadOnly(dir + "cd.txt", false);
}

TEST_P(FileSystemContract, FindsFilesByWildcardMask) {
  for (const char* name : {"a.bpl", "B.BPL", "c.dcp", "abpl"}) fs->writeAll(dir + name, "");
  fs->createFolderPath(dir + "sub.bpl");
  auto names = fs->findFiles(dir + "*.bpl");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"B.BPL", "a.bpl", "sub.bpl"}));
  EXPECT_TRUE(fs->findFiles(dir + "*.none").empty());
  EXPECT_EQ(fs->findFiles(dir + "?.dcp"), std::vector<std::string>{"c.dcp"});
}

TEST_P(FileSystemContract, ListsEntriesWithTheirKind) {
  using platform::EntryKind;
  using platform::FolderEntry;
  fs->writeAll(dir + "Unit.PAS", "");
  fs->createFolderPath(dir + "Sub.bpr\\Deeper");
  fs->writeAll(dir + "Sub.bpr\\inner.bpr", "");
  auto entries = fs->listFolder(dir);
  std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
  EXPECT_EQ(entries, (std::vector<FolderEntry>{{"Sub.bpr", EntryKind::Folder}, {"Unit.PAS", EntryKind::File}}));
  EXPECT_EQ(fs->listFolder(dir + "sub.BPR\\"), (std::vector<FolderEntry>{{"Deeper", EntryKind::Folder},
                                                                       {"inner.bpr", EntryKind::File}}));
  EXPECT_TRUE(fs->listFolder(dir + "Sub.bpr\\Deeper").empty());
  EXPECT_TRUE(fs->listFolder(dir + "Missing").empty());
  EXPECT_TRUE(fs->listFolder(dir + "Unit.PAS").empty());
}

TEST_P(FileSystemContract, ListsAFolderLinkAsALink) {
  fs->createFolderPath(dir + "Real");
  if (!GetParam().makeFolderLink(dir + "Loop", dir + "Real")) GTEST_SKIP() << "no folder links here";
  auto entries = fs->listFolder(dir);
  std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
  EXPECT_EQ(entries, (std::vector<platform::FolderEntry>{{"Loop", platform::EntryKind::FolderLink},
                                                         {"Real", platform::EntryKind::Folder}}));
}

// A log or trace an elevated program writes must never be written through a
// link another user left under its name: such a name is told apart, and
// writing a file of one's own there replaces the link, leaving its target.
TEST_P(FileSystemContract, TellsLinksToFilesApartAndWritesAnOwnFileInTheirPlace) {
  fs->writeAll(dir + "target.txt", "theirs");
  EXPECT_FALSE(fs->isLink(dir + "target.txt"));
  EXPECT_FALSE(fs->isLink(dir + "missing.txt"));
  EXPECT_FALSE(fs->isLink(dir));
  for (const bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "a second name" : "a symbolic link");
    const std::string link = dir + (hard ? "hard.txt" : "soft.txt");
    if (!GetParam().makeFileLink(link, dir + "target.txt", hard)) {
      // Wine on a Unix file system makes symbolic links that do not show
      // as reparse points, as for folders; every file system here has
      // second names.
      if (hard) ADD_FAILURE() << "no second name made here";
      continue;
    }
    EXPECT_TRUE(fs->isLink(link));
    fs->writeOwnFile(link, "ours");
    EXPECT_FALSE(fs->isLink(link));
    EXPECT_EQ(fs->readAll(link), "ours");
    EXPECT_EQ(fs->readAll(dir + "target.txt"), "theirs");
  }
}

TEST_P(FileSystemContract, CurrentFolderFollowsSetCurrentFolder) {
  const std::string before = fs->currentFolder();
  fs->createFolderPath(dir + "Here");
  ASSERT_TRUE(fs->setCurrentFolder(dir + "Here\\"));
  fs->writeAll("relative.txt", "r");
  EXPECT_TRUE(fs->fileExists(dir + "Here\\relative.txt"));
  EXPECT_FALSE(fs->setCurrentFolder(dir + "Nowhere"));
  fs->setCurrentFolder(before);
}

INSTANTIATE_TEST_SUITE_P(All, FileSystemContract, ::testing::ValuesIn(fileSystemSubjects()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace hx::contract
