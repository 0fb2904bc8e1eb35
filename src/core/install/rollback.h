// Taking back a confirmation of the destination: before the page is
// confirmed again, and when a run stops before its end (a confirmed Cancel, a
// fatal error) so that nothing half-installed stays.
#pragma once

#include <functional>

#include "install/install_context.h"

namespace hx::install {

// What the progress window says while the run is taken back.
inline constexpr const char* kUndoingChanges = "Undoing changes...";

// How far a confirmation of the destination is taken back.
enum class TakeBackExtent {
  // The page is confirmed again: nothing but the registration has happened,
  // and the confirmation's journal knows each of its changes. The folder
  // setup made and the parent keys of the registration stay, for the next
  // confirmation to decide on (RegisterProduct).
  Registration,
  // The run ends before its end (a confirmed Cancel, a fatal error): what it
  // recorded in its log since the confirmation is undone as the uninstaller
  // would, then the parent keys and the folders setup made go too. What an
  // earlier installation in the same folder also recorded (a file, folder or
  // key) stays, so that it remains installed and removable; values get the
  // text they had before the run. A change that cannot be undone is left and
  // named in the trace.
  WholeRun,
};

// Takes back the last confirmation and what followed it, releasing the log
// writer: the files written over and the counts changed get their bytes back,
// both logs are as they were before (or gone). Without a confirmation only a
// writer's log goes. `progress` follows a whole run's undo. Never raises: a
// piece that cannot be taken back must not keep the user on the page or
// hide why setup stopped.
void TakeBackConfirmation(InstallContext& context, TakeBackExtent extent,
                          const std::function<void(int percent)>& progress = {});

}  // namespace hx::install
