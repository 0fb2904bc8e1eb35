// The fake file system's quota, which stands in for a full disk.
#include <gtest/gtest.h>

#include <functional>

#include "fake_file_system.h"
#include "platform/error.h"

namespace hx::fakes {
namespace {

using platform::OpenMode;
using platform::Share;

TEST(FakeQuota, AWriteBeyondTheQuotaFailsAndWritesNothing) {
  FakeFileSystem files;
  files.addFile("C:\\a.bin", std::string(60, 'a'));
  files.quotaBytes = 100;
  auto file = files.open("C:\\b.bin", OpenMode::Create, Share::Exclusive);
  file->write("0123456789", 10);
  EXPECT_THROW(file->write(std::string(31, 'b').data(), 31), PlatformError);
  EXPECT_EQ(file->size(), 10);
  file->write(std::string(30, 'b').data(), 30);  // exactly full
  EXPECT_EQ(files.usedBytes(), 100);
  // Overwriting in place needs no room.
  file->seek(0);
  file->write("xyz", 3);
  file->seekToEnd();
  EXPECT_THROW(file->write("!", 1), PlatformError);
}

TEST(FakeQuota, ACopyThatDoesNotFitFailsAndLeavesNoFile) {
  FakeFileSystem files;
  files.addFile("C:\\a.bin", std::string(60, 'a'));
  files.quotaBytes = 100;
  EXPECT_FALSE(files.copyFile("C:\\a.bin", "C:\\b.bin", false));
  EXPECT_FALSE(files.fileExists("C:\\b.bin"));
  files.quotaBytes = 120;
  EXPECT_TRUE(files.copyFile("C:\\a.bin", "C:\\b.bin", false));
  // Replacing a file frees its old size first.
  EXPECT_TRUE(files.copyFile("C:\\a.bin", "C:\\b.bin", false));
}

TEST(FakeQuota, DeletingAFileGivesItsRoomBack) {
  FakeFileSystem files;
  files.quotaBytes = 10;
  files.addFile("C:\\a.bin", std::string(10, 'a'));
  EXPECT_THROW(files.writeAll("C:\\b.bin", "b"), PlatformError);
  EXPECT_TRUE(files.deleteFile("C:\\a.bin"));
  EXPECT_NO_THROW(files.writeAll("C:\\b.bin", "b"));
}

// The bytes in use are kept as files change rather than summed: each way a
// file grows or shrinks must move them.
TEST(FakeQuota, TheBytesInUseFollowEveryChange) {
  FakeFileSystem files;
  const struct {
    const char* change;
    std::function<void()> make;
    std::int64_t used;
  } steps[] = {
      {"a new file", [&] { files.addFile("C:\\a.bin", std::string(60, 'a')); }, 60},
      {"a copy", [&] { files.copyFile("C:\\a.bin", "C:\\b.bin", false); }, 120},
      {"a smaller file copied over it", [&] {
         files.addFile("C:\\c.bin", std::string(5, 'c'));
         files.copyFile("C:\\c.bin", "C:\\b.bin", false);
       }, 70},
      {"a file created anew over itself", [&] { files.open("C:\\a.bin", OpenMode::Create, Share::Exclusive); }, 10},
      {"a write past the end", [&] {
         auto file = files.open("C:\\a.bin", OpenMode::ReadWrite, Share::Exclusive);
         file->seek(20);
         file->write("x", 1);
       }, 31},
      {"a deleted file", [&] { files.deleteFile("C:\\b.bin"); }, 26},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.change);
    step.make();
    EXPECT_EQ(files.usedBytes(), step.used);
  }
}

// A folder's contents are found among the paths that begin with its own:
// a sibling whose name begins the same is not among them.
TEST(FakeFolders, AFolderHoldsNeitherASiblingOfALikeNameNorWhatLiesDeeper) {
  FakeFileSystem files;
  files.addFile("C:\\A\\in.txt");
  files.addFile("C:\\A\\Sub\\deeper.txt");
  files.addFile("C:\\A B\\blank.txt");
  files.addFile("C:\\AB\\joined.txt");
  files.addFile("C:\\A_Z\\under.txt");  // '_' sorts after the backslash, ' ' and 'B' before it
  files.addFile("C:\\A.txt");
  EXPECT_EQ(files.findFiles("C:\\A\\*"), (std::vector<std::string>{"in.txt", "Sub"}));
  EXPECT_EQ(files.listFolder("C:\\A").size(), 2u);
  EXPECT_FALSE(files.removeFolder("C:\\A\\Sub"));
  EXPECT_TRUE(files.deleteFile("C:\\A\\Sub\\deeper.txt"));
  EXPECT_TRUE(files.removeFolder("C:\\A\\Sub"));
  EXPECT_TRUE(files.deleteFile("C:\\A\\in.txt"));
  // Its like-named neighbours do not keep it.
  EXPECT_TRUE(files.removeFolder("C:\\A"));
  EXPECT_TRUE(files.folderExists("C:\\A B"));
  EXPECT_TRUE(files.folderExists("C:\\AB"));
  EXPECT_TRUE(files.folderExists("C:\\A_Z"));
}

}  // namespace
}  // namespace hx::fakes
