#include "window.h"

#include <exception>

namespace hx::win32 {

Window::~Window() {
  if (hwnd_) {
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

LRESULT CALLBACK Window::procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcA(hwnd, msg, wParam, lParam);
  try {
    LRESULT result = self->handleMessage(msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
      self->hwnd_ = nullptr;
    }
    return result;
  } catch (const std::exception& e) {
    MessageBoxA(hwnd, e.what(), "Error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
  } catch (...) {
    MessageBoxA(hwnd, "Unexpected error", "Error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
  }
  return 0;
}

LRESULT Window::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) { return defaultHandling(msg, wParam, lParam); }

void Window::create(const char* className, const std::string& caption, DWORD style, int width, int height) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  if (!GetClassInfoExA(GetModuleHandleA(nullptr), className, &wc)) {
    wc = WNDCLASSEXA{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hIcon = LoadIcon(GetModuleHandleA(nullptr), MAKEINTRESOURCE(1));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = className;
    RegisterClassExA(&wc);
  }
  CreateWindowExA(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, className, caption.c_str(), style, CW_USEDEFAULT,
                  CW_USEDEFAULT, width, height, nullptr, nullptr, GetModuleHandleA(nullptr), this);
}

void Window::centreOnScreen() {
  RECT r;
  GetWindowRect(hwnd_, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  SetWindowPos(hwnd_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, 0,
               0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::setOuterSize(int width, int height) {
  SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND createControl(HWND parent, const ControlSpec& control, HFONT font) {
  HWND h = CreateWindowExA(0, control.windowClass, control.caption, control.style, control.x, control.y, control.width, control.height,
                           parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), GetModuleHandleA(nullptr),
                           nullptr);
  if (h && font) SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return h;
}

FormFont::FormFont() {
  HDC dc = GetDC(nullptr);
  const int height = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
  ReleaseDC(nullptr, dc);
  font_ = CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
}

FormFont::~FormFont() {
  if (font_) DeleteObject(font_);
}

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
      filled.right = r.left + (r.right - r.left) * percent / 100;
      RECT empty = r;
      empty.left = filled.right;
      HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
      FillRect(dc, &filled, blue);
      DeleteObject(blue);
      FillRect(dc, &empty, GetSysColorBrush(COLOR_WINDOW));
      char text[16];
      GetWindowTextA(hwnd, text, sizeof text);
      SetBkMode(dc, TRANSPARENT);
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(GetParent(hwnd), WM_GETFONT, 0, 0)));
      SetTextColor(dc, percent >= 50 ? RGB(255, 255, 255) : RGB(0, 0, 0));
      DrawTextA(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

void registerGaugeClass() {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  if (GetClassInfoExA(GetModuleHandleA(nullptr), kGaugeClass, &wc)) return;
  wc = WNDCLASSEXA{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = gaugeProcedure;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kGaugeClass;
  RegisterClassExA(&wc);
}

void setGaugeProgress(HWND gauge, int percent) {
  percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
  SetWindowLongPtrA(gauge, GWLP_USERDATA, percent);
  SetWindowTextA(gauge, (std::to_string(percent) + "%").c_str());
  InvalidateRect(gauge, nullptr, FALSE);
}

void setChecked(HWND list, int index, bool checked) {
  SendMessageA(list, LB_SETITEMDATA, index, checked ? 1 : 0);
  InvalidateRect(list, nullptr, TRUE);
}

bool drawCheckListItem(const DRAWITEMSTRUCT& item) {
  if (item.CtlType != ODT_LISTBOX || item.itemID == static_cast<UINT>(-1)) return false;
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
  const int box = r.bottom - r.top - 2;
  RECT check{r.left + 2, r.top + 1, r.left + 2 + box, r.top + 1 + box};
  DrawFrameControl(dc, &check, DFC_BUTTON,
                   DFCS_BUTTONCHECK | DFCS_FLAT | (item.itemData == 1 ? DFCS_CHECKED : 0));
  char text[256] = "";
  SendMessageA(item.hwndItem, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text));
  RECT label = r;
  label.left = check.right + 4;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  DrawTextA(dc, text, -1, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  return true;
}

int runMessageLoop() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    if (root && IsDialogMessageA(root, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace hx::win32
