/*
 * Guesses from the titles of top-level windows whether an environment is running and, if so, shows
 * one warning before returning. It does not check afterwards whether the program was closed.
 */
#include "setup/running_ide_warning.h"

namespace hx::setup {
namespace {

// A window title is read into a 255-character buffer.
constexpr std::size_t kTitleCharacters = 254;

// Searching backwards from position 0 can match only at the start.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

}  // namespace

bool LooksLikeRunningIDE(const std::string& fullTitle) {
  const std::string title = fullTitle.substr(0, kTitleCharacters);
  // Case matters, and "Delphi" counts only at the start: "Delphi 7 - Project1" matches, "About
  // Delphi" does not. "Turbo" matches anywhere.
  return startsWith(title, "Delphi") || contains(title, "Borland Developer Studio") ||
         contains(title, "Codegear") || contains(title, "Turbo") || contains(title, "Highlander") ||
         startsWith(title, "C++Builder");
}

void WarnIfIDERunning(platform::System& system, platform::MessageBoxes& boxes) {
  for (const auto& title : system.topLevelWindowTitles()) {
    if (!LooksLikeRunningIDE(title)) continue;
    boxes.show(platform::BoxKind::Warning,
               "Setup has detected that you didn't close your Delphi or C++ Builder IDE. This may cause an "
               "installation error. Please, close Delphi or C++ Builder IDE and press OK to continue.",
               platform::Buttons::Ok);
    // One message is enough, however many windows match.
    return;
  }
}

}  // namespace hx::setup
