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

// The page's checks alone, for a run that must remove an earlier release
// before it registers anything: the refusal, and the question whether to
// create a missing folder. Nothing is created or registered; false as for
// AcceptDestination.
bool CheckDestination(InstallContext& context);

// The destination as CheckDestination let it pass, taken once the earlier
// releases are gone: a missing folder (the user agreed, or the earlier
// release's uninstaller took it away) is made without asking, then the
// product is registered in it. False when the folder cannot be made (the
// box has been shown).
bool TakeCheckedDestination(InstallContext& context);

}  // namespace hx::install
