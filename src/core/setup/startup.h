// The entry of setup: one setup at a time, the required files beside it,
// then the windows and the message loop that the window layer hands in.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "setup/exit_code.h"
#include "setup/trace_file.h"

namespace hx::setup {

inline constexpr const char* kSingleInstanceName =
    "{BF68D8CF-ED91-47DB-9D99-B2FC4FDAF195}6549613494532{9EA7E826-49FF-4374-96F3-054A425C80D2}";
inline constexpr const char* kApplicationTitle = "Halvex Software Setup";
inline constexpr const char* kMultipleInstancesText =
    "Cannot start multiple instances of this application. \r\n"
    "Another setup program is already started. \r\n"
    "Please, wait until it will be finished and run this application again.";

// The folder of the program file, with a trailing backslash.
std::string SetupFolder(const std::string& programFile);

// The error text for the first required file missing beside the program, or
// empty when all are there.
std::string CheckRequiredFiles(platform::FileSystem& files, const std::string& programFile);

// What the window layer does at start-up, in this order.
struct SetupWindows {
  std::function<void(const std::string& title)> initialiseApplication;
  // The background window, the wizard and the hidden progress window.
  std::function<void()> createWindows;
  // Returns when setup is asked to end.
  std::function<void()> runMessageLoop;
  // How the run ended, once the loop has returned (the wizard's outcome).
  std::function<SetupExitCode()> exitCode{};
};

// The checks before setup's first window, in this order: the trace
// cleared, one setup at a time, the application's title, the required
// files. A refusal has been shown through the platform's boxes.
enum class StartOutcome { Started, AnotherSetupRunning, FilesMissing };
struct SetupStart {
  StartOutcome outcome = StartOutcome::Started;
  // Held while setup runs: the next setup sees it.
  std::unique_ptr<platform::InstanceLock> instance;
};
SetupStart StartSetup(platform::Platform& platform, TraceFile& trace,
                      const std::function<void(const std::string& title)>& initialiseApplication);

// How a setup that refused to start ends, whichever its display.
SetupExitCode RefusedStartCode(StartOutcome outcome);

// Runs setup from its first step to its end; the single-instance object is
// held until it returns. Returns the exit code: the windows' own after a
// run, AnotherSetupRunning or Fatal when setup refused to start.
int RunSetup(platform::Platform& platform, TraceFile& trace, const SetupWindows& windows);

}  // namespace hx::setup
