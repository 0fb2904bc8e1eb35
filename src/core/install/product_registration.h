// The product's registration once its folder exists: the uninstall log in
// it, the uninstaller beside it, the product's keys and Add/Remove Programs
// entry with, at the end, its estimated size; and the optional file
// association of a product.
#pragma once

#include <string>

#include "install/install_context.h"
#include "setup/setup_settings.h"
#include "uninstlog/per_user_places.h"

namespace hx::install {

inline constexpr const char* kPublisher = uninstlog::kPublisherFolder;

// The part after the folder exists: takes back an earlier confirmation, a new
// log writer in DestDir, the uninstaller copied beside it, then the product's
// registration. `created`: setup made the folder.
void RegisterProduct(InstallContext& context, bool created);
// At the end of the installation, when the size is known: the Add/Remove
// Programs entry's EstimatedSize, the kilobytes (rounded up) of the files
// this run recorded as written. Only a failure of the log propagates; an
// entry without its size is still complete.
void RecordEstimatedSize(InstallContext& context);
// Nothing when the product names no extension or no file type.
void RegisterFileAssociation(InstallContext& context, const setup::TSetupSettings& product);

}  // namespace hx::install
