#include "progress_window.h"

namespace hx::apps {
namespace {

constexpr int kClientWidth = 271, kClientHeight = 109;
enum ControlId { idLabel = 100, idIndicator, idCancel = IDCANCEL };

BOOL CALLBACK collectEnabled(HWND window, LPARAM data) {
  auto* found = reinterpret_cast<std::pair<HWND, std::vector<HWND>*>*>(data);
  if (window != found->first && IsWindowVisible(window) && IsWindowEnabled(window)) found->second->push_back(window);
  return TRUE;
}

}  // namespace

TFormProgressWindow::TFormProgressWindow(install::InstallContext& context) : logic_(context, *this) {}

void TFormProgressWindow::Create(HWND owner) {
  using win32::scaled;
  win32::registerGaugeClass();
  create("TFormProgress", "Setup progress", WS_POPUP | WS_CAPTION | DS_MODALFRAME, 100, 100, owner);
  setClientSize(scaled(kClientWidth), scaled(kClientHeight));
  const int gaugeWidth = 224, buttonWidth = 75;
  const win32::ControlSpec table[] = {
      {"Label1", "STATIC", "Copying files...", WS_CHILD | WS_VISIBLE | SS_CENTER, 0, scaled(12),
       scaled(kClientWidth), scaled(16), idLabel},
      {"Indicator", win32::kGaugeClass, "0%", WS_CHILD | WS_VISIBLE, scaled((kClientWidth - gaugeWidth) / 2),
       scaled(34), scaled(gaugeWidth), scaled(24), idIndicator},
      {"CancelBtn", "BUTTON", "Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
       scaled((kClientWidth - buttonWidth) / 2), scaled(72), scaled(buttonWidth), scaled(25), idCancel},
  };
  HWND* slots[] = {&Label1_, &Indicator_, &CancelBtn_};
  for (std::size_t i = 0; i < std::size(table); ++i) *slots[i] = win32::createControl(handle(), table[i], font_.get());
  win32::setGaugeProgress(Indicator_, 0);
}

void TFormProgressWindow::ShowProgress() {
  PrevActiveWindow_ = GetActiveWindow();
  DisabledWindows_.clear();
  std::pair<HWND, std::vector<HWND>*> found{handle(), &DisabledWindows_};
  EnumThreadWindows(GetCurrentThreadId(), collectEnabled, reinterpret_cast<LPARAM>(&found));
  for (HWND w : DisabledWindows_) EnableWindow(w, FALSE);
  ShowWindow(Label1_, SW_SHOW);
  win32::setGaugeProgress(Indicator_, 0);
  centreOnScreen();
  ShowWindow(handle(), SW_SHOW);
  SetForegroundWindow(handle());
  SetFocus(CancelBtn_);
  UpdateWindow(handle());
}

void TFormProgressWindow::CloseProgress() {
  for (HWND w : DisabledWindows_)
    if (IsWindow(w)) EnableWindow(w, TRUE);
  DisabledWindows_.clear();
  ShowWindow(handle(), SW_HIDE);
  if (PrevActiveWindow_ && IsWindow(PrevActiveWindow_)) SetActiveWindow(PrevActiveWindow_);
}

void TFormProgressWindow::SetProgress(int percent) {
  win32::setGaugeProgress(Indicator_, percent);
  UpdateWindow(Indicator_);
}

LRESULT TFormProgressWindow::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      // The button and the Esc key.
      if (LOWORD(wParam) == idCancel) logic_.CancelBtnClick();
      return 0;
    case WM_CLOSE:
      // There is no close box; Alt+F4 asks like Cancel.
      logic_.CancelBtnClick();
      return 0;
  }
  return defaultHandling(msg, wParam, lParam);
}

}  // namespace hx::apps
