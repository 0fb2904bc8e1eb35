// The built-in catalogue of the development environments setup knows.
#pragma once

#include <array>
#include <string>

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

// The Software keys of the three makers that released the environments,
// in the order of their releases.
inline constexpr const char* kBorlandRoot = "\\Software\\Borland\\";
inline constexpr const char* kCodeGearRoot = "\\Software\\CodeGear\\";
inline constexpr const char* kEmbarcaderoRoot = "\\Software\\Embarcadero\\";

// The root of the maker that released the environment of the row, below
// which its per-user settings live.
std::string MakerRoot(int row);

// Command-line builds (MSBuild, from Delphi 2007 on) read the library paths
// from EnvOptions.proj, which the IDE writes from its registry settings only
// when asked to by Globals\ForceEnvOptionsUpdate.
inline constexpr int kFirstMSBuildRow = 9;
inline bool ReadsEnvOptions(int row) { return row >= kFirstMSBuildRow; }

// Every row back to its built-in values; the per-product fields empty.
void FillCatalogue(std::array<TTargetIDEInfo, kIDECount>& targetIDEs);

}  // namespace hx::setup
