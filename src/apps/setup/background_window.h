// TfrmBack, the full-screen window behind the wizard: the gradient, the logo
// and the setup title; it shows the wizard once the message loop runs.
#pragma once

#include <functional>
#include <string>

#include "gdi_objects.h"
#include "window.h"
#include "wizard/gradient.h"
#include "wizard/wizard.h"

namespace hx::apps {

class BackgroundWindow : public win32::Window, public wizard::BackgroundView {
 public:
  BackgroundWindow();
  // Created hidden, owned by the application window; `showWizard` runs once
  // from the timer and returns when the wizard has closed.
  void Create(std::function<void()> showWizard, HWND application);
  void Show();

  // BackgroundView
  void SetTitle(const std::string& title) override;
  void LoadLogo(const std::string& path) override;

 protected:
  LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Timer1Timer();
  void paint(HDC dc);
  void paintGradient(int width, int height);

  std::function<void()> showWizard_;
  wizard::TZureGradient BackGradient_;
  win32::MemoryBitmap gradientPicture_;
  win32::Bitmap logo_;
  win32::Font titleFont_ = win32::formFont(12, true);
  std::string title_;
};

}  // namespace hx::apps
