#include "unattended/setup_program.h"

#include "util/bad_command_line.h"

namespace hx::unattended {

int RunSetupProgram(platform::Platform& platform, std::string_view arguments, const SetupFrontEnds& frontEnds) {
  setup::SetupCommandLine line;
  try {
    line = setup::ParseSetupCommandLine(arguments);
  } catch (BadCommandLine& refusal) {
    if (refusal.silent() && !refusal.logFile()) refusal.setLogFile(DefaultLogFile(platform));
    return ReportBadCommandLine(platform, refusal);
  }
  setup::TraceFile trace(platform.files, platform.system,
                         setup::TraceFile::TraceFileName(platform.system.programFile()));
  if (line.display == cmdline::Display::Interactive) return frontEnds.wizard(trace);

  SetupLog log(platform.files, line.log ? line.log : DefaultLogFile(platform));
  try {
    return static_cast<int>(frontEnds.unattended(trace, line, log));
  } catch (BadCommandLine& refusal) {
    // Refused once the setup folder was read; nothing has been changed.
    if (!refusal.logFile()) refusal.setLogFile(log.File());
    refusal.setSilent(true);
    return ReportBadCommandLine(platform, refusal);
  } catch (const std::exception& e) {
    // Not even a failure nobody foresaw opens a box that nobody would answer.
    log.Line(e.what());
    return static_cast<int>(setup::SetupExitCode::Fatal);
  }
}

}  // namespace hx::unattended
