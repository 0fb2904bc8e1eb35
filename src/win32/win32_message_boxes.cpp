#include "win32_message_boxes.h"

#include <string_view>

#include "handles.h"
#include "util/text.h"

namespace hx::win32 {
namespace {

// The system's boxes have no Yes / Cancel pair: an OK / Cancel box whose OK
// button is relabelled when the box is activated. The hook lives only while
// the box does, and it touches no window but a dialog box of this thread.
LRESULT CALLBACK relabelOk(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    const HWND window = reinterpret_cast<HWND>(wParam);
    char cls[16] = "";
    GetClassNameA(window, cls, sizeof cls);
    if (std::string_view(cls) == "#32770") SetDlgItemTextA(window, IDOK, "&Yes");
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

std::string programName() {
  char path[MAX_PATH + 1] = "";
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string name = text::namePart(std::string_view(path, length));
  if (const auto dot = name.find_last_of('.'); dot != std::string::npos) name.erase(dot);
  return name;
}

// The application's title is one per program, as the system defines it.
std::string& applicationTitle() {
  static std::string title = programName();
  return title;
}

}  // namespace

void SetApplicationTitle(const std::string& title) { applicationTitle() = title; }

std::string ApplicationTitle() { return applicationTitle(); }

platform::Answer ShowBox(HWND owner, platform::BoxKind kind, const std::string& text, platform::Buttons buttons) {
  UINT flags = MB_TASKMODAL;
  Hook relabel;
  std::string caption = "Information";
  switch (kind) {
    case platform::BoxKind::Error: flags |= MB_ICONERROR; caption = "Error"; break;
    case platform::BoxKind::Warning: flags |= MB_ICONWARNING; caption = "Warning"; break;
    case platform::BoxKind::Information: flags |= MB_ICONINFORMATION; break;
    case platform::BoxKind::Confirmation: flags |= MB_ICONQUESTION; caption = "Confirm"; break;
    case platform::BoxKind::Plain: caption = ApplicationTitle(); break;
  }
  switch (buttons) {
    case platform::Buttons::Ok: flags |= MB_OK; break;
    case platform::Buttons::OkCancel: flags |= MB_OKCANCEL; break;
    case platform::Buttons::YesNo: flags |= MB_YESNO; break;
    case platform::Buttons::YesNoCancel: flags |= MB_YESNOCANCEL; break;
    case platform::Buttons::RetryCancel: flags |= MB_RETRYCANCEL; break;
    case platform::Buttons::YesCancel:
      flags |= MB_OKCANCEL;
      relabel.reset(SetWindowsHookExA(WH_CBT, relabelOk, nullptr, GetCurrentThreadId()));
      break;
  }
  const int pressed = MessageBoxA(owner, text.c_str(), caption.c_str(), flags);
  relabel.reset();
  switch (pressed) {
    case IDYES: return platform::Answer::Yes;
    case IDNO: return platform::Answer::No;
    case IDCANCEL: return platform::Answer::Cancel;
    case IDRETRY: return platform::Answer::Retry;
    case IDOK: return buttons == platform::Buttons::YesCancel ? platform::Answer::Yes : platform::Answer::Ok;
    default: return platform::Answer::Ok;
  }
}

void ShowError(HWND owner, const std::string& text) {
  ShowBox(owner, platform::BoxKind::Error, text, platform::Buttons::Ok);
}

platform::Answer Win32MessageBoxes::show(platform::BoxKind kind, const std::string& text, platform::Buttons buttons) {
  return ShowBox(GetActiveWindow(), kind, text, buttons);
}

}  // namespace hx::win32
