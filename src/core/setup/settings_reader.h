// Reading the settings files of a setup folder into SetupSettings.
#pragma once

#include <string>

#include "platform/file_system.h"
#include "setup/setup_settings.h"

namespace hx::setup {

// A set lists at most this many products; a larger count is refused by
// CheckSetupFiles before anything is read for it.
inline constexpr std::int32_t kMaxProductCount = 1000;

// Every "\n" (backslash, small n) becomes CR LF.
std::string ConvertFinalMessage(const std::string& raw);

// Reads setupFolder + fileName into `settings`; a file that cannot be read
// leaves every key at its default.
void ReadSetupIni(platform::FileSystem& files, const std::string& setupFolder, TSetupSettings& settings,
                  const std::string& fileName);

// Fills SetupSettings and FirstProduct from setup.ini and, for a set, the
// product files it names.
void LoadSettings(platform::FileSystem& files, const std::string& setupFolder, SetupFiles& state);

}  // namespace hx::setup
