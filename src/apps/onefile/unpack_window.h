// UnpackWindow: the one-file setup's small window while it unpacks, the
// product's name and a gauge; shown only when unpacking takes a while.
#pragma once

#include <string>

#include "controls/gauge.h"
#include "controls/label.h"
#include "handles.h"
#include "onefile/one_file_setup.h"
#include "window.h"

namespace hx::apps {

class UnpackWindow : public win32::Window, public onefile::UnpackView {
 public:
  static constexpr const char* kWindowClass = "HxOneFileUnpack";

  void show(const std::string& productName) override;
  void setPercent(int percent) override;
  void close() override;

 protected:
  LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  win32::Font font_ = win32::formFont();
  win32::Label label_;
  win32::Gauge gauge_;
};

}  // namespace hx::apps
