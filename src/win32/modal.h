// Modal windows as Windows makes its own dialogs modal: while one runs, its
// owner and the other top-level windows of the thread take no input; when
// it ends they are enabled again and the owner becomes the active window.
#pragma once

#include <functional>
#include <vector>

#include "window.h"

namespace hx::win32 {

// Disables, for as long as it lives, every visible and enabled top-level
// window of the thread except `modal`, the owner included; then enables the
// same windows again (a window disabled before stays disabled) and activates
// the owner.
class ModalGuard {
 public:
  ModalGuard(HWND modal, HWND owner);
  ModalGuard(const ModalGuard&) = delete;
  ModalGuard& operator=(const ModalGuard&) = delete;
  ~ModalGuard();

 private:
  HWND owner_;
  std::vector<HWND> disabled_;
};

// A window that runs modally over its owner until End() is called or the
// program is asked to quit.
class ModalWindow : public Window {
 public:
  // Shows the window under a ModalGuard and runs messages until End();
  // `shown` runs once the window is on the screen. Hidden again afterwards;
  // false when the program is quitting.
  bool RunModal(HWND owner, const std::function<void()>& shown = {});
  void End() { ended_ = true; }
  bool Ended() const { return ended_; }

 private:
  bool ended_ = false;
};

}  // namespace hx::win32
