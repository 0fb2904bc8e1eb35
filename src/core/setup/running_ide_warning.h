// The warning before the installation that an environment still runs: its
// files and settings may be in use.
#pragma once

#include <string>

#include "platform/message_boxes.h"
#include "platform/system.h"

namespace hx::setup {

// Whether a top-level window title looks like a running environment.
bool LooksLikeRunningIDE(const std::string& title);

// Warns once when some top-level window looks like a running environment.
void WarnIfIDERunning(platform::System& system, platform::MessageBoxes& boxes);

}  // namespace hx::setup
