// Modal message boxes: the one way both programs show a box, also for a
// failure that reaches a window procedure or the program's entry.
#pragma once

#include <string>

#include "platform/message_boxes.h"
#include "windows_api.h"

namespace hx::win32 {

// The title of the application as a whole: the caption of its plain boxes.
// Until a program sets one it is the program file's name without extension.
void SetApplicationTitle(const std::string& title);
std::string ApplicationTitle();

// A task-modal box owned by `owner` (nullptr: by none); returns the answer.
platform::Answer ShowBox(HWND owner, platform::BoxKind kind, const std::string& text, platform::Buttons buttons);
// A failure's text in an error box with an OK button.
void ShowError(HWND owner, const std::string& text);

// The boxes the system's logic asks for, owned by the program's active window.
class Win32MessageBoxes : public platform::MessageBoxes {
 public:
  platform::Answer show(platform::BoxKind kind, const std::string& text, platform::Buttons buttons) override;
};

}  // namespace hx::win32
