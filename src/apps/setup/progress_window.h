// The "Setup progress" window: the label, the gauge and Cancel over the
// install engine. Owned by the wizard, so it stays in front of it.
#pragma once

#include <vector>

#include "install/install_driver.h"
#include "window.h"

namespace hx::apps {

class TFormProgressWindow : public win32::Window, public install::ProgressView {
 public:
  explicit TFormProgressWindow(install::InstallContext& context);
  // Created hidden.
  void Create(HWND owner);
  install::TFormProgress& Logic() { return logic_; }

  // ProgressView
  void ShowProgress() override;
  void CloseProgress() override;
  void SetProgress(int percent) override;

 protected:
  LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  install::TFormProgress logic_;
  win32::FormFont font_;
  HWND Label1_ = nullptr, Indicator_ = nullptr, CancelBtn_ = nullptr;
  std::vector<HWND> DisabledWindows_;
  HWND PrevActiveWindow_ = nullptr;
};

}  // namespace hx::apps
