// What the running Windows reports about itself: the native system folder
// (where the 64-bit IDE loads runtime packages from, reached without file
// system redirection), the Program Files folder, and the ANSI code page,
// whose letters our tables must lower-case as Windows does.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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

// The system carries out a delete scheduled for the next restart before any
// program runs, without the file system redirection that a 32-bit program
// sees: the name it keeps must be the file's own.
TEST(DeleteAtRestartWin32, KeepsTheNameTheFileHasWithoutRedirection) {
  win32::Win32Platform win32;
  constexpr const char* kKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
  constexpr const char* kValue = "PendingFileRenameOperations";
  const auto pending = [&]() -> std::optional<std::string> {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    std::string bytes(1 << 16, '\0');
    DWORD size = static_cast<DWORD>(bytes.size()), type = 0;
    const LONG rc = RegQueryValueExA(key, kValue, nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) return std::nullopt;
    bytes.resize(size);
    return bytes;
  };
  const auto before = pending();

  char system[MAX_PATH] = "", wow64[MAX_PATH] = "";
  GetSystemDirectoryA(system, sizeof system);
  const auto native = win32.system.nativeSystemFolder();
  const bool shipped = sizeof(void*) == 4 && native.has_value();
  if (shipped) GetSystemWow64DirectoryA(wow64, sizeof wow64);
  struct Case {
    std::string written;  // the path as this program writes and schedules it
    std::string atBoot;   // the name the system must find at the restart
  };
  std::vector<Case> cases = {{win32.system.systemFolder() + "HxBootCheck32.bpl",
                              std::string(shipped ? wow64 : system) + "\\HxBootCheck32.bpl"}};
  if (native) cases.push_back({*native + "HxBootCheck64.bpl", std::string(system) + "\\HxBootCheck64.bpl"});
  for (const auto& c : cases) {
    win32.files.writeAll(c.written, "x");
    EXPECT_TRUE(win32.files.deleteFileAtReboot(c.written)) << c.written;
  }
  const std::string after = text::upperAscii(pending().value_or(""));
  for (const auto& c : cases) {
    EXPECT_NE(after.find(text::upperAscii("\\??\\" + c.atBoot)), std::string::npos) << c.atBoot << " in " << after;
    EXPECT_TRUE(win32.files.deleteFile(c.written)) << c.written;
  }
  EXPECT_EQ(after.find("SYSNATIVE"), std::string::npos) << "an alias the system does not know as it starts";

  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    if (before)
      RegSetValueExA(key, kValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(before->data()),
                     static_cast<DWORD>(before->size()));
    else
      RegDeleteValueA(key, kValue);
    RegCloseKey(key);
  }
}

// A profile named outside the ANSI code page: the "A" call would hand back
// '?' for each such letter, a folder that is not there; the short name is.
TEST(TempFolderWin32, OutsideTheCodePageItIsNamedByItsShortName) {
  const std::wstring wide = L"C:\\HxTempCheck\\\u0416\u0443\u043a \u6771\u4eac";
  CreateDirectoryW(L"C:\\HxTempCheck", nullptr);
  CreateDirectoryW(wide.c_str(), nullptr);
  wchar_t savedTemp[MAX_PATH] = L"", savedTmp[MAX_PATH] = L"";
  GetEnvironmentVariableW(L"TEMP", savedTemp, MAX_PATH);
  GetEnvironmentVariableW(L"TMP", savedTmp, MAX_PATH);
  SetEnvironmentVariableW(L"TEMP", wide.c_str());
  SetEnvironmentVariableW(L"TMP", wide.c_str());
  win32::Win32Platform win32;
  std::string folder;
  try {
    folder = win32.system.tempFolder();
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  SetEnvironmentVariableW(L"TEMP", savedTemp);
  SetEnvironmentVariableW(L"TMP", savedTmp);
  EXPECT_EQ(folder.find('?'), std::string::npos) << folder;
  EXPECT_EQ(folder.back(), '\\') << folder;
  EXPECT_TRUE(win32.files.folderExists(folder)) << folder;
  win32.files.writeAll(folder + "probe.txt", "x");
  EXPECT_EQ(win32.files.readAll(folder + "probe.txt"), "x");
  win32.files.deleteFile(folder + "probe.txt");
  RemoveDirectoryW(wide.c_str());
  RemoveDirectoryW(L"C:\\HxTempCheck");
}

TEST(ProgramFilesFolderWin32, IsAnExistingFolderWithATrailingBackslash) {
  win32::Win32Platform win32;
  const std::string folder = win32.system.programFilesFolder();
  ASSERT_GE(folder.size(), 4u);
  EXPECT_EQ(folder.substr(1, 2), ":\\") << folder;
  EXPECT_EQ(folder.back(), '\\') << folder;
  EXPECT_TRUE(win32.files.folderExists(folder)) << folder;
  // Where the registry view of this program's own width names one, it is
  // the same folder: the registry layer reads the 32-bit view, whose
  // ProgramFilesDir a 64-bit build of these tests does not see as its own.
  platform::RegistryBackend& ownView = sizeof(void*) == 8 ? win32.registry.view64() : win32.registry;
  const auto named = ownView.readString(platform::RootKey::LocalMachine,
                                        "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir");
  if (named && !named->empty()) {
    EXPECT_EQ(text::upperAscii(folder), text::upperAscii(*named + "\\"));
  }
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
