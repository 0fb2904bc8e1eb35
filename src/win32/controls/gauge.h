// A gauge: a horizontal bar filled to its position with the percentage
// centred on it. Its window text is the percentage ("42%"), so that it can
// be read like any control's text.
#pragma once

#include "controls/control.h"

namespace hx::win32 {

class Gauge : public Control {
 public:
  static constexpr const char* kWindowClass = "HxGauge";

  // Starts at 0%.
  void create(HWND parent, const ControlLayout& layout);
  // Clamped to 0..100.
  void setProgress(int percent);
  int progress() const;
};

}  // namespace hx::win32
