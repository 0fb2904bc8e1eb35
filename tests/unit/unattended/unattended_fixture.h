// An unattended setup on the four-environment machine: a command line, the
// driver over a platform whose boxes write to the log, no window; and the
// wizard on the same machine, to hold it against.
#pragma once

#include <optional>
#include <string>

#include "fakes.h"
#include "install_machine.h"
#include "run/background_view.h"
#include "setup/command_line.h"
#include "unattended/setup_log.h"
#include "unattended/unattended_setup.h"
#include "wizard_fixture.h"

namespace hx::unattended::testing {

inline constexpr const char* kLogFile = "C:\\setup.log";

// Runs setup as main does for a silent display, from the prepared run on.
struct SilentRun {
  SilentRun(fakes::FakePlatform& m, const std::string& arguments)
      : machine(m),
        line(setup::ParseSetupCommandLine(arguments)),
        log(m.files, line.log),
        boxes(log),
        context{platform, state, {}, install::testing::kSetupFolder, {}, {}, {}} {}

  // The exit code; Prepare's BadCommandLine passes.
  setup::SetupExitCode Run() {
    if (const auto refused = driver.Prepare()) return *refused;
    return driver.Install();
  }
  std::string Log() { return machine.files.fileExists(kLogFile) ? machine.files.contents(kLogFile) : ""; }

  fakes::FakePlatform& machine;
  setup::SetupCommandLine line;
  SetupLog log;
  LogBoxes boxes;
  platform::Platform platform{machine.files, machine.registry, machine.shell, boxes, machine.system,
                              &machine.processes};
  run::RunState state;
  install::InstallContext context;
  LoggedProgress progress{log, nullptr};
  install::TFormProgress engine{context, progress};
  run::LogoFileCheck background{machine.files};
  UnattendedSetup driver{context, engine, background, line};
};

// The wizard as main builds it, before it is created.
struct WizardParts {
  explicit WizardParts(fakes::FakePlatform& machine)
      : context{machine.platform, state, {}, install::testing::kSetupFolder, {}, {}, {}}, background{machine.files} {}

  // Shown, with no text editor to open at Finish.
  void Show() {
    form.FormShow();
    view.checks[wizard::Control::cbReadme] = false;
    view.checks[wizard::Control::cbHistory] = false;
  }

  run::RunState state;
  install::InstallContext context;
  wizard::testing::NullProgressView progressView;
  install::TFormProgress progress{context, progressView};
  wizard::testing::RecordingView view;
  wizard::testing::RecordingBackground background;
  wizard::TWizardForm form{context, progress, view, background};
};

// The wizard as main starts it, created and shown; the pages are the test's
// to take.
struct WizardRun : WizardParts {
  explicit WizardRun(fakes::FakePlatform& machine) : WizardParts(machine) {
    EXPECT_TRUE(form.FormCreate());
    Show();
  }
};

}  // namespace hx::unattended::testing
