// The warning before the installation that an environment still runs: its
// files and settings may be in use.
#pragma once

#include <string>

#include "platform/message_boxes.h"
#include "platform/processes.h"
#include "platform/system.h"

namespace hx::setup {

// Whether a top-level window title looks like a running environment.
bool LooksLikeRunningIDE(const std::string& title);

// Whether a running process is an environment's IDE, by its program file
// (the executables of every catalogue row): a current IDE titles its main
// window after the open project, not after itself.
bool IsRunningIDE(const platform::ProcessInfo& process);

// Warns once when some top-level window looks like a running environment,
// or some running process is an environment's IDE.
void WarnIfIDERunning(platform::System& system, platform::MessageBoxes& boxes,
                      platform::Processes* processes = nullptr);

}  // namespace hx::setup
