// The environments page's list: which environments are offered, which are
// checked at first, and what the user's checks select.
#pragma once

#include <string>
#include <vector>

#include "platform/message_boxes.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "setup/setup_state.h"

namespace hx::setup {

struct EnvironmentItem {
  int row;           // catalogue row
  std::string text;  // the row's IDEName
  bool checked;
};

// The check list clbEnvironment, without its window.
struct EnvironmentList {
  std::vector<EnvironmentItem> items;
};

// Offers every environment some product has a library pack for, sets its
// RootDir in element 0 and checks the detected ones. Sets WarnNoIDEFound
// when none is detected; raises FatalError when none is offered. Nothing is
// offered, and nothing raised, when element 0 has NoLibFiles.
EnvironmentList BuildEnvironmentList(platform::RegistryBackend& registry, SetupState& state);

// The warning shown when the wizard first appears after no detection.
std::string NoIDEFoundWarning();

// Whether btnNext is enabled after the user checked or unchecked an item.
bool clbEnvironmentClickCheck(const EnvironmentList& list);

// Turns the checks into the Selected flags of element 0. Raises FatalError
// when nothing is selected.
bool MarkSelectedIDEs(const EnvironmentList& list, SetupState& state);

// Whether a top-level window title looks like a running environment.
bool LooksLikeRunningIDE(const std::string& title);

// Warns once when some top-level window looks like a running environment.
void WarnIfIDERunning(platform::System& system, platform::MessageBoxes& boxes);

}  // namespace hx::setup
