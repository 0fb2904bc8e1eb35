#include "window.h"

#include <cstring>
#include <exception>

#include "gdi_objects.h"
#include "util/cancelled.h"
#include "util/fatal_error.h"
#include "win32_message_boxes.h"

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
  } catch (const Cancelled&) {
    // The Cancel has stopped the work it was meant to stop; nothing to show.
  } catch (const FatalError& e) {
    ShowError(hwnd, e.what());
    PostQuitMessage(1);
  } catch (const std::exception& e) {
    ShowError(hwnd, e.what());
  } catch (...) {
    ShowError(hwnd, "Unexpected error");
  }
  return 0;
}

LRESULT Window::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) { return defaultHandling(msg, wParam, lParam); }

void Window::create(const char* className, const std::string& caption, DWORD style, int width, int height,
                    HWND owner, DWORD exStyle) {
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
  CreateWindowExA(exStyle, className, caption.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT, width, height, owner,
                  nullptr, GetModuleHandleA(nullptr), this);
}

void Window::setClientSize(int width, int height) {
  RECT r{0, 0, width, height};
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrA(hwnd_, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(hwnd_, GWL_EXSTYLE)));
  setOuterSize(r.right - r.left, r.bottom - r.top);
}

namespace {

// The screen's pixels per inch, read once: forms are laid out for it.
int screenDpi() {
  static const int dpi = [] {
    const int value = GetDeviceCaps(WindowDC().get(), LOGPIXELSY);
    return value > 0 ? value : 96;
  }();
  return dpi;
}

}  // namespace

int scaled(int pixels96) { return MulDiv(pixels96, screenDpi(), 96); }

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

bool isGroupBox(const ControlSpec& control) {
  return _stricmp(control.windowClass, "BUTTON") == 0 && (control.style & BS_TYPEMASK) == BS_GROUPBOX;
}

}  // namespace

HWND createControl(HWND parent, const ControlSpec& control, HFONT font, DWORD exStyle) {
  const bool groupBox = isGroupBox(control);
  // A group box lies beneath the controls it frames and never paints over them.
  const DWORD style = control.style | (groupBox ? WS_CLIPSIBLINGS : 0);
  HWND h = CreateWindowExA(exStyle, control.windowClass, control.caption, style, control.x, control.y, control.width,
                           control.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)),
                           GetModuleHandleA(nullptr), nullptr);
  if (h && font) SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (h && groupBox) {
    SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowSubclass(h, groupBoxProcedure, 1, 0);
  }
  return h;
}

int captionWidth(HWND window, const std::string& caption) {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return 0;
  const GdiObject<HFONT> font(CreateFontIndirectA(&metrics.lfCaptionFont));
  const WindowDC dc(window);
  HGDIOBJ old = SelectObject(dc.get(), font.get());
  SIZE extent{};
  GetTextExtentPoint32A(dc.get(), caption.c_str(), static_cast<int>(caption.size()), &extent);
  SelectObject(dc.get(), old);
  // The icon, the close box and the frame on both sides, with some air.
  const int frame = GetSystemMetrics(SM_CXDLGFRAME) + GetSystemMetrics(SM_CXBORDER);
  return extent.cx + GetSystemMetrics(SM_CXSMICON) + 2 * metrics.iCaptionWidth + 2 * frame + scaled(16);
}

FormFont::FormFont() : FormFont(8, false) {}

FormFont::FormFont(int points, bool bold) {
  const int height = -MulDiv(points, screenDpi(), 72);
  font_ = CreateFontA(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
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

bool isChecked(HWND list, int index) { return SendMessageA(list, LB_GETITEMDATA, index, 0) == 1; }

namespace {

int checkBoxSize(const RECT& item) { return item.bottom - item.top - 2; }

void toggle(HWND list, int index) {
  if (index < 0 || index >= static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0))) return;
  setChecked(list, index, !isChecked(list, index));
  SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), kCheckListClickCheck),
               reinterpret_cast<LPARAM>(list));
}

LRESULT CALLBACK checkListProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const LRESULT hit = SendMessageA(hwnd, LB_ITEMFROMPOINT, 0, lParam);
      const int index = LOWORD(hit);
      const LRESULT result = DefSubclassProc(hwnd, msg, wParam, lParam);
      RECT item;
      if (!HIWORD(hit) && SendMessageA(hwnd, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item)) != LB_ERR &&
          GET_X_LPARAM(lParam) < item.left + 2 + checkBoxSize(item) + 2)
        toggle(hwnd, index);
      return result;
    }
    case WM_CHAR:
      if (wParam == ' ') {
        toggle(hwnd, static_cast<int>(SendMessageA(hwnd, LB_GETCURSEL, 0, 0)));
        return 0;
      }
      break;
    case WM_GETDLGCODE:
      return DefSubclassProc(hwnd, msg, wParam, lParam) | DLGC_WANTCHARS;
  }
  return DefSubclassProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void makeUserCheckable(HWND list) { SetWindowSubclass(list, checkListProcedure, 1, 0); }

int checkListItemHeight() { return scaled(14); }

bool drawCheckListItem(const DRAWITEMSTRUCT& item) {
  if (item.CtlType != ODT_LISTBOX || item.itemID == static_cast<UINT>(-1)) return false;
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
  const int box = checkBoxSize(r);
  RECT check{r.left + 2, r.top + 1, r.left + 2 + box, r.top + 1 + box};
  DrawFrameControl(dc, &check, DFC_BUTTON,
                   DFCS_BUTTONCHECK | DFCS_FLAT | (item.itemData == 1 ? DFCS_CHECKED : 0));
  char text[256] = "";
  SendMessageA(item.hwndItem, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text));
  RECT label = r;
  label.left = check.right + 4;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  SIZE extent{};
  GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &extent);
  RECT mark{label.left - 1, r.top, label.left + extent.cx + 2, r.bottom};
  if (selected) FillRect(dc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  DrawTextA(dc, text, -1, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &mark);
  return true;
}

void dispatch(MSG& msg) {
  HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  if (root && IsDialogMessageA(root, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

int runMessageLoop() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) dispatch(msg);
  return static_cast<int>(msg.wParam);
}

bool runModalLoop(const bool& done) {
  MSG msg;
  while (!done) {
    if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    dispatch(msg);
  }
  return true;
}

}  // namespace hx::win32
