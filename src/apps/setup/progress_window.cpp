/*
 * Shows the installation's progress and passes the user's wish to cancel back to the logic object
 * it holds. That logic gets this window as its view, so calls run both ways between them. Create
 * has to come before the view methods, which use its controls. An optional observer receives the
 * showing, closing, percentage and removal calls as well, after the window has been changed.
 */
#include "progress_window.h"

#include "install/messages.h"
#include "install/rollback.h"

namespace hx::apps {
namespace {

constexpr int kClientWidth = 271, kClientHeight = 109;
// idCancel equals IDCANCEL because dialog keyboard handling sends that id for Esc, so key and
// button arrive as the same command.
enum ControlId { idLabel = 100, idIndicator, idCancel = IDCANCEL };

}  // namespace

constexpr const char* kCopyingFiles = "Copying files...";

ProgressWindow::ProgressWindow(install::InstallContext& context, install::ProgressView* observer)
    : logic_(context, *this), observer_(observer) {}

void ProgressWindow::Create(HWND owner) {
  using win32::scaled;
  owner_ = owner;
  create("TFormProgress", "Setup progress", WS_POPUP | WS_CAPTION | DS_MODALFRAME, 100, 100, owner);
  setClientSize(scaled(kClientWidth), scaled(kClientHeight));
  // Centred by halving what is left of the width: the gauge starts at (271 - 224) / 2 = 23 units,
  // rounded down, and the button at (271 - 75) / 2 = 98.
  const int gaugeWidth = 224, buttonWidth = 75;
  const HWND form = handle();
  Label1_.create(form,
                 {kCopyingFiles, WS_CHILD | WS_VISIBLE | SS_CENTER, 0, scaled(12), scaled(kClientWidth),
                  scaled(16), idLabel},
                 font_.get());
  Indicator_.create(form, {"0%", WS_CHILD | WS_VISIBLE, scaled((kClientWidth - gaugeWidth) / 2), scaled(34),
                           scaled(gaugeWidth), scaled(24), idIndicator});
  CancelBtn_.create(form,
                    {"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                     scaled((kClientWidth - buttonWidth) / 2), scaled(72), scaled(buttonWidth), scaled(25), idCancel},
                    font_.get());
}

void ProgressWindow::ShowProgress() {
  modal_.reset();
  modal_.emplace(handle(), owner_);
  // Text, button and gauge are set afresh, since ShowUndoing or ShowRemoving may have changed the
  // text and disabled Cancel in an earlier run.
  Label1_.setText(kCopyingFiles);
  Label1_.show(true);
  CancelBtn_.enable(true);
  Indicator_.setProgress(0);
  centreOnScreen();
  ShowWindow(handle(), SW_SHOW);
  SetForegroundWindow(handle());
  CancelBtn_.focus();
  UpdateWindow(handle());
  if (observer_) observer_->ShowProgress();
}

void ProgressWindow::CloseProgress() {
  // The modal state ends before the window is hidden, because Windows then activates another
  // window and passes over disabled ones.
  modal_.reset();
  ShowWindow(handle(), SW_HIDE);
  if (observer_) observer_->CloseProgress();
}

void ProgressWindow::SetProgress(int percent) {
  Indicator_.setProgress(percent);
  Indicator_.update();
  if (observer_) observer_->SetProgress(percent);
}

void ProgressWindow::ShowUndoing() {
  // Nothing is left to cancel: the run is already being taken back.
  CancelBtn_.enable(false);
  Label1_.setText(install::kUndoingChanges);
  Label1_.update();
  Indicator_.setProgress(0);
  Indicator_.update();
}

void ProgressWindow::ShowRemoving(const std::string& release) {
  // The earlier release's uninstaller cannot be stopped half-way.
  CancelBtn_.enable(false);
  Label1_.setText(install::RemovingRelease(release));
  Label1_.update();
  if (observer_) observer_->ShowRemoving(release);
}

LRESULT ProgressWindow::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      // The button and the Esc key.
      if (LOWORD(wParam) == idCancel) logic_.CancelBtnClick();
      return 0;
    case WM_CLOSE:
      // There is no close box; Alt+F4 asks like Cancel.
      logic_.CancelBtnClick();
      // Returning without the default handling matters, as that would destroy the window while the
      // logic still uses it.
      return 0;
  }
  return defaultHandling(msg, wParam, lParam);
}

}  // namespace hx::apps
