// Removing the installed releases of the product line before a run installs
// its own: each entry's quiet uninstaller started by full path, waited for,
// and its end checked (exit code, entry gone).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "run/previous_releases.h"

namespace hx::install {

// How long setup waits for one release's uninstaller.
inline constexpr unsigned kReleaseUninstallWaitMs = 10u * 60u * 1000u;
// Between two looks at it, setup's windows get their messages.
inline constexpr unsigned kReleaseUninstallSliceMs = 200;

struct UninstallCommand {
  std::string program;     // a full path
  std::string parameters;  // what follows it, without the blank between
};

// The program and parameters of a QuietUninstallString: a quoted path, or
// an unquoted one up to the first blank. Nothing when the program is no
// full path (a drive letter and a backslash, or \\server\share) of an
// .exe file, so that no program is looked for anywhere.
std::optional<UninstallCommand> ParseUninstallCommand(const std::string& line);

struct RemovedReleases {
  bool restartNeeded = false;  // an uninstaller ended with 3010
};

// Removes `releases` in order, oldest first. `product` is the title of
// what the run installs, for the message; `removing` is told of each
// release before its uninstaller starts. The first that cannot be removed
// raises FatalError with ReleaseNotRemoved's text; the releases removed
// before it stay removed.
RemovedReleases RemoveReleases(platform::Platform& platform, const std::vector<run::InstalledRelease>& releases,
                               const std::string& product,
                               const std::function<void(const run::InstalledRelease&)>& removing = {},
                               const std::function<void(const std::string&)>& trace = {});

}  // namespace hx::install
