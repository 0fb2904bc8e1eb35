#include "modal.h"

#include "message_loop.h"

namespace hx::win32 {
namespace {

struct Collect {
  HWND modal;
  std::vector<HWND>* found;
};

BOOL CALLBACK collectEnabled(HWND window, LPARAM data) {
  const auto* collect = reinterpret_cast<const Collect*>(data);
  if (window != collect->modal && IsWindowVisible(window) && IsWindowEnabled(window))
    collect->found->push_back(window);
  return TRUE;
}

}  // namespace

ModalGuard::ModalGuard(HWND modal, HWND owner) : owner_(owner) {
  Collect collect{modal, &disabled_};
  EnumThreadWindows(GetCurrentThreadId(), collectEnabled, reinterpret_cast<LPARAM>(&collect));
  // An owner that is hidden for now is still the owner: it is disabled too.
  if (owner && owner != modal && IsWindowEnabled(owner) && !IsWindowVisible(owner)) disabled_.push_back(owner);
  for (HWND window : disabled_) EnableWindow(window, FALSE);
}

ModalGuard::~ModalGuard() {
  // Enabled before the modal window goes, so that Windows does not hand the
  // activation to another program's window in between.
  for (HWND window : disabled_)
    if (IsWindow(window)) EnableWindow(window, TRUE);
  if (owner_ && IsWindow(owner_) && IsWindowVisible(owner_)) SetActiveWindow(owner_);
}

bool ModalWindow::RunModal(HWND owner, const std::function<void()>& shown) {
  ended_ = false;
  bool running = true;
  {
    const ModalGuard guard(handle(), owner);
    ShowWindow(handle(), SW_SHOW);
    SetForegroundWindow(handle());
    UpdateWindow(handle());
    if (shown) shown();
    running = runModalLoop(ended_);
  }
  ShowWindow(handle(), SW_HIDE);
  return running;
}

}  // namespace hx::win32
