// An edit box (one line, or a read-only memo with ES_MULTILINE), with the
// sunken edge of the system's edit boxes.
#pragma once

#include "controls/control.h"

namespace hx::win32 {

class Edit : public Control {
 public:
  void create(HWND parent, const ControlLayout& layout, HFONT font) {
    Control::create(parent, "EDIT", layout, font, WS_EX_CLIENTEDGE);
  }
};

}  // namespace hx::win32
