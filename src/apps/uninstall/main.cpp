// uninstall.exe: undoes what uninstall.log beside it records.
#include "message_loop.h"
#include "run_program.h"
#include "uMain.h"
#include "install/per_user_deployment.h"
#include "uninstall/uninstall_program.h"
#include "win32_platform.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR arguments, int) {
  return hx::win32::RunProgram([arguments] {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    hx::win32::Win32Platform platform;
    return static_cast<int>(hx::uninstall::RunUninstallProgram(
        platform.platform, arguments ? arguments : "", [&](hx::cmdline::Display display) {
          // The loop runs whatever Start returned: a quit message that EndApplication posted
          // during Start waits in the thread's queue and ends the loop when it is read. The form
          // must outlive the loop, because ExitCode reads the form's logic afterwards.
          hx::apps::UninstallerWindow form(platform.platform, display);
          form.Start();
          hx::win32::runMessageLoop();
          return form.ExitCode();
        },
        [&] { return hx::install::RunPerUserStep(platform.platform); }));
  });
}
