/*
 * Builds the small unpacking window from a label and a gauge, in sizes scaled from fixed design
 * units. show has to come first, since it creates the window and the controls that setPercent then
 * draws on. close destroys the window, and the message handler swallows the user's own attempts to
 * close it.
 */
#include "unpack_window.h"

namespace hx::apps {
namespace {

constexpr int kClientWidth = 300, kClientHeight = 76;
enum ControlId { idLabel = 100, idGauge };

}  // namespace

void UnpackWindow::show(const std::string& productName) {
  using win32::scaled;
  const std::string caption = productName.empty() ? std::string("Setup") : productName + " Setup";
  create(kWindowClass, caption, WS_POPUP | WS_CAPTION | DS_MODALFRAME, 100, 100, nullptr,
         WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW);
  setClientSize(scaled(kClientWidth), scaled(kClientHeight));
  const int gaugeWidth = 260;
  label_.create(handle(),
                {"Unpacking the setup files...", WS_CHILD | WS_VISIBLE | SS_CENTER, 0, scaled(12),
                 scaled(kClientWidth), scaled(16), idLabel},
                font_.get());
  gauge_.create(handle(), {"0%", WS_CHILD | WS_VISIBLE, scaled((kClientWidth - gaugeWidth) / 2), scaled(36),
                           scaled(gaugeWidth), scaled(24), idGauge});
  centreOnScreen();
  ShowWindow(handle(), SW_SHOW);
  // Sends the paint message straight away, so the window is drawn even if no message loop runs.
  UpdateWindow(handle());
}

void UnpackWindow::setPercent(int percent) {
  gauge_.setProgress(percent);
  gauge_.update();
}

void UnpackWindow::close() {
  // Without a window handle there is nothing to destroy.
  if (handle()) DestroyWindow(handle());
}

LRESULT UnpackWindow::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Unpacking is not cancelled halfway: it is short, and setup has its own Cancel.
  if (msg == WM_CLOSE) return 0;
  return defaultHandling(msg, wParam, lParam);
}

}  // namespace hx::apps
