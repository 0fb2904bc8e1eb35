/*
 * Each release passes through the same chain in RemoveReleases: its registered command is split
 * and checked, the program is started and awaited, and then both its exit code and the
 * disappearance of its registry entry must confirm the removal. Any broken link ends the whole
 * loop with an exception, so later releases are not touched. The one result carried from release
 * to release is whether a restart is needed.
 */
#include "install/release_removal.h"

#include "install/kept_uninstaller.h"
#include "install/messages.h"
#include "uninstall/command_line.h"
#include "util/best_effort.h"
#include "util/fatal_error.h"
#include "util/text.h"

namespace hx::install {
namespace {

// The codes our uninstaller ends with after a complete removal.
constexpr auto kUninstalled = static_cast<std::uint32_t>(uninstall::UninstallExitCode::Done);
// Also a complete removal; RemoveReleases accepts it like the other code and only remembers the
// restart.
constexpr auto kUninstallEndedWithRestart = static_cast<std::uint32_t>(uninstall::UninstallExitCode::RestartNeeded);

bool isFullPath(const std::string& path) {
  // Something must follow the backslash: "C:\" has three characters and fails, "C:\a" passes.
  const bool drive = path.size() > 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                     path[1] == ':' && path[2] == '\\';
  const bool share = path.size() > 2 && path[0] == '\\' && path[1] == '\\' && path[2] != '?' && path[2] != '.';
  return drive || share;
}

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  // With blanks only, first is npos and the substr below would throw.
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Waits for the program's end in slices, letting setup's windows repaint;
// nothing when it has not ended in time.
std::optional<std::uint32_t> waitForEnd(platform::Platform& platform, platform::StartedProgram& program) {
  // 600000 ms in slices of 200 ms gives at most 3000 looks. Time spent in processMessages is not
  // counted, so the real wait can be longer.
  for (unsigned waited = 0; waited < kReleaseUninstallWaitMs; waited += kReleaseUninstallSliceMs) {
    if (const auto code = program.waitForExit(kReleaseUninstallSliceMs)) return code;
    platform.system.processMessages();
  }
  return std::nullopt;
}

}  // namespace

std::optional<UninstallCommand> ParseUninstallCommand(const std::string& line) {
  const std::string text = trimmed(line);
  UninstallCommand command;
  if (!text.empty() && text[0] == '"') {
    const auto close = text.find('"', 1);
    if (close == std::string::npos) return std::nullopt;
    command.program = text.substr(1, close - 1);
    command.parameters = trimmed(text.substr(close + 1));
  } else {
    const auto blank = text.find(' ');
    command.program = text.substr(0, blank);
    if (blank != std::string::npos) command.parameters = trimmed(text.substr(blank + 1));
  }
  const std::string upper = text::upperAscii(command.program);
  // The length test comes before compare: a share path may have three characters, and size() - 4
  // would then wrap around.
  if (!isFullPath(command.program) || upper.size() < 5 || upper.compare(upper.size() - 4, 4, ".EXE") != 0)
    return std::nullopt;
  return command;
}

RemovedReleases RemoveReleases(platform::Platform& platform, const std::vector<run::InstalledRelease>& releases,
                               const std::string& product,
                               const std::function<void(const run::InstalledRelease&)>& removing,
                               const std::function<void(const std::string&)>& trace) {
  RemovedReleases removed;
  for (const auto& release : releases) {
    const std::string name = run::ReleaseName(release);
    const std::string entry = std::string(run::kUninstallEntries) + "\\" + release.key;
    // Always throws, so the code after each check may dereference command, program and code
    // without testing them again.
    const auto fail = [&](const std::string& why) {
      if (trace) trace("Removing " + name + ": " + why);
      throw FatalError(
          ReleaseNotRemoved(name, why, product, release.DisplayName, entry, release.QuietUninstallString));
    };
    const auto command = ParseUninstallCommand(release.QuietUninstallString);
    if (!command)
      fail("its entry names no uninstaller by its full path (QuietUninstallString " +
           text::quoted(release.QuietUninstallString) + ").");
    const std::string shown = "\"" + command->program + "\"";
    if (!platform.files.fileExists(command->program)) fail("its uninstaller " + shown + " does not exist.");
    if (removing) removing(release);
    if (trace) trace("Removing " + name + ": " + shown + " " + command->parameters);
    const auto program = platform.shell.startProgram(command->program, command->parameters);
    if (!program) fail("its uninstaller " + shown + " could not be started.");
    const auto code = waitForEnd(platform, *program);
    if (!code) fail("its uninstaller " + shown + " did not end within 10 minutes.");
    if (*code != kUninstalled && *code != kUninstallEndedWithRestart)
      fail("its uninstaller " + shown + " ended with exit code " + std::to_string(*code) + ".");
    // Its batch file removes the uninstaller and its log a few seconds
    // after it ended; a folder this run installs into must not lose them.
    WaitForEndedUninstall(platform, text::folderPart(command->program));
    // Starts as true so that a registry query that raises counts as an entry still there, not as a
    // removal.
    bool entryLeft = true;
    BestEffort([&] { entryLeft = platform.registry.keyExists(platform::RootKey::LocalMachine, entry); });
    if (entryLeft) fail("its uninstaller " + shown + " ended, but its Add/Remove Programs entry is still there.");
    // Once set it stays set, even when a later uninstaller ends without asking for a restart.
    removed.restartNeeded = removed.restartNeeded || *code == kUninstallEndedWithRestart;
    if (trace) trace("Removed " + name + " (exit code " + std::to_string(*code) + ")");
  }
  return removed;
}

}  // namespace hx::install
