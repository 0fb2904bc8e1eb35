/*
 * Operates other programs from outside: starts them, finds their windows, reads and presses their
 * controls, and collects exit codes and console output. A caller usually starts a Process, waits
 * for a window, lists or presses its controls and then waits for the exit code. The window
 * searches and watchUntilEnd poll through waitUntil. Texts are read with messages that wait for
 * the other program's answer, while presses and close requests are posted and return at once, so
 * their effect has to be waited for.
 */
#include "driver.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace hx::e2e {

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (done()) return true;
    // The difference is taken unsigned, so it survives the tick counter's return to 0: from
    // 4294967290 to 10 it is 16 ms. As the condition comes before the clock, it is tried at least
    // once, even with a timeout of 0.
    if (static_cast<int>(GetTickCount() - start) > timeoutMs) return false;
    Sleep(50);
  }
}

std::string windowText(HWND wnd) {
  char buffer[4096];
  // GetWindowTextA does not fetch a control's text from another process, but this message does. It
  // returns the number of characters copied, and longer texts are cut to the buffer.
  const LRESULT n = SendMessageA(wnd, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
  return std::string(buffer, static_cast<std::size_t>(n));
}

HWND findWindow(const std::string& title, const char* windowClass) {
  HWND wnd = FindWindowA(windowClass, title.c_str());
  return wnd && IsWindowVisible(wnd) ? wnd : nullptr;
}

HWND waitForWindow(const std::string& title, int timeoutMs, const char* windowClass) {
  HWND found = nullptr;
  // Each poll overwrites found, so after a timeout it holds the last failed search's nullptr.
  waitUntil([&] { return (found = findWindow(title, windowClass)) != nullptr; }, timeoutMs);
  return found;
}

HWND waitForMessageBox(const std::string& caption, int timeoutMs) { return waitForWindow(caption, timeoutMs, "#32770"); }

std::string messageBoxText(HWND box) {
  char buffer[4096] = "";
  // If the box has no such child, the count is 0 and the result is an empty string.
  const UINT n = GetDlgItemTextA(box, 0xFFFF, buffer, sizeof buffer);
  return std::string(buffer, n);
}

namespace {
BOOL CALLBACK collectChild(HWND wnd, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(wnd);
  return TRUE;
}
std::vector<HWND> children(HWND parent) {
  std::vector<HWND> all;
  // The enumeration also goes down into children of children, so controls on nested panels are in
  // the list. It ends before the call returns, which lets the callback fill a local vector.
  EnumChildWindows(parent, collectChild, reinterpret_cast<LPARAM>(&all));
  return all;
}
}  // namespace

std::vector<ControlInfo> listControls(HWND parent) {
  std::vector<ControlInfo> out;
  for (HWND wnd : children(parent)) {
    ControlInfo info;
    char cls[128] = "";
    GetClassNameA(wnd, cls, sizeof cls);
    info.windowClass = cls;
    info.text = windowText(wnd);
    info.enabled = IsWindowEnabled(wnd);
    info.visible = IsWindowVisible(wnd);
    if (_stricmp(cls, "ListBox") == 0) {
      const LRESULT count = SendMessageA(wnd, LB_GETCOUNT, 0, 0);
      for (LRESULT i = 0; i < count; ++i) {
        // Asked in UTF-16: Wine passes the "A" form of this message between
        // processes with the wrong width.
        wchar_t wide[512] = L"";
        SendMessageW(wnd, LB_GETTEXT, i, reinterpret_cast<LPARAM>(wide));
        char item[1024] = "";
        // The length -1 makes the conversion include the terminating zero, so item can be read as
        // a C string.
        WideCharToMultiByte(CP_ACP, 0, wide, -1, item, sizeof item, nullptr, nullptr);
        info.items.emplace_back(item, SendMessageA(wnd, LB_GETITEMDATA, i, 0) == 1);
      }
    }
    out.push_back(std::move(info));
  }
  return out;
}

// The result points into the caller's vector and is valid only while that vector lives unchanged.
// With equal texts the first control wins.
const ControlInfo* findControl(const std::vector<ControlInfo>& controls, const std::string& text) {
  for (const auto& c : controls)
    if (c.text == text) return &c;
  return nullptr;
}

bool pressButton(HWND parent, const std::string& caption) {
  for (HWND wnd : children(parent)) {
    char cls[64] = "";
    GetClassNameA(wnd, cls, sizeof cls);
    if (_stricmp(cls, "Button") != 0 || windowText(wnd) != caption) continue;
    // A disabled button ends the search with false, even if another has the same caption. For an
    // enabled one the notification goes to its direct parent, which need not be the window passed
    // in.
    if (!IsWindowEnabled(wnd)) return false;
    // What a click amounts to for the owner: the button's notification.
    PostMessageA(GetParent(wnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(wnd), BN_CLICKED), reinterpret_cast<LPARAM>(wnd));
    return true;
  }
  return false;
}

void requestClose(HWND wnd) { PostMessageA(wnd, WM_CLOSE, 0, 0); }

Process::Process(const std::string& commandLine, const std::string& folder) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  // CreateProcessA takes a writable buffer, so it gets a copy of the command line.
  std::string cmd = commandLine;
  // On failure info_ is cleared: started() is then false, wait() gives -1 and the destructor has
  // nothing to close.
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &si, &info_))
    info_ = PROCESS_INFORMATION{};
}

