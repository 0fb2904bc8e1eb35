// `setupkit log`: reads an uninstall.log as the uninstaller does and lists,
// step by step, what an uninstallation would do; nothing is changed.
#pragma once

#include <ostream>
#include <string>

#include "platform/platform.h"

namespace hx::setupkit {

// The text with CR, LF and TAB shown as <CR>, <LF> and <TAB>.
std::string VisibleText(const std::string& text);

// Returns the exit code: 0, or 1 with the uninstaller's message on err.
int ReportUninstallLog(platform::Platform& platform, const std::string& logFileName, std::ostream& out,
                       std::ostream& err);

}  // namespace hx::setupkit
