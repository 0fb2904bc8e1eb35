/*
 * Sorts the argument text of uninstall.exe into the per-user logon step or an ordinary
 * uninstallation with its display mode. IsPerUserStep has to be asked first, since
 * ParseUninstallCommandLine throws for the /PERUSER line that it accepts.
 */
#include "uninstall/command_line.h"

#include <stdexcept>
#include <vector>

#include "util/text.h"

namespace hx::uninstall {

const char* const kUninstallUsage =
    "Usage: uninstall.exe [/SILENT | /VERYSILENT]\r\n"
    "  /SILENT      the progress window only, no question asked\r\n"
    "  /VERYSILENT  nothing shown at all\r\n"
    "  /NORESTART, /SUPPRESSMSGBOXES  accepted; they change nothing (the uninstaller never restarts Windows)\r\n"
    "  /PERUSER     alone: the step Windows runs at each user's logon for a product deployed to every user\r\n"
    "Options start with / or -, in any case.\r\n"
    "Exit codes: 0 uninstalled, 1 uninstall.log could not be read, 2 bad command line, "
    "3 some changes could not be undone, 3010 a restart finishes the uninstallation.";

bool IsPerUserStep(std::string_view arguments) {
  std::vector<std::string> split;
  try {
    split = cmdline::splitArguments(arguments);
  } catch (const std::invalid_argument&) {
    return false;
  }
  // A lone "/" is too short; "-peruser" matches once its first character is cut off; "/PERUSER
  // /SILENT" splits in two and gives false.
  return split.size() == 1 && split[0].size() > 1 && (split[0][0] == '/' || split[0][0] == '-') &&
         text::equalsNoCase(split[0].substr(1), "PERUSER");
}

// PERUSER is not in this table, so a line that combines it with another option is refused.
cmdline::Display ParseUninstallCommandLine(std::string_view arguments) {
  // The two switches administrators add to every uninstall command too.
  const auto options = cmdline::parseOptions(
      arguments, {{"SILENT", false}, {"VERYSILENT", false}, {"NORESTART", false}, {"SUPPRESSMSGBOXES", false}},
      kUninstallUsage);
  return cmdline::displayOf(options, kUninstallUsage);
}

}  // namespace hx::uninstall
