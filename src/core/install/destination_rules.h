// Which folders setup may install into. Setup runs elevated and the
// uninstaller later removes what setup logged, so a destination must be an
// ordinary folder that Windows writes exactly as given.
#pragma once

#include <optional>
#include <string>

#include "platform/system.h"

namespace hx::install {

// A drive letter and backslash, or \\server\share: a path that means the
// same folder to setup and to the uninstaller in another folder.
bool IsFullPath(const std::string& path);

// The parent of the system folder (C:\WINDOWS\system32\ -> C:\WINDOWS\),
// with a trailing backslash; "" when the system names none.
std::string WindowsFolder(const std::string& systemFolder);
std::string WindowsFolder(platform::System& system);

// The message that refuses `path` as a destination, or nothing when setup may
// use it. `windowsFolder` with a trailing backslash; "" checks no Windows folder.
std::optional<std::string> DestinationRefusal(const std::string& path, const std::string& windowsFolder);

}  // namespace hx::install
