// A picture: a control that shows what its painter draws, in its own client
// pixels, off the form's other painting.
#pragma once

#include <functional>

#include "controls/control.h"

namespace hx::win32 {

class Picture : public Control {
 public:
  using Painter = std::function<void(HDC dc, const RECT& client)>;

  // The painter paints the whole client area; nothing is erased before it.
  void create(HWND parent, const ControlLayout& layout, Painter painter);

 private:
  static LRESULT CALLBACK procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  Painter painter_;
};

}  // namespace hx::win32
