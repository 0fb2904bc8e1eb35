// The fake file system's quota, which stands in for a full disk.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace hx::fakes
