// What every control of a form is: a child window that the form's window
// owns (it goes with its parent), made from one row of the form's layout.
#pragma once

#include <string>

#include "windows_api.h"

namespace hx::win32 {

// One control of a form's layout, in the form's client pixels.
struct ControlLayout {
  const char* caption;
  DWORD style;
  int x, y, width, height;
  int id;
};

class Control {
 public:
  Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  HWND handle() const { return hwnd_; }
  void setText(const std::string& text);
  std::string text() const;
  void show(bool visible);
  bool visible() const { return IsWindowVisible(hwnd_) != FALSE; }
  void enable(bool enabled) { EnableWindow(hwnd_, enabled); }
  bool enabled() const { return IsWindowEnabled(hwnd_) != FALSE; }
  void focus() { SetFocus(hwnd_); }
  // Paints what changed now rather than when the queue gets to it: the
  // work that changed it holds the thread.
  void update() { UpdateWindow(hwnd_); }

 protected:
  void create(HWND parent, const char* windowClass, const ControlLayout& layout, HFONT font, DWORD exStyle = 0);

 private:
  HWND hwnd_ = nullptr;
};

}  // namespace hx::win32
