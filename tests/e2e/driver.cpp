#include "driver.h"

namespace hx::e2e {

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (done()) return true;
    if (static_cast<int>(GetTickCount() - start) > timeoutMs) return false;
    Sleep(50);
  }
}

std::string windowText(HWND wnd) {
  char buffer[4096];
  const LRESULT n = SendMessageA(wnd, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
  return std::string(buffer, static_cast<std::size_t>(n));
}

HWND findWindow(const std::string& title, const char* windowClass) {
  HWND wnd = FindWindowA(windowClass, title.c_str());
  return wnd && IsWindowVisible(wnd) ? wnd : nullptr;
}

HWND waitForWindow(const std::string& title, int timeoutMs, const char* windowClass) {
  HWND found = nullptr;
  waitUntil([&] { return (found = findWindow(title, windowClass)) != nullptr; }, timeoutMs);
  return found;
}

HWND waitForMessageBox(const std::string& caption, int timeoutMs) { return waitForWindow(caption, timeoutMs, "#32770"); }

std::string messageBoxText(HWND box) {
  char buffer[4096] = "";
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
        WideCharToMultiByte(CP_ACP, 0, wide, -1, item, sizeof item, nullptr, nullptr);
        info.items.emplace_back(item, SendMessageA(wnd, LB_GETITEMDATA, i, 0) == 1);
      }
    }
    out.push_back(std::move(info));
  }
  return out;
}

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
  std::string cmd = commandLine;
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &si, &info_))
    info_ = PROCESS_INFORMATION{};
}

Process::~Process() {
  if (info_.hThread) CloseHandle(info_.hThread);
  if (info_.hProcess) CloseHandle(info_.hProcess);
}

long Process::wait(int timeoutMs) {
  if (!info_.hProcess || WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(info_.hProcess, &code);
  return static_cast<long>(code);
}

bool Process::running() { return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }

void Process::kill() {
  if (running()) TerminateProcess(info_.hProcess, 99);
}

std::string ownFolder() {
  char path[MAX_PATH * 2];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string s(path, n);
  return s.substr(0, s.find_last_of('\\') + 1);
}

}  // namespace hx::e2e
