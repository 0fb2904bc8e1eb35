// What the uninstaller's window does, without the window: loading and
// confirming, the timed run with its progress, and the closing rules. The
// Win32 form forwards its events here and implements UninstallerView. The
// silent displays take the same steps without a question or a box: /SILENT
// shows the window and finishes by itself, /VERYSILENT never shows it.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"
#include "uninstall/command_line.h"
#include "uninstall/uUninstall.h"

namespace hx::uninstall {

inline constexpr const char* kStepItems[kStepCount] = {
    "Unregister help files", "Delete files", "Delete folders", "Restore registry settings", "Delete registry keys"};

std::string WindowCaption(const std::string& vendorUrl);
std::string LoadErrorText(const std::string& logPath, const std::string& message);
std::string ConfirmationText(const std::string& productCaption);
std::string ProcessCaption(const std::string& productTitle);
// What the user is told when some changes stay (at most ten named) in
// `folder` with the uninstaller.
std::string NotAllUndoneText(const std::vector<UndoAction>& left, const std::string& folder);
// What the user is told when files in use (at most ten named) go only when
// Windows next starts: a restart finishes the job.
std::string RestartToFinishText(const std::vector<std::string>& files);
// The process group's caption once the run needs the restart.
inline constexpr const char* kRestartToFinishCaption = " Restart Windows to finish the uninstallation ";

class UninstallerView {
 public:
  virtual ~UninstallerView() = default;
  virtual void SetProcessCaption(const std::string& caption) = 0;
  virtual void SetGauge(int percent) = 0;
  virtual void TickStep(int step) = 0;
  virtual void EnableFinish(bool enabled) = 0;  // also gives it the focus when enabled
  virtual void EnableTimer(bool enabled) = 0;
  virtual void ShowRunSize() = 0;               // outer size 420 x 170
  virtual void RequestClose() = 0;              // asks the window to close
  virtual void EndApplication() = 0;
  virtual std::uintptr_t WindowHandle() = 0;
};

class Uninstaller {
 public:
  Uninstaller(platform::Platform& platform, UninstallerView& view,
              cmdline::Display display = cmdline::Display::Interactive);
  ~Uninstaller();

  // Loads the log beside the program and asks for confirmation (not when
  // silent). Returns true when the run follows; the window is shown then
  // unless ShowsWindow() says otherwise.
  bool FormCreate();
  void Timer1Timer();
  void UninstallProgress(int Percent, TUninstallStep Step);
  void bnFinishClick();
  // False: the window stays open.
  bool FormClose();

  bool ShowsWindow() const { return display_ != cmdline::Display::VerySilent; }
  UninstallExitCode ExitCode() const { return ExitCode_; }
  const std::string& LogPath() const { return LogPath_; }
  bool FinishClicked() const { return FinishClicked_; }

 private:
  platform::Platform& platform_;
  UninstallerView& view_;
  cmdline::Display display_;
  UninstallExitCode ExitCode_ = UninstallExitCode::Done;
  std::string LogPath_;
  std::unique_ptr<THXUninstall> Uninstall_;
  bool FinishClicked_ = false;
};

}  // namespace hx::uninstall
