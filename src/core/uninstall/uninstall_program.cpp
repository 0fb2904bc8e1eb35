#include "uninstall/uninstall_program.h"

#include "util/bad_command_line.h"

namespace hx::uninstall {

UninstallExitCode RunUninstallProgram(platform::Platform& platform, std::string_view arguments,
                                      const std::function<UninstallExitCode(cmdline::Display)>& runWindow,
                                      const std::function<UninstallExitCode()>& perUserStep) {
  if (perUserStep && IsPerUserStep(arguments)) return perUserStep();
  cmdline::Display display;
  try {
    display = ParseUninstallCommandLine(arguments);
  } catch (const BadCommandLine& e) {
    platform.boxes.show(platform::BoxKind::Error, e.text(), platform::Buttons::Ok);
    return UninstallExitCode::BadCommandLine;
  }
  return runWindow(display);
}

}  // namespace hx::uninstall
