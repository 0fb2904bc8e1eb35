/*
 * Takes setup from program start to exit code: RunSetup has StartSetup make its checks, turns a
 * refusal into a code through RefusedStartCode, and otherwise calls the window layer's hooks in
 * turn. The SetupStart that comes back owns the single-instance lock, so RunSetup keeps it in a
 * local until it returns. Missing files travel as text: CheckRequiredFiles only builds the message
 * and StartSetup shows it.
 */
#include "setup/startup.h"

#include "util/text.h"

namespace hx::setup {

std::string SetupFolder(const std::string& programFile) {
  return text::withTrailingBackslash(text::folderPart(programFile));
}

std::string CheckRequiredFiles(platform::FileSystem& files, const std::string& programFile) {
  const std::string folder = SetupFolder(programFile);
  // The list order decides which missing file is named, as the search stops at the first.
  for (const char* name : {"setup.ini", "Halvex.bmp", "Shared.eid", "History.txt", "Readme.txt"}) {
    const std::string path = folder + name;
    if (!files.fileExists(path)) return "File " + path + " does not exist.";
  }
  return {};
}

SetupStart StartSetup(platform::Platform& platform, TraceFile& trace,
                      const std::function<void(const std::string& title)>& initialiseApplication) {
  SetupStart start;
  // Before the single-instance check: a refused second setup still clears the trace.
  trace.DeleteTraceFile();

  // An object that cannot be created at all counts as no other setup running.
  start.instance = platform.system.createInstanceLock(kSingleInstanceName);
  if (start.instance && start.instance->alreadyExisted()) {
    platform.boxes.show(platform::BoxKind::Error, kMultipleInstancesText, platform::Buttons::Ok);
    start.outcome = StartOutcome::AnotherSetupRunning;
    return start;
  }

  if (initialiseApplication) initialiseApplication(kApplicationTitle);

  const std::string missing = CheckRequiredFiles(platform.files, platform.system.programFile());
  if (!missing.empty()) {
    platform.boxes.show(platform::BoxKind::Error, "Setup aborted.\r\nError:\r\n" + missing, platform::Buttons::Ok);
    start.outcome = StartOutcome::FilesMissing;
  }
  return start;
}

SetupExitCode RefusedStartCode(StartOutcome outcome) {
  // Started would give Fatal here too, so RunSetup calls this only after ruling it out.
  return outcome == StartOutcome::AnotherSetupRunning ? SetupExitCode::AnotherSetupRunning : SetupExitCode::Fatal;
}

int RunSetup(platform::Platform& platform, TraceFile& trace, const SetupWindows& windows) {
  const SetupStart start = StartSetup(platform, trace, windows.initialiseApplication);
  if (start.outcome != StartOutcome::Started) return static_cast<int>(RefusedStartCode(start.outcome));
  if (windows.createWindows) windows.createWindows();
  if (windows.runMessageLoop) windows.runMessageLoop();
  // Hooks left empty are skipped, since calling an empty std::function throws; without exitCode
  // the run counts as Installed.
  return static_cast<int>(windows.exitCode ? windows.exitCode() : SetupExitCode::Installed);
}

}  // namespace hx::setup
