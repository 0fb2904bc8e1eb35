// The check that every file the settings name lies in the setup folder.
#pragma once

#include <string>

#include "platform/file_system.h"
#include "setup/setup_settings.h"

namespace hx::setup {

// Sets the pack-present flags of each product and, combined, of element 0.
// The first missing file raises FatalError with the text setup ends with; so
// does a product count that the settings cannot describe.
void CheckSetupFiles(platform::FileSystem& files, const std::string& setupFolder, SetupFiles& state);

}  // namespace hx::setup
