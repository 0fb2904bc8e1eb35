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

// The program file of the row's IDE: bcb.exe (C++ Builder 4 to 6),
// delphi32.exe (Delphi 4 to 7), bds.exe (from Delphi 2005 on, the 64-bit
// IDE of RAD Studio 12 and 13 included).
const char* IDEExecutable(int row);
// Whether a program file's name (any letter case) is that of some row's IDE.
bool IsIDEExecutable(const std::string& executable);

// Every row back to its built-in values; the per-product fields empty.
void FillCatalogue(std::array<TTargetIDEInfo, kIDECount>& targetIDEs);

}  // namespace hx::setup
