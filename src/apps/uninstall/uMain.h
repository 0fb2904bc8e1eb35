// TForm1, the uninstaller's window: the five steps in a check list, a gauge
// and the Finish button. Its events go to the Uninstaller logic.
#pragma once

#include "controls/button.h"
#include "controls/check_list.h"
#include "controls/gauge.h"
#include "uninstall/uninstaller.h"
#include "window.h"

namespace hx::apps {

class UninstallerWindow : public win32::Window, public uninstall::UninstallerView {
 public:
  UninstallerWindow(platform::Platform& platform, cmdline::Display display);
  // Creates the window (hidden) and runs FormCreate; true when the run follows.
  bool Start();
  uninstall::UninstallExitCode ExitCode() const { return logic_.ExitCode(); }

  // UninstallerView
  void SetProcessCaption(const std::string& caption) override;
  void SetGauge(int percent) override;
  void TickStep(int step) override;
  void EnableFinish(bool enabled) override;
  void EnableTimer(bool enabled) override;
  void ShowRunSize() override;
  void RequestClose() override;
  void EndApplication() override;
  std::uintptr_t WindowHandle() override { return reinterpret_cast<std::uintptr_t>(handle()); }

 protected:
  LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void createControls();

  uninstall::Uninstaller logic_;
  win32::Font font_ = win32::formFont();
  win32::Button gbProcess_;
  win32::CheckList clbUninstallProcess_;
  win32::Gauge gProgress_;
  win32::Button bnFinish_;
  int formWidth_ = 0;
  bool ended_ = false;
};

}  // namespace hx::apps
