// A button of any of the system's kinds: push button, check box, group box.
#pragma once

#include "controls/control.h"

namespace hx::win32 {

class Button : public Control {
 public:
  // A group box (BS_GROUPBOX) is put beneath the other controls and paints
  // its inside, so that what it frames shows on the form's colour.
  void create(HWND parent, const ControlLayout& layout, HFONT font);
  // Check boxes.
  void setChecked(bool checked);
  bool checked() const;
};

}  // namespace hx::win32
