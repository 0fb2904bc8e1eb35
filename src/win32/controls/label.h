// A label: static text (a "STATIC" control), or with SS_ETCHEDHORZ a bevel line.
#pragma once

#include "controls/control.h"

namespace hx::win32 {

class Label : public Control {
 public:
  void create(HWND parent, const ControlLayout& layout, HFONT font) { Control::create(parent, "STATIC", layout, font); }
};

}  // namespace hx::win32