// Closing the handles does not end the program, which runs on if it has not finished.
Process::~Process() {
  if (info_.hThread) CloseHandle(info_.hThread);
  if (info_.hProcess) CloseHandle(info_.hProcess);
}

long Process::wait(int timeoutMs) {
  // A program that was never started also gives -1. The handle stays open, so after a timeout the
  // caller can wait again.
  if (!info_.hProcess || WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(info_.hProcess, &code);
  return static_cast<long>(code);
}

bool Process::running() { return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }

void Process::kill() {
  // Termination is only requested here and may finish a little later. Call wait() to be sure,
  // which then returns 99.
  if (running()) TerminateProcess(info_.hProcess, 99);
}

namespace {
struct ProcessWindows {
  DWORD processId;
  std::vector<HWND> windows;
};
BOOL CALLBACK collectProcessWindow(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<ProcessWindows*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // EnumWindows walks the top-level windows of the whole desktop, so the owning process has to be
  // compared for each one.
  if (owner == search.processId && IsWindowVisible(window)) search.windows.push_back(window);
  return TRUE;
}
}  // namespace

std::vector<HWND> visibleTopLevelWindows(DWORD processId) {
  ProcessWindows search{processId, {}};
  EnumWindows(collectProcessWindow, reinterpret_cast<LPARAM>(&search));
  return search.windows;
}

SystemFolders systemFolders() {
  char system[MAX_PATH] = "", windows[MAX_PATH] = "", wow64[MAX_PATH] = "";
  GetSystemDirectoryA(system, sizeof system);
  GetSystemWindowsDirectoryA(windows, sizeof windows);
  const std::string named = std::string(system) + "\\";
  if constexpr (sizeof(void*) == 8) return {false, named, named, named};
  GetSystemWow64DirectoryA(wow64, sizeof wow64);
  return {true, std::string(wow64) + "\\", std::string(windows) + "\\Sysnative\\", named};
}

std::string keptUninstallerFolder(const std::string& product) {
  char common[MAX_PATH] = "";
  SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES_COMMON, nullptr, SHGFP_TYPE_CURRENT, common);
  return std::string(common) + "\\Halvex Software\\" + (product.empty() ? "" : product + "\\");
}

std::vector<std::string> visibleWindows(DWORD processId) {
  std::vector<std::string> windows;
  for (HWND window : visibleTopLevelWindows(processId)) {
    char cls[128] = "", title[1024] = "";
    GetClassNameA(window, cls, sizeof cls);
    // The title as the system holds it: a WM_GETTEXT would reach a
    // window of the other program that is being destroyed and get nothing.
    GetWindowTextA(window, title, sizeof title);
    windows.push_back(std::string(cls) + " \"" + title + "\"");
  }
  return windows;
}

WatchedRun watchUntilEnd(Process& program, int timeoutMs) {
  WatchedRun run;
  waitUntil(
      [&] {
        const bool ended = !program.running();  // asked first: a window seen after it cannot be the program's
        for (const auto& w : visibleWindows(program.id()))
          if (std::find(run.windowsSeen.begin(), run.windowsSeen.end(), w) == run.windowsSeen.end())
            run.windowsSeen.push_back(w);
        return ended;
      },
      timeoutMs);
  // The wait of 0 only fetches the code. If the time ran out it gives -1, and the program is left
  // running for the caller to deal with.
  run.exitCode = program.wait(0);
  return run;
}

std::string ownFolder() {
  char path[MAX_PATH * 2];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string s(path, n);
  return s.substr(0, s.find_last_of('\\') + 1);
}

namespace {

HANDLE inheritableFile(const std::string& path) {
  // The TRUE marks the handle as inheritable. Without it the started program could not use the
  // handle, even though runConsole asks for inheritance.
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string readWithoutCR(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  // One CR is taken from each CR LF pair and a lone CR stays: "a\r\nb" becomes "a\nb", and
  // "\r\r\n" becomes "\r\n".
  for (auto pos = text.find("\r\n"); pos != std::string::npos; pos = text.find("\r\n", pos)) text.erase(pos, 1);
  return text;
}

}  // namespace

ConsoleRun runConsole(const std::string& commandLine, const std::string& scratch, int timeoutMs) {
  // Names of their own each run: under Wine the console host started for
  // the program may still hold the last run's files for a moment.
  static int runs = 0;
  const std::string stem = scratch + "console-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++runs);
  const std::string outPath = stem + ".out", errPath = stem + ".err";
  HANDLE out = inheritableFile(outPath), err = inheritableFile(errPath);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = out;
  si.hStdError = err;
  PROCESS_INFORMATION pi{};
  std::string cmd = commandLine;
  ConsoleRun result;
  if (CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) {
    if (WaitForSingleObject(pi.hProcess, static_cast<DWORD>(timeoutMs)) == WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(pi.hProcess, &code);
      result.exitCode = static_cast<long>(code);
    } else {
      TerminateProcess(pi.hProcess, 99);
      // Termination does not wait for the process to be gone, and until then it may hold the
      // output files. The exit code stays -1, but what was printed so far is still read.
      WaitForSingleObject(pi.hProcess, 5000);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  // These handles do not share deletion, so DeleteFileA below would fail while they are open.
  CloseHandle(out);
  CloseHandle(err);
  result.out = readWithoutCR(outPath);
  result.err = readWithoutCR(errPath);
  DeleteFileA(outPath.c_str());
  DeleteFileA(errPath.c_str());
  return result;
}

}  // namespace hx::e2e
