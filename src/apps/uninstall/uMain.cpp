#include "uMain.h"

#include <algorithm>

#include "build_settings.h"

namespace hx::apps {
namespace {

enum ControlId { idProcess = 100, idSteps, idProgress, idFinish };
constexpr UINT_PTR kTimer1 = 1;
constexpr int kFormWidth = 420, kFormHeight = 170, kPanel2Height = 41;

}  // namespace

TForm1::TForm1(platform::Platform& platform, cmdline::Display display)
    : platform_(platform), logic_(platform, *this, display) {}

bool TForm1::Start() {
  win32::registerGaugeClass();
  const std::string caption = uninstall::WindowCaption(build::kVendorUrl);
  create("TForm1", caption, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, win32::scaled(kFormWidth),
         win32::scaled(kFormHeight));
  // The caption names the vendor's site: the form widens rather than cut it off.
  formWidth_ = std::max(win32::scaled(kFormWidth), win32::captionWidth(handle(), caption));
  ShowRunSize();
  createControls();
  centreOnScreen();
  if (!logic_.FormCreate()) return false;
  if (!logic_.ShowsWindow()) return true;
  centreOnScreen();
  ShowWindow(handle(), SW_SHOW);
  UpdateWindow(handle());
  return true;
}

void TForm1::createControls() {
  using win32::scaled;
  RECT client;
  GetClientRect(handle(), &client);
  const int w = client.right, panel1Height = client.bottom - scaled(kPanel2Height);
  const win32::ControlSpec table[] = {
      {"gbProcess", "BUTTON", " Uninstall Process: ", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 0, w, panel1Height,
       idProcess},
      {"clbUninstallProcess", "LISTBOX", "", win32::kCheckListStyle | WS_TABSTOP, scaled(8), scaled(18),
       w - scaled(16), panel1Height - scaled(26), idSteps},
      {"gProgress", win32::kGaugeClass, "0%", WS_CHILD | WS_VISIBLE, scaled(8), panel1Height + scaled(8), scaled(200),
       scaled(24), idProgress},
      {"bnFinish", "BUTTON", "&Finish", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, scaled(216),
       panel1Height + scaled(8), scaled(75), scaled(25), idFinish},
  };
  HWND* slots[] = {&gbProcess_, &clbUninstallProcess_, &gProgress_, &bnFinish_};
  for (std::size_t i = 0; i < std::size(table); ++i)
    *slots[i] = win32::createControl(handle(), table[i], font_.get(),
                                     &table[i] == &table[1] ? win32::kCheckListExStyle : 0);
  for (const char* item : uninstall::kStepItems)
    SendMessageA(clbUninstallProcess_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  win32::setGaugeProgress(gProgress_, 0);
}

void TForm1::SetProcessCaption(const std::string& caption) { SetWindowTextA(gbProcess_, caption.c_str()); }

void TForm1::SetGauge(int percent) {
  win32::setGaugeProgress(gProgress_, percent);
  UpdateWindow(gProgress_);
}

void TForm1::TickStep(int step) { win32::setChecked(clbUninstallProcess_, step, true); }

void TForm1::EnableFinish(bool enabled) {
  EnableWindow(bnFinish_, enabled);
  if (enabled) SetFocus(bnFinish_);
}

void TForm1::EnableTimer(bool enabled) {
  if (enabled)
    SetTimer(handle(), kTimer1, 1000, nullptr);
  else
    KillTimer(handle(), kTimer1);
}

void TForm1::ShowRunSize() { setOuterSize(formWidth_, win32::scaled(kFormHeight)); }

void TForm1::RequestClose() { PostMessageA(handle(), WM_CLOSE, 0, 0); }

void TForm1::EndApplication() {
  ended_ = true;
  PostQuitMessage(0);
}

LRESULT TForm1::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_TIMER:
      if (wParam == kTimer1) logic_.Timer1Timer();
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == idFinish && HIWORD(wParam) == BN_CLICKED) logic_.bnFinishClick();
      return 0;
    case WM_MEASUREITEM:
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = win32::checkListItemHeight();
      return TRUE;
    case WM_DRAWITEM:
      return win32::drawCheckListItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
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
