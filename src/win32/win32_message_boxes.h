// Modal message boxes owned by the program's active window.
#pragma once

#include <string>

#include "platform/message_boxes.h"

namespace hx::win32 {

class Win32MessageBoxes : public platform::MessageBoxes {
 public:
  platform::Answer show(platform::BoxKind kind, const std::string& text, platform::Buttons buttons) override;
};

}  // namespace hx::win32
