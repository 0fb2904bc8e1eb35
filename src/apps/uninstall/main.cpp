// uninstall.exe: undoes what uninstall.log beside it records.
#include "message_loop.h"
#include "run_program.h"
#include "uMain.h"
#include "win32_platform.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return hx::win32::RunProgram([] {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    hx::win32::Win32Platform platform;
    hx::apps::UninstallerWindow form(platform.platform);
    form.Start();
    return hx::win32::runMessageLoop();
  });
}
