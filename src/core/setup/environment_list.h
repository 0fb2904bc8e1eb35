// The environments page's list: which environments are offered, which are
// checked at first, and what the user's checks select.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "setup/setup_settings.h"

namespace hx::setup {

// What a run decides about one catalogue row.
struct IDEChoice {
  bool Selected = false;  // checked on the environments page
  std::string RootDir;    // without a trailing backslash
};
using IDEChoices = std::array<IDEChoice, kIDECount>;

struct EnvironmentItem {
  int row;           // catalogue row
  std::string text;  // the row's IDEName
  bool checked;
};

// The check list clbEnvironment, without its window.
struct EnvironmentList {
  std::vector<EnvironmentItem> items;
  bool noIDEFound = false;  // offered, but none detected: setup warns once
};

// Offers every environment some product has a library pack for, sets its
// RootDir in `ides` and checks the detected ones. Raises FatalError when none
// is offered. Nothing is offered, and nothing raised, when element 0 has
// NoLibFiles.
EnvironmentList BuildEnvironmentList(platform::RegistryBackend& registry, const TSetupSettings& element0,
                                     IDEChoices& ides);

// Setup's message when no environment is chosen.
inline constexpr const char* kNoEnvironmentText =
    "There is no enviroments (Delphi, C++ Builder) to install to. Setup aborted.";

// The one way a name someone typed finds its item: the catalogue's short name
// (D7) or the text the list shows (Delphi 7), in any letter case. nullptr when
// the list does not offer it.
EnvironmentItem* FindEnvironment(EnvironmentList& list, const std::string& name);

// The warning shown when the wizard first appears after no detection.
std::string NoIDEFoundWarning();

// Whether btnNext is enabled after the user checked or unchecked an item.
bool clbEnvironmentClickCheck(const EnvironmentList& list);

// Turns the checks into the Selected flags of `ides`. Raises FatalError when
// nothing is selected.
void MarkSelectedIDEs(const EnvironmentList& list, const TSetupSettings& element0, IDEChoices& ides);

}  // namespace hx::setup
