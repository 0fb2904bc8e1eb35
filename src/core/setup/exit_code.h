// How setup.exe ends, for the scripts that run it.
#pragma once

namespace hx::setup {

enum class SetupExitCode : int {
  Installed = 0,
  Fatal = 1,               // setup's message says why
  BadCommandLine = 2,      // nothing was changed
  AnotherSetupRunning = 3,
  NoEnvironment = 4,       // no environment to install into
  MissingRights = 5,       // cannot write HKLM or the system folder; nothing was changed
};

}  // namespace hx::setup
