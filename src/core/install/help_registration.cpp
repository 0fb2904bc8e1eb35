#include "install/help_registration.h"

namespace hx::install {

void InstallHelpForSelectedIDEs(InstallContext&, const setup::TSetupSettings&) {}
void AddLineIfMissing(platform::FileSystem&, const std::string&, const std::string&) {}

}  // namespace hx::install
