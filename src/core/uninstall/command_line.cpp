/*
 * Hands a fixed list of switches and the usage text to the shared command-line parser and turns
 * the parsed options into the display mode that the uninstaller runs in.
 */
#include "uninstall/command_line.h"

namespace hx::uninstall {

// The codes listed here repeat the values of UninstallExitCode; a change to one must be made in
// the other.
const char* const kUninstallUsage =
    "Usage: uninstall.exe [/SILENT | /VERYSILENT]\r\n"
    "  /SILENT      the progress window only, no question asked\r\n"
    "  /VERYSILENT  nothing shown at all\r\n"
    "  /NORESTART, /SUPPRESSMSGBOXES  accepted; they change nothing (the uninstaller never restarts Windows)\r\n"
    "Options start with / or -, in any case.\r\n"
    "Exit codes: 0 uninstalled, 1 uninstall.log could not be read, 2 bad command line, "
    "3 some changes could not be undone, 3010 a restart finishes the uninstallation.";

cmdline::Display ParseUninstallCommandLine(std::string_view arguments) {
  // The two switches administrators add to every uninstall command too.
  const auto options = cmdline::parseOptions(
      arguments, {{"SILENT", false}, {"VERYSILENT", false}, {"NORESTART", false}, {"SUPPRESSMSGBOXES", false}},
      kUninstallUsage);
  return cmdline::displayOf(options, kUninstallUsage);
}

}  // namespace hx::uninstall
