// The folder browser of the destination page: the shell's folder dialog,
// placed over the wizard and opening at the folder it was given.
#pragma once

#include <string>

#include "windows_api.h"

namespace hx::apps {

// True when the user confirmed a folder; `directory` is then that folder.
bool browseForFolder(HWND owner, std::string& directory);

}  // namespace hx::apps
