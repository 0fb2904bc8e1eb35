// A thin layer over Win32 windows: a window object receives its messages
// through a virtual handler, and no exception ever leaves the window
// procedure: a failure is shown in an error box there (a FatalError then
// ends the program), a Cancel is let go.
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

  // Registers `className` once and creates the top-level window, owned by
  // `owner` when given (it then stays in front of its owner).
  void create(const char* className, const std::string& caption, DWORD style, int width, int height,
              HWND owner = nullptr, DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT);
  void centreOnScreen();
  void setOuterSize(int width, int height);
  // Sizes the window so that its client area is width x height.
  void setClientSize(int width, int height);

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

// A group box ("BUTTON", BS_GROUPBOX) is put beneath the other controls and
// paints its inside, so that what it frames shows on the form's colour.
HWND createControl(HWND parent, const ControlSpec& control, HFONT font, DWORD exStyle = 0);

// The outer width a window needs to show `caption` in its title bar in full.
int captionWidth(HWND window, const std::string& caption);

// Layout is given in pixels at 96 DPI; the windows follow the system's DPI.
int scaled(int pixels96);

// The 8-point "MS Sans Serif" of the forms (or another size and weight);
// owned by the caller.
class FormFont {
 public:
  FormFont();
  FormFont(int points, bool bold);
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
// state as item data (1 ticked, 0 not). Created with WS_EX_CLIENTEDGE it has
// the sunken edge of a standard list box.
inline constexpr DWORD kCheckListStyle =
    WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY;
inline constexpr DWORD kCheckListExStyle = WS_EX_CLIENTEDGE;
// Sent to the parent as WM_COMMAND's notification code when the user ticked
// or unticked an item (a click on its box, or the space bar).
inline constexpr WORD kCheckListClickCheck = 0x0400;
void setChecked(HWND list, int index, bool checked);
bool isChecked(HWND list, int index);
// Lets the user tick items with the mouse and the space bar.
void makeUserCheckable(HWND list);
// Handles WM_DRAWITEM for a check-list box; true when it did.
bool drawCheckListItem(const DRAWITEMSTRUCT& item);
int checkListItemHeight();

// Routes one message: dialog keys (Tab, Enter, Esc, Alt + letter) to the
// window it belongs to, everything else to its window procedure.
void dispatch(MSG& msg);
// Runs the thread's message loop until WM_QUIT.
int runMessageLoop();
// Runs messages until `done` or WM_QUIT (which is posted again for the outer
// loop); false after WM_QUIT.
bool runModalLoop(const bool& done);

}  // namespace hx::win32
