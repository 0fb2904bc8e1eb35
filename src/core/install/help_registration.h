// Making a product's reference help known to each selected environment:
// WinHelp index files for the older ones, the Help 2 tool for the newer.
#pragma once

#include <string>

#include "install/install_context.h"
#include "platform/file_system.h"
#include "setup/setup_settings.h"

namespace hx::install {

// `product` is the product's element of SetupSettings; sets the context's
// DestDir to the product's folder.
void InstallHelpForSelectedIDEs(InstallContext& context, const setup::TSetupSettings& product);
// One environment (a catalogue row), selected or not.
void InstallIDEHelp(InstallContext& context, const setup::TSetupSettings& product, int row);
// Appends the line (and a line end) to an existing file that has no line
// containing it, letter case aside (in the 8-bit code page `codePage`); a
// missing file stays missing. Never raises.
void AddLineIfMissing(platform::FileSystem& files, const std::string& line, const std::string& file, int codePage);

}  // namespace hx::install
