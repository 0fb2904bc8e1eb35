// The built-in catalogue of the 27 development environments setup knows.
#pragma once

#include <array>

#include "setup/setup_settings.h"

namespace hx::setup {

struct IDECatalogueRow {
  const char* IDEName;
  const char* ShortName;
  const char* RegistryKey;
  const char* BorlandProductStr;
  const char* HelpName;
  bool Win64;
};

const std::array<IDECatalogueRow, kIDECount>& IDECatalogue();

// Every row back to its built-in values; the per-product fields empty.
void FillCatalogue(std::array<TTargetIDEInfo, kIDECount>& targetIDEs);

}  // namespace hx::setup
