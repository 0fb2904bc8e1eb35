// setup.exe from its command line to its exit code, whichever front end
// runs: the wizard, or a silent run whose boxes go to its log. The windows
// are the program's; what ends how is decided here.
#pragma once

#include <functional>
#include <string_view>

#include "platform/platform.h"
#include "setup/command_line.h"
#include "setup/exit_code.h"
#include "setup/trace_file.h"
#include "unattended/setup_log.h"

namespace hx::unattended {

struct SetupFrontEnds {
  // The wizard, from the single-instance check to its end (RunSetup).
  std::function<int(setup::TraceFile& trace)> wizard;
  // A silent run of `line` on a platform whose boxes write to `log`.
  std::function<setup::SetupExitCode(setup::TraceFile& trace, const setup::SetupCommandLine& line, SetupLog& log)>
      unattended;
};

int RunSetupProgram(platform::Platform& platform, std::string_view arguments, const SetupFrontEnds& frontEnds);

}  // namespace hx::unattended
