#include "uMain.h"

#include <algorithm>

#include "build_settings.h"

namespace hx::apps {
namespace {

enum ControlId { idProcess = 100, idSteps, idProgress, idFinish };
constexpr UINT_PTR kTimer1 = 1;
constexpr int kFormWidth = 420, kFormHeight = 170, kPanel2Height = 41;

}  // namespace

UninstallerWindow::UninstallerWindow(platform::Platform& platform, cmdline::Display display)
    : logic_(platform, *this, display) {}

bool UninstallerWindow::Start() {
  const std::string caption = uninstall::WindowCaption(build::kVendorUrl);
  create("TForm1", caption, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, win32::scaled(kFormWidth),
         win32::scaled(kFormHeight));
  // The caption names the vendor's site: the form widens rather than cut it off.
  formWidth_ = std::max(win32::scaled(kFormWidth), win32::captionWidth(handle(), caption));
  // Applies formWidth_, so it must follow the line that computes it and precede createControls,
  // which lays the controls out from the resulting client area.
  ShowRunSize();
  createControls();
  centreOnScreen();
  if (!logic_.FormCreate()) return false;
  // Without a visible window the run still follows, so this counts as success.
  if (!logic_.ShowsWindow()) return true;
  // Centred again because FormCreate can change the size through ShowRunSize.
  centreOnScreen();
  ShowWindow(handle(), SW_SHOW);
  UpdateWindow(handle());
  return true;
}

void UninstallerWindow::createControls() {
  using win32::scaled;
  RECT client;
  GetClientRect(handle(), &client);
  // The lower 41 units hold the gauge and the button. At 96 DPI the button starts 8 below the
  // panel's top and is 25 high, which leaves 8 under it.
  const int w = client.right, panel1Height = client.bottom - scaled(kPanel2Height);
  const HWND form = handle();
  gbProcess_.create(form, {" Uninstall Process: ", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 0, w, panel1Height, idProcess},
                    font_.get());
  clbUninstallProcess_.create(form,
                              {"", WS_VISIBLE | WS_TABSTOP, scaled(8), scaled(18), w - scaled(16),
                               panel1Height - scaled(26), idSteps},
                              font_.get(), false);
  gProgress_.create(form, {"0%", WS_CHILD | WS_VISIBLE, scaled(8), panel1Height + scaled(8), scaled(200), scaled(24),
                           idProgress});
  // Disabled until the steps are done: the form exists while the question
  // before them is asked, and nothing may finish it then.
  bnFinish_.create(form,
                   {"&Finish", WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_TABSTOP | BS_PUSHBUTTON, scaled(216),
                    panel1Height + scaled(8), scaled(75), scaled(25), idFinish},
                   font_.get());
  // TickStep uses the position in this list, so the order of kStepItems must match the logic's
  // step numbers.
  for (const char* item : uninstall::kStepItems) clbUninstallProcess_.add(item, false);
}

void UninstallerWindow::SetProcessCaption(const std::string& caption) {
  gbProcess_.setText(caption);
  // The group box paints its whole face for a new caption, over the step
  // list inside it and the list's border: the list is drawn again on top.
  RedrawWindow(clbUninstallProcess_.handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void UninstallerWindow::SetGauge(int percent) {
  gProgress_.setProgress(percent);
  // Asks for the repaint now, since a running step can keep the message loop waiting.
  gProgress_.update();
}

void UninstallerWindow::TickStep(int step) { clbUninstallProcess_.setChecked(step, true); }

void UninstallerWindow::EnableFinish(bool enabled) {
  bnFinish_.enable(enabled);
  // Focus follows enabling, as a disabled button cannot take keyboard input.
  if (enabled) bnFinish_.focus();
}

void UninstallerWindow::EnableTimer(bool enabled) {
  if (enabled)
    startTimer(kTimer1, 1000);
  else
    stopTimer(kTimer1);
}

void UninstallerWindow::ShowRunSize() { setOuterSize(formWidth_, win32::scaled(kFormHeight)); }

// Posted and not sent, so the close is handled only after the calling logic method has returned.
void UninstallerWindow::RequestClose() { PostMessageA(handle(), WM_CLOSE, 0, 0); }

void UninstallerWindow::EndApplication() {
  // Lets a later WM_CLOSE destroy the window without asking FormClose.
  ended_ = true;
  PostQuitMessage(0);
}

LRESULT UninstallerWindow::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_TIMER:
      if (wParam == kTimer1) logic_.Timer1Timer();
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == idFinish && HIWORD(wParam) == BN_CLICKED) logic_.bnFinishClick();
      return 0;
    case WM_MEASUREITEM:
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = win32::CheckList::itemHeight();
      return TRUE;
    case WM_DRAWITEM:
      return win32::CheckList::drawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    case WM_CLOSE:
      // Before Finish the close box does nothing; after loading failed or
      // the user said No, the program is ending anyway.
      if (ended_ || logic_.FormClose()) DestroyWindow(handle());
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return defaultHandling(msg, wParam, lParam);
}

}  // namespace hx::apps
