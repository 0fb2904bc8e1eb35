// Leaving the destination page: the folder (created when the user agrees),
// the uninstall log in it, the product's keys and Add/Remove Programs entry;
// and the optional file association of a product.
#pragma once

#include "install/install_context.h"
#include "setup/setup_settings.h"

namespace hx::install {

// Takes the destination from the choices into DestDir. False keeps the wizard
// on the page (the user declined, or the folder could not be made; the box
// has been shown).
bool AcceptDestination(InstallContext& context);
// The part after the folder exists: a new log writer in DestDir, then the
// product's registration. `created`: setup made the folder.
void RegisterProduct(InstallContext& context, bool created);
void RegisterFileAssociation(InstallContext& context, const setup::TSetupSettings& product);

}  // namespace hx::install
