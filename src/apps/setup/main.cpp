// setup.exe: installs the product of the folder it runs from, through the
// wizard or, asked on its command line, without it.
#include <memory>

#include "application_window.h"
#include "background_window.h"
#include "message_loop.h"
#include "progress_window.h"
#include "run_program.h"
#include "setup/command_line.h"
#include "setup/startup.h"
#include "unattended/setup_log.h"
#include "unattended/setup_program.h"
#include "unattended/unattended_setup.h"
#include "win32_message_boxes.h"
#include "win32_platform.h"
#include "wizard_window.h"

namespace {

using hx::setup::SetupExitCode;

// Hands RunSetup the steps of an interactive run as callbacks, so RunSetup decides when each one
// happens. The callbacks capture this function's locals by reference and are valid only until it
// returns.
int RunWizard(hx::win32::Win32Platform& p, hx::setup::TraceFile& trace) {
  hx::run::RunState state;
  hx::install::InstallContext context{p.platform, state, [&](const std::string& line) { trace.WriteTrace(line); },
                                      hx::setup::SetupFolder(p.system.programFile()), {}, {}, {}};

  // Destroyed last: it owns the other windows.
  std::unique_ptr<hx::apps::ApplicationWindow> application;
  std::unique_ptr<hx::apps::BackgroundWindow> frmBack;
  std::unique_ptr<hx::apps::ProgressWindow> formProgress;
  // Locals are destroyed in reverse order, so the wizard goes before the progress and background
  // windows it was given.
  std::unique_ptr<hx::apps::WizardWindow> wizardForm;
  hx::setup::SetupWindows windows;
  // Has to run before createWindows, which dereferences application to get the owner's handle.
  windows.initialiseApplication = [&](const std::string& title) {
    hx::win32::SetApplicationTitle(title);
    application = std::make_unique<hx::apps::ApplicationWindow>(title);
  };
  windows.createWindows = [&] {
    frmBack = std::make_unique<hx::apps::BackgroundWindow>();
    formProgress = std::make_unique<hx::apps::ProgressWindow>(context);
    wizardForm = std::make_unique<hx::apps::WizardWindow>(context, formProgress->Logic(), *frmBack);
    // The callback does not run here but from the background window's timer, once messages are
    // being handled. ShowModal returns when the wizard has closed, and the quit message then ends
    // runMessageLoop.
    frmBack->Create(
        [&] {
          wizardForm->ShowModal(frmBack->handle());
          PostQuitMessage(0);
        },
        application->handle());
    // Each window needs its owner's handle, hence the order: the application window owns the
    // background, the background owns the wizard, and the wizard owns the progress window.
    const bool created = wizardForm->Create(frmBack->handle());
    formProgress->Create(wizardForm->handle());
    if (created) {
      application->ShowButton();
      frmBack->Show();
    }
  };
  windows.runMessageLoop = [] { hx::win32::runMessageLoop(); };
  // There is no wizard until createWindows has run; a run that ends earlier counts as Fatal.
  windows.exitCode = [&] { return wizardForm ? wizardForm->ExitCode() : SetupExitCode::Fatal; };
  return hx::setup::RunSetup(p.platform, trace, windows);
}

// /SILENT shows the background and the progress window, /VERYSILENT no
// window at all; no box is shown in either.
SetupExitCode RunUnattended(hx::win32::Win32Platform& p, hx::setup::TraceFile& trace,
                            const hx::setup::SetupCommandLine& line, hx::unattended::SetupLog& log) {
  hx::unattended::LogBoxes boxes(log);
  // The same services as in p, except that message boxes go to LogBoxes, so a box raised through
  // this platform does not wait for a user.
  hx::platform::Platform platform{p.files, p.registry, p.shell, boxes, p.system, &p.processes};
  hx::run::RunState state;
  hx::install::InstallContext context{platform, state, [&](const std::string& text) { trace.WriteTrace(text); },
                                      hx::setup::SetupFolder(p.system.programFile()), {}, {}, {}};
  const bool windowsShown = line.display == hx::cmdline::Display::Silent;

  std::unique_ptr<hx::apps::ApplicationWindow> application;
  const auto start = hx::setup::StartSetup(platform, trace, [&](const std::string& title) {
    hx::win32::SetApplicationTitle(title);
    // The window is made only for /SILENT. The other case returns further down, before application
    // is dereferenced.
    if (windowsShown) application = std::make_unique<hx::apps::ApplicationWindow>(title);
  });
  if (start.outcome != hx::setup::StartOutcome::Started) return hx::setup::RefusedStartCode(start.outcome);

  // Without windows this object is itself the progress view; with windows it is the observer to
  // which ProgressWindow passes its calls.
  hx::unattended::LoggedProgress logged(log, nullptr);
  if (!windowsShown) {
    hx::install::TFormProgress progress(context, logged);
    hx::run::LogoFileCheck background(p.files);
    hx::unattended::UnattendedSetup driver(context, progress, background, line);
    // A value from Prepare is the exit code of a refused run, and Install is then not reached.
    if (const auto refused = driver.Prepare()) return *refused;
    return driver.Install();
  }

  hx::apps::BackgroundWindow frmBack;
  hx::apps::ProgressWindow formProgress(context, &logged);
  hx::unattended::UnattendedSetup driver(context, formProgress.Logic(), frmBack, line);
  // Stays Fatal if the message loop ends before the callback below has stored Install's result.
  SetupExitCode code = SetupExitCode::Fatal;
  // Install is written above Prepare but runs after it: the callback waits for the timer, which
  // needs the message loop started at the end.
  frmBack.Create(
      [&] {
        code = driver.Install();
        PostQuitMessage(0);
      },
      application->handle());
  formProgress.Create(frmBack.handle());
  if (const auto refused = driver.Prepare()) return *refused;
  // No task bar button: nothing waits for the user.
  frmBack.Show();
  hx::win32::runMessageLoop();
  return code;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR arguments, int) {
  return hx::win32::RunProgram([arguments] {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);
    hx::win32::Win32Platform p;
    hx::unattended::SetupFrontEnds frontEnds;
    // Both front ends borrow p, which outlives them because RunSetupProgram returns before this
    // lambda does.
    frontEnds.wizard = [&](hx::setup::TraceFile& trace) { return RunWizard(p, trace); };
    frontEnds.unattended = [&](hx::setup::TraceFile& trace, const hx::setup::SetupCommandLine& line,
                               hx::unattended::SetupLog& log) { return RunUnattended(p, trace, line, log); };
    return hx::unattended::RunSetupProgram(p.platform, arguments ? arguments : "", frontEnds);
  });
}
