/*
 * Decides whether a development environment seems to be open and, if so, shows one warning.
 * WarnIfIDERunning tries the window titles first and falls back to the program names of the
 * running processes, matched against the catalogue's executables.
 */
#include "setup/running_ide_warning.h"

#include <algorithm>

#include "setup/ide_catalogue.h"

namespace hx::setup {
namespace {

// A window title is read into a 255-character buffer.
constexpr std::size_t kTitleCharacters = 254;

// rfind from position 0 can match only at the start, so the rest of the string is not searched.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

}  // namespace

// Letter case counts here. "Delphi 7 - Project1" matches by its start, "Project1 - Delphi 7" does
// not.
bool LooksLikeRunningIDE(const std::string& fullTitle) {
  const std::string title = fullTitle.substr(0, kTitleCharacters);
  return startsWith(title, "Delphi") || contains(title, "Borland Developer Studio") ||
         contains(title, "Codegear") || contains(title, "Turbo") || contains(title, "Highlander") ||
         startsWith(title, "C++Builder");
}

bool IsRunningIDE(const platform::ProcessInfo& process) { return IsIDEExecutable(process.executable); }

void WarnIfIDERunning(platform::System& system, platform::MessageBoxes& boxes, platform::Processes* processes) {
  const auto titles = system.topLevelWindowTitles();
  bool running = std::any_of(titles.begin(), titles.end(), LooksLikeRunningIDE);
  // Processes are listed only when no title matched; with the default null pointer the titles
  // alone decide.
  if (!running && processes) {
    const auto all = processes->running();
    running = std::any_of(all.begin(), all.end(), IsRunningIDE);
  }
  if (running)
    boxes.show(platform::BoxKind::Warning,
               "Setup has detected that you didn't close your Delphi or C++ Builder IDE. This may cause an "
               "installation error. Please, close Delphi or C++ Builder IDE and press OK to continue.",
               platform::Buttons::Ok);
}

}  // namespace hx::setup
