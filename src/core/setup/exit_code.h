// How setup.exe ends, for the scripts and deployment tools that run it.
#pragma once

namespace hx::setup {

enum class SetupExitCode : int {
  Installed = 0,
  Fatal = 1,               // setup's message says why
  BadCommandLine = 2,      // nothing was changed
  AnotherSetupRunning = 3,
  NoEnvironment = 4,       // no environment to install into
  // Programs hold files setup must replace: the check before the first
  // write named them and the run was taken back (nothing changed).
  FilesInUse = 5,
  Cancelled = 6,           // the user confirmed Cancel; what the run changed is taken back
  MissingRights = 7,       // cannot write HKLM or the system folder; nothing was changed
  NewerInstalled = 8,      // a newer release of the product line is installed; nothing was changed
  // Installed, but a file goes in place only when Windows next starts; the
  // number every deployment tool reads as "done, restart needed": the
  // uninstaller of the earlier release it removed first ended so.
  RestartNeeded = 3010,
};

}  // namespace hx::setup
