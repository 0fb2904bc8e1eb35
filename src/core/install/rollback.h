// Taking back a run that stops before its end (a confirmed Cancel, a fatal
// error): the uninstaller's engine on this run's part of uninstall.log, then
// the log as it was before the run, so that nothing half-installed stays.
#pragma once

#include <functional>

#include "install/install_context.h"

namespace hx::install {

// What the progress window says while the run is taken back.
inline constexpr const char* kUndoingChanges = "Undoing changes...";

// Undoes what the run recorded since its destination was confirmed, releasing
// its log writer. What an earlier installation in the same folder also
// recorded (a file, folder or key) stays, so that it remains installed and
// removable; values get the text they had before the run. A change that
// cannot be undone is left and named in the trace. Never raises.
void RollBackRun(InstallContext& context, const std::function<void(int percent)>& progress = {});

}  // namespace hx::install
