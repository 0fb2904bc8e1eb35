/*
 * Builds a tick list out of the system list box. Each item's data word holds its tick, and the
 * toggling, the queries and the painting all read it there, so no second copy can drift. User
 * input reaches the list through a subclass procedure, installed only on request, which flips the
 * tick and then notifies the parent. Ticks set by the program take the same path without the
 * notification.
 */
#include "controls/check_list.h"

#include <cstring>

#include "window.h"

namespace hx::win32 {
namespace {

// LBS_HASSTRINGS makes an owner-drawn list keep its own copy of the text, which drawItem reads
// back with LB_GETTEXT.
constexpr DWORD kStyle = WS_CHILD | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY;

int checkBoxSize(const RECT& item) { return item.bottom - item.top - 2; }

bool isChecked(HWND list, int index) { return SendMessageA(list, LB_GETITEMDATA, index, 0) == 1; }

void setCheck(HWND list, int index, bool checked) {
  SendMessageA(list, LB_SETITEMDATA, index, checked ? 1 : 0);
  InvalidateRect(list, nullptr, TRUE);
}

void toggle(HWND list, int index) {
  // With nothing selected LB_GETCURSEL gives -1, so the space bar on such a list ends here.
  if (index < 0 || index >= static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0))) return;
  setCheck(list, index, !isChecked(list, index));
  SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CheckList::kClickCheck),
               reinterpret_cast<LPARAM>(list));
}

LRESULT CALLBACK checkableProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click; without this case it would not
    // toggle.
    case WM_LBUTTONDBLCLK: {
      const LRESULT hit = SendMessageA(hwnd, LB_ITEMFROMPOINT, 0, lParam);
      const int index = LOWORD(hit);
      // The list box handles the click first, so the parent is notified only after that.
      const LRESULT result = DefSubclassProc(hwnd, msg, wParam, lParam);
      RECT item;
      // The hit area is the box plus two pixels on either side: an item 14 high at left 0 has a
      // box 12 wide, and x from 0 to 15 toggles.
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
      // Keeps IsDialogMessage from taking the space bar before WM_CHAR gets here.
      return DefSubclassProc(hwnd, msg, wParam, lParam) | DLGC_WANTCHARS;
  }
  return DefSubclassProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void CheckList::create(HWND parent, const ControlLayout& layout, HFONT font, bool userCheckable) {
  ControlLayout own = layout;
  own.style |= kStyle;
  Control::create(parent, "LISTBOX", own, font, WS_EX_CLIENTEDGE);
  if (userCheckable) SetWindowSubclass(handle(), checkableProcedure, 1, 0);
}

void CheckList::clear() { SendMessageA(handle(), LB_RESETCONTENT, 0, 0); }

void CheckList::add(const std::string& text, bool checked) {
  // The list box says where the item went, which holds even if the layout's style adds sorting.
  const auto index = SendMessageA(handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  setChecked(static_cast<int>(index), checked);
}

int CheckList::count() const { return static_cast<int>(SendMessageA(handle(), LB_GETCOUNT, 0, 0)); }

void CheckList::setChecked(int index, bool checked) { setCheck(handle(), index, checked); }

bool CheckList::checked(int index) const { return isChecked(handle(), index); }

std::vector<bool> CheckList::checks() const {
  std::vector<bool> checks;
  for (int i = 0, n = count(); i < n; ++i) checks.push_back(checked(i));
  return checks;
}

int CheckList::selected() const {
  const auto index = SendMessageA(handle(), LB_GETCURSEL, 0, 0);
  return index == LB_ERR ? -1 : static_cast<int>(index);
}

void CheckList::select(int index) { SendMessageA(handle(), LB_SETCURSEL, index, 0); }

int CheckList::itemHeight() { return scaled(14); }

bool CheckList::drawItem(const DRAWITEMSTRUCT& item) {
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
  // Only the text is highlighted, not the box: with the item at left 0 and 14 high, text 50 wide
  // is marked from 17 to 70.
  RECT mark{label.left - 1, r.top, label.left + extent.cx + 2, r.bottom};
  if (selected) FillRect(dc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  DrawTextA(dc, text, -1, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &mark);
  return true;
}

}  // namespace hx::win32
