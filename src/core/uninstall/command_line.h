// uninstall.exe's command line and how it ends.
#pragma once

#include <string_view>

#include "util/command_line.h"

namespace hx::uninstall {

enum class UninstallExitCode : int {
  Done = 0,            // uninstalled, or the user answered No
  LogUnreadable = 1,   // the log beside the program could not be loaded
  BadCommandLine = 2,  // nothing was changed
  NotAllUndone = 3,    // some changes stay; so do the uninstaller and a log of just those
  // Everything undone, but a file in use goes only when Windows next starts;
  // the number deployment tools read as "done, restart needed".
  RestartNeeded = 3010,
};

extern const char* const kUninstallUsage;

// Reads the arguments uninstall.exe was started with (without its own name):
// nothing, /SILENT or /VERYSILENT. Anything else is refused rather than
// ignored: a misspelt /VERYSILENT would otherwise leave a deployment script
// waiting on a question nobody sees. Throws BadCommandLine carrying
// kUninstallUsage.
cmdline::Display ParseUninstallCommandLine(std::string_view arguments);

// The line Active Setup starts the per-user step with: /PERUSER alone (or
// -PERUSER, any case). Anything else is for ParseUninstallCommandLine.
bool IsPerUserStep(std::string_view arguments);

}  // namespace hx::uninstall
