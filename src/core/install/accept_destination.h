// Leaving the destination page: the folder checked, created when the user
// agrees, then the product registered in it (product_registration.h).
#pragma once

#include "install/install_context.h"

namespace hx::install {

// Takes the destination from the choices into DestDir. False keeps the wizard
// on the page (a folder DestinationRefusal refuses, the user declined, or the
// folder could not be made; the box has been shown). Errors of the log writer and the registry
// propagate.
bool AcceptDestination(InstallContext& context);

}  // namespace hx::install
