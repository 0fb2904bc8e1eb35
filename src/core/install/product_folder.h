// Where a product of the run goes: the folder rules every install step
// shares.
#pragma once

#include <string>

#include "install/install_context.h"
#include "setup/setup_settings.h"

namespace hx::install {

// The folder a product of the run is installed into: in a set, a subfolder of
// the chosen folder named after the last part of its DefaultDir.
std::string ProductFolder(const InstallContext& context, const setup::TSetupSettings& product);

}  // namespace hx::install
