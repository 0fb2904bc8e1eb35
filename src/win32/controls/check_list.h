// A check-list box: an owner-drawn list box whose items carry their check
// state as item data (1 ticked, 0 not), with the sunken edge of a standard
// list box. Its form passes WM_MEASUREITEM and WM_DRAWITEM on to it.
#pragma once

#include <string>
#include <vector>

#include "controls/control.h"

namespace hx::win32 {

class CheckList : public Control {
 public:
  // Sent to the parent as WM_COMMAND's notification code when the user
  // ticked or unticked an item (a click on its box, or the space bar).
  static constexpr WORD kClickCheck = 0x0400;

  // `layout.style` adds to the list's own style (WS_VISIBLE, WS_TABSTOP);
  // `userCheckable`: the user ticks items with the mouse and the space bar.
  void create(HWND parent, const ControlLayout& layout, HFONT font, bool userCheckable);

  void clear();
  void add(const std::string& text, bool checked);
  int count() const;
  void setChecked(int index, bool checked);
  bool checked(int index) const;
  std::vector<bool> checks() const;
  // -1: none.
  int selected() const;
  void select(int index);

  // WM_MEASUREITEM and WM_DRAWITEM of the parent: true when it was one of ours.
  static int itemHeight();
  static bool drawItem(const DRAWITEMSTRUCT& item);
};

}  // namespace hx::win32
