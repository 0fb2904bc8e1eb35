#include "application_window.h"

namespace hx::apps {

ApplicationWindow::ApplicationWindow(const std::string& title) {
  create("HxApplication", title, WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0,
         nullptr, 0);
}

void ApplicationWindow::ShowButton() {
  // In the middle of the screen, where the wizard lies above it.
  SetWindowPos(handle(), nullptr, GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
               SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(handle(), SW_SHOWNOACTIVATE);
}

LRESULT ApplicationWindow::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE) {
    // A click on the task bar button activates this window, which nobody
    // can see: the user gets the window they last worked in.
    const HWND last = GetLastActivePopup(handle());
    if (last && last != handle() && IsWindowVisible(last) && IsWindowEnabled(last)) SetActiveWindow(last);
    return 0;
  }
  return defaultHandling(msg, wParam, lParam);
}

}  // namespace hx::apps
