/*
 * Works out which environments the settings can serve, offers them as a check list and turns the
 * final checks into one Selected flag per catalogue row. BuildEnvironmentList comes first and
 * fills RootDir in the shared IDEChoices; MarkSelectedIDEs later writes Selected into the same
 * array. In between, the checks may be changed, with FindEnvironment resolving typed names to
 * items.
 */
#include "setup/environment_list.h"

#include "build_settings.h"
#include "platform/error.h"
#include "util/fatal_error.h"
#include "setup/ide_catalogue.h"
#include "setup/ide_detection.h"
#include "util/text.h"

namespace hx::setup {
EnvironmentList BuildEnvironmentList(platform::RegistryBackend& registry, const TSetupSettings& set,
                                     IDEChoices& ides) {
  EnvironmentList list;
  if (set.NoLibFiles) return list;
  int detected = 0;
  for (int row = 0; row < kIDECount; ++row) {
    const auto& ide = set.TargetIDEs[row];
    // A row without either library pack is left out altogether, so its RootDir stays as it was.
    if (!ide.HasComLibPack && !ide.HasStdMULibPack) continue;
    ides[row].RootDir = GetIDERootDir(registry, set, row);
    const bool installed = IsIDEInstalled(registry, ide.RegistryKey);
    list.items.push_back({row, ide.IDEName, installed});
    if (installed) ++detected;
  }
  // Two cases meet here: nothing offered is fatal, while environments offered but none detected
  // only set the flag for the warning.
  if (detected == 0) {
    if (list.items.empty())
      throw FatalError(
          "Not all setup files are unpacked. Setup aborted. Please try to run \"install.exe \\x\".");
    list.noIDEFound = true;
  }
  return list;
}

std::string NoIDEFoundWarning() {
  return std::string(
             "Setup was unable to find IDE (Delphi or C++ Builder). This may cause some installation problems. "
             "If so, please contact us at ") +
         build::kSupportEmail;
}

bool clbEnvironmentClickCheck(const EnvironmentList& list) {
  for (const auto& item : list.items)
    if (item.checked) return true;
  return false;
}

void MarkSelectedIDEs(const EnvironmentList& list, const TSetupSettings& set, IDEChoices& ides) {
  if (set.NoLibFiles) return;
  bool any = false;
  // Clearing first lets this run again after the checks changed without keeping an old selection.
  for (auto& ide : ides) ide.Selected = false;
  for (const auto& item : list.items) {
    if (!item.checked) continue;
    // Items are matched by their text, not their row, so `set` must carry the same IDEName values
    // the list was built from.
    for (int row = 0; row < kIDECount; ++row) {
      if (set.TargetIDEs[row].IDEName != item.text) continue;
      ides[row].Selected = true;
      any = true;
    }
  }
  if (!any) throw FatalError(kNoEnvironmentText);
}

// The pointer leads into list.items and is invalid once that vector grows or is destroyed.
EnvironmentItem* FindEnvironment(EnvironmentList& list, const std::string& name) {
  const auto& catalogue = IDECatalogue();
  for (auto& item : list.items)
    if (text::equalsNoCase(item.text, name) ||
        text::equalsNoCase(catalogue.at(static_cast<std::size_t>(item.row)).ShortName, name))
      return &item;
  return nullptr;
}

}  // namespace hx::setup
