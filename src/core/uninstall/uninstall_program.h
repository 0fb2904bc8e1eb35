// uninstall.exe from its command line to its exit code; the window and its
// message loop are the caller's.
#pragma once

#include <functional>
#include <string_view>

#include "platform/platform.h"
#include "uninstall/command_line.h"

namespace hx::uninstall {

// A bad command line is shown in a box, the one box even a silent run shows
// (whether it was meant to be silent cannot be told), and nothing else
// happens. Otherwise `runWindow` runs the uninstaller in the display asked
// for and returns its exit code.
// /PERUSER alone runs `perUserStep` instead, without a window or a box.
UninstallExitCode RunUninstallProgram(platform::Platform& platform, std::string_view arguments,
                                      const std::function<UninstallExitCode(cmdline::Display)>& runWindow,
                                      const std::function<UninstallExitCode()>& perUserStep = {});

}  // namespace hx::uninstall
