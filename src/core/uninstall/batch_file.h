// The batch file that removes the uninstaller, its log and the installation
// folder once the uninstaller has ended.
#pragma once

#include <string>

namespace hx::uninstall {

// `folder` is the installation folder with a trailing backslash.
std::string BatchFileText(const std::string& folder, bool removeFolder);

// Makes a text safe inside a double-quoted argument of the command
// interpreter: '%' would start a variable expansion there.
std::string BatchQuoted(const std::string& text);

}  // namespace hx::uninstall
