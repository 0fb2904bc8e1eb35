// Setup's start-up over the real Windows services: the named single-instance
// object and the trace file beside the program.
#include <gtest/gtest.h>

#include "fake_message_boxes.h"
#include "setup/startup.h"
#include "setup/trace_file.h"
#include "win32_platform.h"
#include "windows_api.h"

namespace hx::contract {
namespace {

// Runs setup's start-up and trace code over real Windows files and system calls, with fake message
// boxes that record what would be shown, so no case waits for a click. Each case works in a temp
// folder named after the process id, which TearDown empties and then removes.
class SetupStartupWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH + 1] = {};
    GetTempPathA(sizeof temp, temp);
    folder = std::string(temp) + "hx-setup-startup-" + std::to_string(GetCurrentProcessId()) + "\\";
    win32.files.createFolderPath(folder);
  }
  void TearDown() override {
    for (const auto& name : win32.files.findFiles(folder + "*")) win32.files.deleteFile(folder + name);
    win32.files.removeFolder(folder);
  }

  win32::Win32Platform win32;
  fakes::FakeMessageBoxes boxes;
  // Built from win32 and boxes, so it must stay declared after them: members are initialised in
  // declaration order.
  platform::Platform platform{win32.files, win32.registry, win32.shell, boxes, win32.system};
  std::string folder;
};

TEST_F(SetupStartupWin32, ASecondSetupIsRefusedWhileTheNamedObjectIsHeld) {
  int windowsCreated = 0;
  const setup::SetupWindows windows{nullptr, [&] { ++windowsCreated; }, nullptr};
  setup::TraceFile trace(win32.files, win32.system, folder + "log_setup.exe.txt");
  {
    // The mutex is created without being owned; that an object of this name exists is enough for
    // setup to be refused.
    HANDLE other = CreateMutexA(nullptr, FALSE, setup::kSingleInstanceName);
    ASSERT_NE(other, nullptr);
    // The wizard ends with the silent modes' code for a setup already running.
    EXPECT_EQ(setup::RunSetup(platform, trace, windows), 3);
    CloseHandle(other);
  }
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text,
            "Cannot start multiple instances of this application. \r\n"
            "Another setup program is already started. \r\n"
            "Please, wait until it will be finished and run this application again.");
  // The refusal must come before the callback that creates the windows is reached.
  EXPECT_EQ(windowsCreated, 0);
}

TEST_F(SetupStartupWin32, TraceLinesReachTheFileAndAHeldFileIsGivenUp) {
  const std::string path = folder + "log_setup.exe.txt";
  setup::TraceFile trace(win32.files, win32.system, path);
  trace.WriteTrace("a");
  trace.WriteTrace("b");
  EXPECT_EQ(win32.files.readAll(path), "a\r\nb\r\n");

  // Share mode 0 makes any other open of the file fail while this handle lives, so the next trace
  // line cannot be written.
  HANDLE holder = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  trace.WriteTrace("lost");
  CloseHandle(holder);
  // One failed write switches tracing off, and the file keeps just the two earlier lines.
  EXPECT_FALSE(trace.Enabled());
  EXPECT_EQ(win32.files.readAll(path), "a\r\nb\r\n");

  // Deleting still works after tracing has been switched off.
  trace.DeleteTraceFile();
  EXPECT_FALSE(win32.files.fileExists(path));
}

}  // namespace
}  // namespace hx::contract
