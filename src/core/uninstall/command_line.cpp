#include "uninstall/command_line.h"

namespace hx::uninstall {

const char* const kUninstallUsage =
    "Usage: uninstall.exe [/SILENT | /VERYSILENT]\r\n"
    "  /SILENT      the progress window only, no question asked\r\n"
    "  /VERYSILENT  nothing shown at all\r\n"
    "Options start with / or -, in any case.\r\n"
    "Exit codes: 0 uninstalled, 1 uninstall.log could not be read, 2 bad command line.";

cmdline::Display ParseUninstallCommandLine(std::string_view arguments) {
  const auto options = cmdline::parseOptions(arguments, {{"SILENT", false}, {"VERYSILENT", false}}, kUninstallUsage);
  return cmdline::displayOf(options, kUninstallUsage);
}

}  // namespace hx::uninstall
