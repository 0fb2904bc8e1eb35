#include "controls/button.h"

namespace hx::win32 {
namespace {

// A group box draws its frame and caption only. Under a form that clips its
// children nobody paints the inside, and Wine shows it black around whatever
// the box holds: the box fills it in the colour its form gives statics.
LRESULT CALLBACK groupBoxProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  if (msg == WM_ERASEBKGND) {
    const auto dc = reinterpret_cast<HDC>(wParam);
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageA(GetParent(hwnd), WM_CTLCOLORSTATIC, wParam, reinterpret_cast<LPARAM>(hwnd)));
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    return 1;
  }
  return DefSubclassProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void Button::create(HWND parent, const ControlLayout& layout, HFONT font) {
  const bool groupBox = (layout.style & BS_TYPEMASK) == BS_GROUPBOX;
  ControlLayout own = layout;
  // A group box lies beneath the controls it frames and never paints over them.
  if (groupBox) own.style |= WS_CLIPSIBLINGS;
  Control::create(parent, "BUTTON", own, font);
  if (handle() && groupBox) {
    SetWindowPos(handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowSubclass(handle(), groupBoxProcedure, 1, 0);
  }
}

void Button::setChecked(bool checked) { SendMessageA(handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0); }

bool Button::checked() const { return SendMessageA(handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

}  // namespace hx::win32
