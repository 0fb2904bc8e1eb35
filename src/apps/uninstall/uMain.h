// The uninstaller's window: the five steps in a check list, a gauge and the
// Finish button. Its events go to the Uninstaller logic.
#pragma once

#include "uninstall/uninstaller.h"
#include "window.h"

namespace hx::apps {

class TForm1 : public win32::Window, public uninstall::UninstallerView {
 public:
  TForm1(platform::Platform& platform, cmdline::Display display);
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

  platform::Platform& platform_;
  uninstall::Uninstaller logic_;
  win32::FormFont font_;
  HWND gbProcess_ = nullptr;
  HWND clbUninstallProcess_ = nullptr;
  HWND gProgress_ = nullptr;
  HWND bnFinish_ = nullptr;
  int formWidth_ = 0;
  bool ended_ = false;
};

}  // namespace hx::apps
