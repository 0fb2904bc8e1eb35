#include "install/ide_registry_settings.h"

namespace hx::install {

void IDERegistrySettings(InstallContext&, int) {}

}  // namespace hx::install
