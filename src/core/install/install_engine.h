// The engine behind the "Setup progress" window: every product of the run
// through its steps under one progress bar, cancelling between files and
// steps, and the fatal path, whose message it keeps for the front end rather
// than showing it. The Win32 form forwards its events here and implements
// ProgressView.
#pragma once

#include <string>

#include "install/install_context.h"
#include "install/messages.h"
#include "install/product_folder.h"
#include "setup/setup_settings.h"

namespace hx::install {

class ProgressView {
 public:
  virtual ~ProgressView() = default;
  // Shows the window (label visible, gauge at 0), disabling setup's other
  // windows and remembering the one that was active.
  virtual void ShowProgress() = 0;
  // Hides the window, enables the disabled windows again and activates the
  // one that was active before.
  virtual void CloseProgress() = 0;
  virtual void SetProgress(int percent) = 0;
  // The run is being taken back: the window says so, its gauge from 0 again.
  // A view that shows nothing (a run without windows) keeps this default.
  virtual void ShowUndoing() {}
  // An earlier release is being removed before the installation: the
  // window says which (RemovingRelease), nothing to cancel.
  virtual void ShowRemoving(const std::string& release) { (void)release; }
};

// InstallStatus: where a run of the progress window stands.
enum class InstallState {
  Normal = 1,          // running, or ended normally
  CancelDeclined = 2,  // the user answered No to Cancel (until the next close request)
  Failed = -1,         // a fatal error, already shown
  Cancelled = 0,       // the user confirmed Cancel
};

class TFormProgress {
 public:
  TFormProgress(InstallContext& context, ProgressView& view);

  // Installs every product of the run. Never raises and shows no failure:
  // afterwards InstallStatus is Normal after a normal end; after a fatal
  // error (its text in FailureMessage()) or a confirmed cancel EndRequested()
  // is true and setup must end, the run already taken back.
  void RunInstallation();
  // The Cancel button (and Esc): asks; Yes stops after the current file.
  void CancelBtnClick();
  // The window over the removal of the earlier releases, before the run:
  // shown for each, closed once they are gone.
  void ShowRemoving(const std::string& release);
  void EndRemoving();
  // Any close request; false when the close is refused.
  bool FormClose();
  // Run from the wizard's last page, once per installed product; a failure
  // ends setup as one of the installation does.
  void InstallHelpForSelectedIDEs(const setup::TSetupSettings& product);

  bool EndRequested() const { return endRequested_; }
  // Setup's message after a fatal error, for the front end to show.
  const std::string& FailureMessage() const { return failure_; }
  InstallContext& Context() { return context_; }

  InstallState InstallStatus = InstallState::Normal;

 private:
  void InstallProduct(int ordinal);
  void InstallIntoIDEs();
  // Lets a pending click on Cancel through first: only the unpacker pumps
  // messages otherwise, and a click during the steps after it would wait
  // for the end of the run.
  void StopIfCancelled();
  void Fatal(const std::string& message);
  void RollBack();

  InstallContext& context_;
  ProgressView& view_;
  bool endRequested_ = false;
  bool cancelRequested_ = false;
  bool removing_ = false;
  std::string failure_;
};

}  // namespace hx::install
