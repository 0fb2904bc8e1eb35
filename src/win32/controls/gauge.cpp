/*
 * Paints a percentage bar in a window class of its own. The position lives in the window's user
 * data rather than in the object, so the window procedure needs no pointer back to it. Setting the
 * progress stores the number, rewrites the window text and invalidates, and the next WM_PAINT
 * draws from both.
 */
#include "controls/gauge.h"

#include "handles.h"
#include "window.h"

namespace hx::win32 {
namespace {

LRESULT CALLBACK gaugeProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      const int percent = static_cast<int>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
      RECT filled = r;
      // Multiplying before dividing keeps the precision: 200 pixels at 42% fill 84.
      filled.right = r.left + (r.right - r.left) * percent / 100;
      RECT empty = r;
      empty.left = filled.right;
      const Brush blue(CreateSolidBrush(RGB(0, 0, 255)));
      FillRect(dc, &filled, blue.get());
      FillRect(dc, &empty, GetSysColorBrush(COLOR_WINDOW));
      char text[16];
      GetWindowTextA(hwnd, text, sizeof text);
      SetBkMode(dc, TRANSPARENT);
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(GetParent(hwnd), WM_GETFONT, 0, 0)));
      // The centred text turns white once the blue reaches the middle of the bar.
      SetTextColor(dc, percent >= 50 ? RGB(255, 255, 255) : RGB(0, 0, 0));
      DrawTextA(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Painting covers the whole client area, so erasing first would only flicker.
      return 1;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

void Gauge::create(HWND parent, const ControlLayout& layout) {
  registerClassOnce(kWindowClass, gaugeProcedure);
  Control::create(parent, kWindowClass, layout, nullptr);
  setProgress(0);
}

void Gauge::setProgress(int percent) {
  percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
  SetWindowLongPtrA(handle(), GWLP_USERDATA, percent);
  setText(std::to_string(percent) + "%");
  InvalidateRect(handle(), nullptr, FALSE);
}

int Gauge::progress() const { return static_cast<int>(GetWindowLongPtrA(handle(), GWLP_USERDATA)); }

}  // namespace hx::win32
