// The preparation of a run before setup's first page, one for every caller
// (the wizard, setupkit install and check, an unattended run): the settings,
// the setup files, the environments, the title and logo, the agreement, the
// proposed destination and the help check box. It shows no window itself.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"
#include "run/background_view.h"
#include "run/run_state.h"
#include "setup/environment_list.h"

namespace hx::run {

struct HelpCheckBox {
  bool visible;
  bool checked;
};
// The help check box of the last page, from [Help] InstallHelpIntoIDE.
HelpCheckBox HelpCheckBoxFor(const std::string& installHelpIntoIDE, bool multipleProducts);

// " for ..." after the product name and version, from the environment list's
// item texts.
std::string SetupTitleSuffix(const std::vector<std::string>& environmentItems);

// A folder that is still being planned has no agreement to read yet.
enum class Agreement { Read, Skip };

// What the pages start with, beside the run state.
struct PreparedRun {
  setup::EnvironmentList environments;  // offered, the detected ones checked
  std::string title;                    // shown in the background and the labels
  std::vector<std::string> agreementLines;
  HelpCheckBox help{false, false};
};

// Fills `state` from the setup folder (settings, RootDirs, WarnNoIDEFound,
// the previous folder and the proposed DestDir) and hands the title and logo
// to `background`. The first failure raises, in setup's order, with setup's
// text: whatever it raises ends setup.
PreparedRun PrepareRun(platform::Platform& platform, const std::string& setupFolder, RunState& state,
                       BackgroundView& background, Agreement agreement = Agreement::Read);

}  // namespace hx::run
