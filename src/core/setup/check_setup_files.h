// The check that every file the settings name lies in the setup folder.
#pragma once

#include <optional>
#include <string>

#include "platform/file_system.h"
#include "setup/setup_settings.h"

namespace hx::setup {

inline constexpr std::size_t kMaxUpgradeCodeLength = 64;

// Why [Main] UpgradeCode cannot name a product line (too long, a character
// other than A-Z, a-z, 0-9 and . - _ { }), nothing when it can. A GUID in
// braces passes.
std::optional<std::string> UpgradeCodeRefusal(const std::string& code);

// Sets the pack-present flags of each product and, combined, of element 0.
// The first missing file raises FatalError with the text setup ends with; so
// does a product count that the settings cannot describe, and an
// UpgradeCode that UpgradeCodeRefusal refuses.
void CheckSetupFiles(platform::FileSystem& files, const std::string& setupFolder, SetupFiles& state);

}  // namespace hx::setup
