/*
 * Hosts a caller's drawing function in a child window. Creation stores the painter first and then
 * the object's address in the window's user data, where the window procedure finds it on each
 * WM_PAINT. The object must therefore stay alive and in place as long as its window can be
 * painted.
 */
#include "controls/picture.h"

#include "window.h"

namespace hx::win32 {
namespace {

constexpr const char* kWindowClass = "HxPicture";

}  // namespace

LRESULT CALLBACK Picture::procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      // The address is still null for messages that arrive during creation.
      if (const auto* self = reinterpret_cast<const Picture*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
          self && self->painter_)
        self->painter_(dc, client);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_NCHITTEST:
      // Clicks go through to the form, as on the form's own surface.
      return HTTRANSPARENT;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void Picture::create(HWND parent, const ControlLayout& layout, Painter painter) {
  registerClassOnce(kWindowClass, procedure);
  painter_ = std::move(painter);
  Control::create(parent, kWindowClass, layout, nullptr);
  SetWindowLongPtrA(handle(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

}  // namespace hx::win32
