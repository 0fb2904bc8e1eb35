#include "uninstall/uninstaller.h"

#include "util/text.h"

namespace hx::uninstall {

std::string WindowCaption(const std::string& vendorUrl) {
  return "Uninstall Halvex Software products. " + vendorUrl;
}

std::string LoadErrorText(const std::string& logPath, const std::string& message) {
  return "Error - uininstall log file not exists or incorrect. FileName: " + text::quoted(logPath) + "." +
         "\r\nError: \r\n" + message;
}

std::string ConfirmationText(const std::string& productCaption) {
  return "This program will uninstall " + productCaption + " completely. Are you sure?";
}

std::string ProcessCaption(const std::string& productTitle) { return " Uninstall Process of " + productTitle + ": "; }

std::string NotAllUndoneText(const std::vector<UndoAction>& left, const std::string& folder) {
  constexpr std::size_t kShown = 10;
  std::string text = "Some changes could not be undone:\r\n";
  for (std::size_t i = 0; i < left.size() && i < kShown; ++i) text += Describe(left[i]) + "\r\n";
  if (left.size() > kShown) text += "and " + std::to_string(left.size() - kShown) + " more\r\n";
  return text + "\r\nThe uninstaller and a log of these changes stay in\r\n" + folder +
         "\r\nClose the programs that use the product and run the uninstaller again as an administrator.";
}

std::string RestartToFinishText(const std::vector<std::string>& files) {
  constexpr std::size_t kShown = 10;
  std::string text = "These files are in use and are deleted when Windows next starts:\r\n";
  for (std::size_t i = 0; i < files.size() && i < kShown; ++i) text += files[i] + "\r\n";
  if (files.size() > kShown) text += "and " + std::to_string(files.size() - kShown) + " more\r\n";
  return text + "\r\nRestart Windows to finish the uninstallation.";
}

Uninstaller::Uninstaller(platform::Platform& platform, UninstallerView& view, cmdline::Display display)
    : platform_(platform), view_(view), display_(display) {}

Uninstaller::~Uninstaller() = default;

bool Uninstaller::FormCreate() {
  view_.EnableTimer(false);
  Uninstall_.reset();
  FinishClicked_ = false;
  ExitCode_ = UninstallExitCode::Done;
  const bool interactive = display_ == cmdline::Display::Interactive;
  LogPath_ = text::withTrailingBackslash(text::folderPart(platform_.system.programFile())) + "uninstall.log";
  try {
    Uninstall_ = std::make_unique<THXUninstall>(platform_, LogPath_);
    Uninstall_->OnProgress = [this](int percent, TUninstallStep step) { UninstallProgress(percent, step); };
  } catch (const std::exception& e) {
    // A silent run has nobody to read it; the exit code tells the script.
    if (interactive)
      platform_.boxes.show(platform::BoxKind::Error, LoadErrorText(LogPath_, e.what()), platform::Buttons::Ok);
    ExitCode_ = UninstallExitCode::LogUnreadable;
    Uninstall_.reset();
    view_.RequestClose();
    view_.EndApplication();
    return false;
  }
  if (interactive && platform_.boxes.show(platform::BoxKind::Confirmation,
                                          ConfirmationText(Uninstall_->ProductCaption()),
                                          platform::Buttons::YesNo) != platform::Answer::Yes) {
    view_.RequestClose();
    view_.EndApplication();
    return false;
  }
  view_.SetProcessCaption(ProcessCaption(Uninstall_->ProductTitle()));
  view_.EnableTimer(true);
  view_.ShowRunSize();
  view_.EnableFinish(false);
  return true;
}

void Uninstaller::Timer1Timer() {
  view_.EnableTimer(false);
  if (Uninstall_) {
    try {
      Uninstall_->Run();
    } catch (...) {
      // The user sees which steps were reached and can still finish.
    }
    // Nothing restarts the machine by itself: the caller is told a restart
    // finishes the job.
    if (Uninstall_->NotUndone().empty() && !Uninstall_->LeftForRestart().empty()) {
      ExitCode_ = UninstallExitCode::RestartNeeded;
      view_.SetProcessCaption(kRestartToFinishCaption);
      // A silent run's caller reads 3010.
      if (display_ == cmdline::Display::Interactive)
        platform_.boxes.show(platform::BoxKind::Information, RestartToFinishText(Uninstall_->LeftForRestart()),
                             platform::Buttons::Ok);
    }
    if (!Uninstall_->NotUndone().empty()) {
      ExitCode_ = UninstallExitCode::NotAllUndone;
      // A silent run's caller reads the exit code and the log that stays.
      if (display_ == cmdline::Display::Interactive)
        // The folder as the system names the program, not as the engine
        // keeps it for comparing (upper-cased).
        platform_.boxes.show(platform::BoxKind::Warning,
                             NotAllUndoneText(Uninstall_->NotUndone(),
                                              text::withoutTrailingBackslash(text::folderPart(LogPath_))),
                             platform::Buttons::Ok);
    }
  }
  view_.EnableFinish(true);
  view_.SetGauge(100);
  platform_.system.processMessages();
  // Nobody is asked to press Finish when the command line asked for no question.
  if (display_ != cmdline::Display::Interactive) bnFinishClick();
}

void Uninstaller::UninstallProgress(int Percent, TUninstallStep Step) {
  view_.SetGauge(Percent);
  if (Percent == 100 && Step >= usHelpFiles && Step <= usRegistryKeys) view_.TickStep(Step);
  platform_.system.processMessages();
}

void Uninstaller::bnFinishClick() {
  FinishClicked_ = true;
  view_.RequestClose();
}

bool Uninstaller::FormClose() {
  if (!FinishClicked_) return false;
  const std::string folder = Uninstall_ && Uninstall_->BatchFileWritten() ? Uninstall_->LogFolder() : std::string();
  Uninstall_.reset();
  // The system's interpreter by full path (not one lying in the folder), /D
  // without the user's AutoRun commands, hidden. The batch file is named
  // relative to its own folder, the interpreter's current one: the
  // interpreter expands '%' in the command line it is given, and the
  // folder's name must never be read as a variable.
  if (!folder.empty())
    platform_.shell.open(text::withTrailingBackslash(platform_.system.systemFolder()) + "cmd.exe",
                         "/D /C .\\uninstall.bat", folder, platform::ShowWindow::Hidden, view_.WindowHandle());
  return true;
}

}  // namespace hx::uninstall
