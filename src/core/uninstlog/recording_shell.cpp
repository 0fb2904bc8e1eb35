/*
 * Checks, traces, launches and logs one help registration in that order, inside a single
 * best-effort block, so a step that raises skips the rest.
 */
#include "uninstlog/recording_shell.h"

#include "uninstlog/log_entries.h"
#include "util/best_effort.h"
#include "util/text.h"

namespace hx::uninstlog {

void RecordingShell::RegisterHelpFiles(const std::string& toolPath, const std::string& commandFile) {
  BestEffort([&] {
    if (!platform_.files.fileExists(toolPath) || !platform_.files.fileExists(commandFile)) return;
    const std::string parameters = "-r -q cmdfile=" + text::quoted(commandFile);
    if (writeTrace_) writeTrace_("RegisterHelpFiles: line = " + toolPath + "\r\nparams =  " + parameters);
    platform_.shell.open(toolPath, parameters, "", platform::ShowWindow::Hidden, 0);
    // Comes after the launch: one that raises leaves no entry for the uninstaller.
    log_.WriteEntry(HelpEntry(toolPath, commandFile));
  });
}

}  // namespace hx::uninstlog
