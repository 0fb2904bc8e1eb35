// `setupkit uninstall`: the uninstaller's undo run on a folder's
// uninstall.log without its window, then what its batch file would remove.
#pragma once

#include <ostream>
#include <string>

#include "platform/platform.h"

namespace hx::setupkit {

// `folder` ends with a backslash. Prints each step with its actions, then
// each file and folder it removes. Returns 0, or 1 with the uninstaller's
// message on err when the log cannot be read.
int RunUninstall(platform::Platform& platform, const std::string& folder, std::ostream& out, std::ostream& err);

}  // namespace hx::setupkit
