// setup.exe: installs the product of the folder it runs from.
#include <memory>

#include "application_window.h"
#include "background_window.h"
#include "message_loop.h"
#include "progress_window.h"
#include "run_program.h"
#include "setup/startup.h"
#include "win32_message_boxes.h"
#include "win32_platform.h"
#include "wizard_window.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return hx::win32::RunProgram([] {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);
    hx::win32::Win32Platform p;
    const std::string programFile = p.system.programFile();
    hx::setup::TraceFile trace(p.files, p.system, hx::setup::TraceFile::TraceFileName(programFile));
    hx::run::RunState state;
    hx::install::InstallContext context{p.platform, state, [&](const std::string& line) { trace.WriteTrace(line); },
                                        hx::setup::SetupFolder(programFile), {}, {}};

    // Destroyed last: it owns the other windows.
    std::unique_ptr<hx::apps::ApplicationWindow> application;
    std::unique_ptr<hx::apps::BackgroundWindow> frmBack;
    std::unique_ptr<hx::apps::ProgressWindow> formProgress;
    std::unique_ptr<hx::apps::WizardWindow> wizardForm;
    hx::setup::SetupWindows windows;
    windows.initialiseApplication = [&](const std::string& title) {
      hx::win32::SetApplicationTitle(title);
      application = std::make_unique<hx::apps::ApplicationWindow>(title);
    };
    windows.createWindows = [&] {
      frmBack = std::make_unique<hx::apps::BackgroundWindow>();
      formProgress = std::make_unique<hx::apps::ProgressWindow>(context);
      wizardForm = std::make_unique<hx::apps::WizardWindow>(context, formProgress->Logic(), *frmBack);
      frmBack->Create(
          [&] {
            wizardForm->ShowModal(frmBack->handle());
            PostQuitMessage(0);
          },
          application->handle());
      const bool created = wizardForm->Create(frmBack->handle());
      formProgress->Create(wizardForm->handle());
      if (created) {
        application->ShowButton();
        frmBack->Show();
      }
    };
    windows.runMessageLoop = [] { hx::win32::runMessageLoop(); };
    return hx::setup::RunSetup(p.platform, trace, windows);
  });
}
