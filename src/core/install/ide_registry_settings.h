// Integrating a product into one environment's per-user registry area:
// search paths, the design-time package, the palette clean-up.
#pragma once

#include <string>

#include "install/install_context.h"

namespace hx::install {

// One selected environment (catalogue row 0..26); keys are never created.
void IDERegistrySettings(InstallContext& context, int row);

}  // namespace hx::install
