// A thin layer over Win32 windows: a window object receives its messages
// through a virtual handler, and no exception ever leaves the window
// procedure (it is shown in an error box there).
#pragma once

#include <string>
#include <vector>

#include "windows_api.h"

namespace hx::win32 {

class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window();

  HWND handle() const { return hwnd_; }

  // Registers `className` once and creates the top-level window.
  void create(const char* className, const std::string& caption, DWORD style, int width, int height);
  void centreOnScreen();
  void setOuterSize(int width, int height);

 protected:
  virtual LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT defaultHandling(UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd_, msg, wParam, lParam);
  }

 private:
  static LRESULT CALLBACK procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  HWND hwnd_ = nullptr;
};

// One row of a form's control table.
struct ControlSpec {
  const char* name;
  const char* windowClass;  // "BUTTON", "LISTBOX", ... or kGaugeClass
  const char* caption;
  DWORD style;
  int x, y, width, height;
  int id;
};

HWND createControl(HWND parent, const ControlSpec& control, HFONT font);

// The 8-point "MS Sans Serif" of the forms; owned by the caller.
class FormFont {
 public:
  FormFont();
  ~FormFont();
  FormFont(const FormFont&) = delete;
  FormFont& operator=(const FormFont&) = delete;
  HFONT get() const { return font_; }

 private:
  HFONT font_;
};

// A gauge: a horizontal bar filled to its position with the percentage
// centred on it. Its window text is the percentage ("42%"), so that it can
// be read like any control's text.
inline constexpr const char* kGaugeClass = "HxGauge";
void registerGaugeClass();
void setGaugeProgress(HWND gauge, int percent);

// A check-list box: an owner-drawn list box whose items carry their check
// state as item data (1 ticked, 0 not).
inline constexpr DWORD kCheckListStyle =
    WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
void setChecked(HWND list, int index, bool checked);
// Handles WM_DRAWITEM / WM_MEASUREITEM for a check-list box; true when it did.
bool drawCheckListItem(const DRAWITEMSTRUCT& item);

// Runs the thread's message loop until WM_QUIT.
int runMessageLoop();

}  // namespace hx::win32
