// The packages a product's settings name for one environment, and where in
// the environment's library pack each lies.
#pragma once

#include <string>
#include <vector>

#include "setup/setup_settings.h"

namespace hx::setup {

struct NamedPackage {
  std::string name;
  const char* key;           // the settings key that names it
  const char* folderInPack;  // "" or "x64\\" (the 64-bit IDE's)
};

// The named ones only, 32-bit runtime and design-time first.
std::vector<NamedPackage> NamedPackages(const TTargetIDEInfo& ide);

}  // namespace hx::setup
