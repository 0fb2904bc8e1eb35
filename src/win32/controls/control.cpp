/*
 * Wraps the window calls shared by the controls: creation with an optional font, text and
 * visibility.
 */
#include "controls/control.h"

namespace hx::win32 {

void Control::create(HWND parent, const char* windowClass, const ControlLayout& layout, HFONT font, DWORD exStyle) {
  // For a child window the menu argument carries the control's id, which WM_COMMAND reports back.
  hwnd_ = CreateWindowExA(exStyle, windowClass, layout.caption, layout.style, layout.x, layout.y, layout.width, layout.height,
                          parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(layout.id)), GetModuleHandleA(nullptr),
                          nullptr);
  if (hwnd_ && font) SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void Control::setText(const std::string& text) { SetWindowTextA(hwnd_, text.c_str()); }

std::string Control::text() const {
  // One extra character takes the terminating null: "42%" needs four, and the resize drops it
  // again.
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd_)) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(hwnd_, text.data(), static_cast<int>(text.size()))));
  return text;
}

void Control::show(bool visible) { ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE); }

}  // namespace hx::win32
