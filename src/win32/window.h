// A thin layer over Win32 windows: a window object receives its messages
// through a virtual handler, and no exception ever leaves the window
// procedure: a failure is shown in an error box there (a FatalError then
// ends the program), a Cancel is let go.
#pragma once

#include <string>

#include "handles.h"
#include "windows_api.h"

namespace hx::win32 {

class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window();

  HWND handle() const { return hwnd_; }

  // Registers `className` once and creates the top-level window, owned by
  // `owner` when given (it then stays in front of its owner).
  void create(const char* className, const std::string& caption, DWORD style, int width, int height,
              HWND owner = nullptr, DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT);
  void centreOnScreen();
  void setOuterSize(int width, int height);
  // Sizes the window so that its client area is width x height.
  void setClientSize(int width, int height);
  // WM_TIMER with `id` every `milliseconds` until stopped.
  void startTimer(UINT_PTR id, UINT milliseconds) { SetTimer(hwnd_, id, milliseconds, nullptr); }
  void stopTimer(UINT_PTR id) { KillTimer(hwnd_, id); }

 protected:
  virtual LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT defaultHandling(UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd_, msg, wParam, lParam);
  }

 private:
  static LRESULT CALLBACK procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  HWND hwnd_ = nullptr;
};

// The outer width a window needs to show `caption` in its title bar in full.
int captionWidth(HWND window, const std::string& caption);

// Layout is given in pixels at 96 DPI; the windows follow the system's DPI.
int scaled(int pixels96);

// Registers a window class of this program the first time it is asked for;
// later calls find it registered and change nothing.
void registerClassOnce(const char* className, WNDPROC procedure, HICON icon = nullptr, HBRUSH background = nullptr);

// The 8-point "MS Sans Serif" of the forms (or another size and weight).
Font formFont(int points = 8, bool bold = false);

}  // namespace hx::win32
