// What the running Windows reports about itself: the native system folder
// (where the 64-bit IDE loads runtime packages from, reached without file
// system redirection), the Program Files folder, and the ANSI code page,
// whose letters our tables must lower-case as Windows does.
#include <gtest/gtest.h>

#include "util/code_page.h"
#include "util/text.h"
#include "win32_platform.h"
#include "windows_api.h"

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

TEST(ProgramFilesFolderWin32, IsAnExistingFolderWithATrailingBackslash) {
  win32::Win32Platform win32;
  const std::string folder = win32.system.programFilesFolder();
  ASSERT_GE(folder.size(), 4u);
  EXPECT_EQ(folder.substr(1, 2), ":\\") << folder;
  EXPECT_EQ(folder.back(), '\\') << folder;
  EXPECT_TRUE(win32.files.folderExists(folder)) << folder;
  // Where this view of the registry names one, it is the same folder.
  const auto named = win32.registry.readString(platform::RootKey::LocalMachine,
                                               "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir");
  if (named && !named->empty()) EXPECT_EQ(text::upperAscii(folder), text::upperAscii(*named + "\\"));
}

TEST(AnsiCodePageWin32, OurTablesLowerCaseEveryByteAsWindowsDoes) {
  win32::Win32Platform win32;
  const int page = win32.system.ansiCodePage();
  ASSERT_GT(page, 0);
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  std::string windows = all;
  CharLowerBuffA(windows.data(), static_cast<DWORD>(windows.size()));
  const std::string ours = text::lowerInCodePage(all, page);
  for (std::size_t i = 0; i < all.size(); ++i)
    EXPECT_EQ(static_cast<unsigned char>(ours[i]), static_cast<unsigned char>(windows[i]))
        << "code page " << page << ", byte " << static_cast<int>(static_cast<unsigned char>(all[i]));
}

}  // namespace
}  // namespace hx::contract
