// The native system folder as Windows gives it: the folder where the 64-bit
// IDE loads runtime packages from, reached without file system redirection.
#include <gtest/gtest.h>

#include "win32_platform.h"

namespace hx::contract {
namespace {

TEST(NativeSystemFolderWin32, NamesTheFolderOfTheSystemsOwn64BitDlls) {
  win32::Win32Platform win32;
  const auto folder = win32.system.nativeSystemFolder();
  if (sizeof(void*) == 4 && !folder) GTEST_SKIP() << "a 32-bit Windows has no 64-bit system folder";
  ASSERT_TRUE(folder.has_value());
  ASSERT_FALSE(folder->empty());
  EXPECT_EQ(folder->back(), '\\');
  EXPECT_TRUE(win32.files.fileExists(*folder + "kernel32.dll")) << *folder;
  if (sizeof(void*) == 8) {
    EXPECT_EQ(*folder, win32.system.systemFolder()) << "a 64-bit program is not redirected";
  } else {
    // Through the alias: the 32-bit program's own system folder is another.
    EXPECT_EQ(folder->substr(folder->size() - 11), "\\Sysnative\\");
    EXPECT_NE(*folder, win32.system.systemFolder());
  }
}

}  // namespace
}  // namespace hx::contract
