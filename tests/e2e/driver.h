// A small Win32 test driver: finds windows by title, reads their controls'
// texts and states, presses buttons by caption, reads and answers message
// boxes. It runs beside the program under test.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "windows_api.h"

namespace hx::e2e {

struct ControlInfo {
  std::string windowClass;
  std::string text;
  bool enabled = false;
  bool visible = false;
  // List boxes: each item's text and its check state (item data 1).
  std::vector<std::pair<std::string, bool>> items;
};

// Polls every 50 ms until `done` or the timeout; returns the last result.
bool waitUntil(const std::function<bool()>& done, int timeoutMs);

// A visible top-level window with exactly this title, or nullptr.
HWND findWindow(const std::string& title, const char* windowClass = nullptr);
HWND waitForWindow(const std::string& title, int timeoutMs, const char* windowClass = nullptr);
// A message box ("#32770") with this caption.
HWND waitForMessageBox(const std::string& caption, int timeoutMs);
std::string messageBoxText(HWND box);

std::string windowText(HWND wnd);
std::vector<ControlInfo> listControls(HWND parent);
const ControlInfo* findControl(const std::vector<ControlInfo>& controls, const std::string& text);

// Presses the child button whose caption is `caption` ("&Yes", "OK", "&Finish").
bool pressButton(HWND parent, const std::string& caption);
// Asks a window to close, as its close box does.
void requestClose(HWND wnd);

// A started program; the handle is closed when the object goes.
class Process {
 public:
  Process(const std::string& commandLine, const std::string& folder = "");
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  bool started() const { return info_.hProcess != nullptr; }
  // Exit code, or -1 when it did not end in time.
  long wait(int timeoutMs);
  bool running();
  void kill();
  DWORD id() const { return info_.dwProcessId; }

 private:
  PROCESS_INFORMATION info_{};
};

// The visible top-level windows of a process.
std::vector<HWND> visibleTopLevelWindows(DWORD processId);
// The same, each as its class, a blank and its quoted title: `#32770 "Error"`
// for a message box.
std::vector<std::string> visibleWindows(DWORD processId);

// Waits for `program` to end, noting each visible top-level window of it
// seen on the way, once each in the order first seen. A box waits for an
// answer, so none escapes the 50 ms polls.
struct WatchedRun {
  long exitCode = -1;  // -1: not ended in time
  std::vector<std::string> windowsSeen;
};
WatchedRun watchUntilEnd(Process& program, int timeoutMs);

// The folder of the running test program, with a trailing backslash.
std::string ownFolder();

// Where the programs under test put runtime packages, as this test program
// reaches those folders, each with a trailing backslash. The one place that
// says what the two builds do differently: the shipped 32-bit build, run on
// 64-bit Windows, puts a 32-bit package where its System32 leads
// (SysWOW64) and the 64-bit IDE's package into the real System32, which it
// reaches through Sysnative; the 64-bit test build puts both into System32.
struct SystemFolders {
  bool shipped;          // this is the shipped 32-bit build
  std::string of32;      // where a 32-bit runtime package lands
  std::string of64;      // where the 64-bit IDE's runtime package lands
  std::string named;     // the System32 name every SharedDLLs count uses
};
SystemFolders systemFolders();

// The folder setup, run elevated, keeps the Add/Remove Programs entry's
// uninstaller and its log in: below the Common Files folder that the
// programs under test see (the test program has their width), with a
// trailing backslash.
// Without a product, the publisher's folder that holds them all.
std::string keptUninstallerFolder(const std::string& product);

// What a console program printed, its lines ending in LF as written (the
// console's CR LF turned back), and how it ended.
struct ConsoleRun {
  long exitCode = -1;  // -1: not started or not ended in time (then killed)
  std::string out, err;
};
// Runs a console program without a window, its standard output and error
// in files in `scratch` (an existing folder, trailing backslash), deleted
// afterwards where they can be.
ConsoleRun runConsole(const std::string& commandLine, const std::string& scratch, int timeoutMs = 60000);

}  // namespace hx::e2e
