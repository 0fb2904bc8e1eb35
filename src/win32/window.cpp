/*
 * Ties a Window object to its system window and holds the measuring helpers for laying out forms.
 * create passes the object along to CreateWindowExA, procedure stores it in the window's user data
 * on WM_NCCREATE, and from then on messages go to handleMessage until WM_NCDESTROY cuts the tie.
 * Exceptions from a handler end in procedure. Sizes are scaled from 96 pixels per inch to the
 * screen's own value.
 */
#include "window.h"

#include <exception>

#include "gdi_objects.h"
#include "util/cancelled.h"
#include "util/fatal_error.h"
#include "win32_message_boxes.h"

namespace hx::win32 {

Window::~Window() {
  if (hwnd_) {
    // Cleared first, so that the messages DestroyWindow sends get default handling and do not
    // reach an object being destroyed.
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

LRESULT CALLBACK Window::procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    // Set here because handlers already run before CreateWindowExA returns.
    self->hwnd_ = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  // Some messages arrive before WM_NCCREATE, when no object is attached yet.
  if (!self) return DefWindowProcA(hwnd, msg, wParam, lParam);
  // No exception may travel through the system code that called this procedure, so each one is
  // dealt with here and the message answers 0.
  try {
    LRESULT result = self->handleMessage(msg, wParam, lParam);
    // The last message a window gets; forgetting the handle keeps the destructor from destroying
    // the window again.
    if (msg == WM_NCDESTROY) {
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
      self->hwnd_ = nullptr;
    }
    return result;
  } catch (const Cancelled&) {
    // The Cancel has stopped the work it was meant to stop; nothing to show.
  } catch (const FatalError& e) {
    ShowError(hwnd, e.what());
    // Ends the message loop with exit code 1, once the user has closed the box.
    PostQuitMessage(1);
  } catch (const std::exception& e) {
    ShowError(hwnd, e.what());
  } catch (...) {
    ShowError(hwnd, "Unexpected error");
  }
  return 0;
}

LRESULT Window::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) { return defaultHandling(msg, wParam, lParam); }

void registerClassOnce(const char* className, WNDPROC procedure, HICON icon, HBRUSH background) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  // An already registered class is left as it is, so the icon and background of the first call
  // stay.
  if (GetClassInfoExA(GetModuleHandleA(nullptr), className, &wc)) return;
  wc = WNDCLASSEXA{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = procedure;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hIcon = icon;
  wc.hbrBackground = background;
  wc.lpszClassName = className;
  RegisterClassExA(&wc);
}

void Window::create(const char* className, const std::string& caption, DWORD style, int width, int height,
                    HWND owner, DWORD exStyle) {
  // A system colour used as a class brush must be given as its index plus one.
  registerClassOnce(className, procedure, LoadIcon(GetModuleHandleA(nullptr), MAKEINTRESOURCE(1)),
                    reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  CreateWindowExA(exStyle, className, caption.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT, width, height, owner,
                  nullptr, GetModuleHandleA(nullptr), this);
}

void Window::setClientSize(int width, int height) {
  RECT r{0, 0, width, height};
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrA(hwnd_, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(hwnd_, GWL_EXSTYLE)));
  // The adjusted rectangle grows outwards from zero: with a 3-pixel frame, a width of 300 becomes
  // -3 to 303, so 306.
  setOuterSize(r.right - r.left, r.bottom - r.top);
}

namespace {

// The screen's pixels per inch, read once: forms are laid out for it.
int screenDpi() {
  static const int dpi = [] {
    const int value = GetDeviceCaps(windowDC().get(), LOGPIXELSY);
    return value > 0 ? value : 96;
  }();
  return dpi;
}

}  // namespace

// At 120 pixels per inch, 8 becomes 10.
int scaled(int pixels96) { return MulDiv(pixels96, screenDpi(), 96); }

void Window::centreOnScreen() {
  RECT r;
  GetWindowRect(hwnd_, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  SetWindowPos(hwnd_, nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, 0,
               0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::setOuterSize(int width, int height) {
  // SWP_NOMOVE makes the call ignore the two zeros, so the window stays where it is.
  SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int captionWidth(HWND window, const std::string& caption) {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return 0;
  const Font font(CreateFontIndirectA(&metrics.lfCaptionFont));
  const WindowDC dc = windowDC(window);
  SIZE extent{};
  {
    // The inner block ends the selection before the font and the device context go away.
    const Selection selected(dc.get(), font.get());
    GetTextExtentPoint32A(dc.get(), caption.c_str(), static_cast<int>(caption.size()), &extent);
  }
  // The icon, the close box and the frame on both sides, with some air.
  const int frame = GetSystemMetrics(SM_CXDLGFRAME) + GetSystemMetrics(SM_CXBORDER);
  return extent.cx + GetSystemMetrics(SM_CXSMICON) + 2 * metrics.iCaptionWidth + 2 * frame + scaled(16);
}

Font formFont(int points, bool bold) {
  // A negative height asks for the height of the characters without internal leading: 8 points at
  // 96 pixels per inch give -11.
  const int height = -MulDiv(points, screenDpi(), 72);
  return Font(CreateFontA(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                          "MS Sans Serif"));
}

}  // namespace hx::win32
