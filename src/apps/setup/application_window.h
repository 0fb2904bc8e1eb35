// Setup's application window: never seen itself, it owns the background
// window and through it every other window of setup, and it is the window
// whose task bar button bears the application's title, while the windows
// keep captions of their own.
#pragma once

#include <string>

#include "window.h"

namespace hx::apps {

class ApplicationWindow : public win32::Window {
 public:
  explicit ApplicationWindow(const std::string& title);
  // Puts the task bar button up; the window itself stays without size.
  void ShowButton();

 protected:
  LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace hx::apps
