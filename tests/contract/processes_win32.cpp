// What Windows tells of the running programs: the list with each program's
// file, whether a file is held (by the holder's sharing, never by changing
// it), the modules a program has loaded, and the Restart Manager's answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "handles.h"
#include "util/text.h"
#include "win32_platform.h"
#include "windows_api.h"

namespace hx::contract {
namespace {

// The buffer is zero-filled and one char longer than the size passed, so the text is terminated
// even when the path is cut at MAX_PATH.
std::string ownFile() {
  char self[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  return self;
}

// GetTempPathA ends the folder with a backslash, so the name is appended as it is. The names are
// fixed: two runs at the same time would share the files.
std::string scratchFile(const char* name) {
  char temp[MAX_PATH + 1] = {};
  GetTempPathA(MAX_PATH, temp);
  return std::string(temp) + name;
}

TEST(ProcessesWin32, AFileIsHeldWhileAHolderRefusesWritersAndIsLeftAsItWas) {
  win32::Win32Platform win32;
  const std::string file = scratchFile("hx_held_check.txt");
  win32.files.writeAll(file, "earlier bytes");
  EXPECT_FALSE(win32.processes.isHeld(file));
  struct Row {
    const char* behaviour;
    DWORD share;
    bool held;
  };
  // What counts is whether the holder lets writers in, not that a handle is open: readers could
  // still join the second holder, yet the file is held; the third has it open and it is not.
  const Row rows[] = {
      {"open without sharing", 0, true},
      {"open for reading, shared with readers only", FILE_SHARE_READ, true},
      {"open with every sharing granted", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.behaviour);
    // Declared inside the loop so that each pass closes its handle. Were the first one, which
    // shares nothing, still open, the next row's CreateFileA would fail.
    win32::UniqueHandle holder(
        CreateFileA(file.c_str(), GENERIC_READ, row.share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(holder);
    EXPECT_EQ(win32.processes.isHeld(file), row.held);
  }
  EXPECT_FALSE(win32.processes.isHeld(file)) << "let go";
  // A file that does not exist counts as not held.
  EXPECT_FALSE(win32.processes.isHeld(scratchFile("hx_no_such_file.txt")));
  EXPECT_EQ(win32.files.readAll(file), "earlier bytes");
  win32.files.deleteFile(file);
}

TEST(ProcessesWin32, ListsTheRunningProgramsWithTheirFilesAndModules) {
  win32::Win32Platform win32;
  std::string folder = ownFile();
  // Keeps the backslash: "C:\t\a.exe" becomes "C:\t\".
  folder.erase(folder.find_last_of('\\') + 1);
  const std::string sleeper = folder + "hx_sleeper.exe";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // CreateProcessA needs a writable command line, hence a string of its own. The 20 seconds
  // outlast the checks, and the sleeper still ends by itself if an assertion leaves the test
  // before TerminateProcess.
  std::string line = "\"" + sleeper + "\" 20000";
  ASSERT_TRUE(CreateProcessA(sleeper.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &info));
  win32::UniqueHandle process(info.hProcess), thread(info.hThread);
  // CreateProcessA returns before the new process has finished loading its DLLs; the module check
  // below needs them loaded.
  Sleep(500);

  const auto running = win32.processes.running();
  // Searched by id, since another sleeper of the same name may be running.
  const auto found = std::find_if(running.begin(), running.end(),
                                  [&](const platform::ProcessInfo& p) { return p.id == info.dwProcessId; });
  ASSERT_NE(found, running.end());
  EXPECT_TRUE(text::equalsNoCase(found->executable, "hx_sleeper.exe")) << found->executable;
  EXPECT_TRUE(text::equalsNoCase(found->path, sleeper)) << found->path;
  EXPECT_EQ(std::count_if(running.begin(), running.end(),
                          [](const platform::ProcessInfo& p) { return p.id == GetCurrentProcessId(); }),
            0)
      << "never itself";

  const auto loaded = win32.processes.loadedFiles(info.dwProcessId);
  EXPECT_TRUE(std::any_of(loaded.begin(), loaded.end(),
                          [&](const std::string& f) { return text::equalsNoCase(f, sleeper); }))
      << ::testing::PrintToString(loaded);
  EXPECT_TRUE(std::any_of(loaded.begin(), loaded.end(),
                          [](const std::string& f) { return text::containsNoCase(f, "kernel32.dll"); }));
  TerminateProcess(process.get(), 0);
  // TerminateProcess only starts the ending; the wait, at most 5 seconds, lets the sleeper be gone
  // before the test returns.
  WaitForSingleObject(process.get(), 5000);
}

// Wine's Restart Manager answers every call with success and names nobody;
// Windows names the holder. Neither names a program that holds nothing.
TEST(ProcessesWin32, TheRestartManagerNamesTheHolderOrNobody) {
  win32::Win32Platform win32;
  const std::string file = scratchFile("hx_rm_check.txt");
  win32.files.writeAll(file, "x");
  {
    win32::UniqueHandle holder(
        CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(holder);
    // An empty answer passes too, as the loop then has nothing to check; a named program must be
    // this one, which has the file open.
    for (const auto& named : win32.processes.restartManagerHolders({file}))
      EXPECT_EQ(named.id, GetCurrentProcessId()) << named.executable;
  }
  // The block above has closed the holder, so the same file must now name nobody.
  EXPECT_EQ(win32.processes.restartManagerHolders({file}), std::vector<platform::ProcessInfo>{});
  EXPECT_EQ(win32.processes.restartManagerHolders({}), std::vector<platform::ProcessInfo>{});
  win32.files.deleteFile(file);
}

}  // namespace
}  // namespace hx::contract
