// TFormProgress's window, "Setup progress": the label, the gauge and Cancel
// over the install engine. Owned by the wizard, so it stays in front of it;
// modal while it is shown.
#pragma once

#include <optional>

#include "controls/button.h"
#include "controls/gauge.h"
#include "controls/label.h"
#include "install/install_engine.h"
#include "modal.h"
#include "window.h"

namespace hx::apps {

class ProgressWindow : public win32::Window, public install::ProgressView {
 public:
  // `observer`, when given, is told of every change the window shows (an
  // unattended run logs the percentages).
  explicit ProgressWindow(install::InstallContext& context, install::ProgressView* observer = nullptr);
  // Created hidden.
  void Create(HWND owner);
  install::TFormProgress& Logic() { return logic_; }

  // ProgressView
  void ShowProgress() override;
  void CloseProgress() override;
  void SetProgress(int percent) override;
  void ShowUndoing() override;
  void ShowRemoving(const std::string& release) override;

 protected:
  LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  install::TFormProgress logic_;
  win32::Font font_ = win32::formFont();
  win32::Label Label1_;
  win32::Gauge Indicator_;
  win32::Button CancelBtn_;
  HWND owner_ = nullptr;
  install::ProgressView* observer_;
  // While shown; the engine's work runs on this thread between the two.
  std::optional<win32::ModalGuard> modal_;
};

}  // namespace hx::apps
