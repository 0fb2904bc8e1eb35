// Integrating a product into one environment's per-user registry area:
// search paths, the design-time package, the palette clean-up.
#pragma once

#include <string>
#include <string_view>

#include "install/install_context.h"
#include "platform/registry.h"
#include "uninstlog/recording_registry.h"

namespace hx::install {

// One selected environment (a catalogue row); keys are never created.
void IDERegistrySettings(InstallContext& context, int row);

// Puts `item` in front of the ";"-separated list `name` in the key last opened
// through `recorded`, unless it is already one of the list's entries, and
// records the added text. Trace lines `traceNumber` (before the test) and
// `traceNumber` + 1 (after a write).
struct PathListStep {
  std::string s, s1;  // the values of the step's last trace line
  bool written = false;
};
PathListStep AddToPathList(InstallContext& context, uninstlog::RecordingRegistry& recorded,
                           platform::RegistryAccess& registry, const std::string& name, const std::string& item,
                           int traceNumber);

// Whether `item` equals one whole entry of the ";"-separated `list` (letter
// case counts).
bool PathListHas(std::string_view list, std::string_view item);

// The palette page's value without the entries that equal `component`,
// compared without letter case; every other entry and separator as it was.
std::string WithoutPaletteEntry(std::string_view value, std::string_view component);

}  // namespace hx::install
