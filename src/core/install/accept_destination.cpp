#include "install/accept_destination.h"

namespace hx::install {

bool AcceptDestination(InstallContext&) { return false; }
void RegisterProduct(InstallContext&, bool) {}
void RegisterFileAssociation(InstallContext&, const setup::TSetupSettings&) {}

}  // namespace hx::install
