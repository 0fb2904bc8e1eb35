// Modal message boxes.
#pragma once

#include <string>

namespace hx::platform {

// Plain: no icon.
enum class BoxKind { Error, Warning, Information, Confirmation, Plain };
// Every button offered here has its value in Answer, so a new button needs a new value there as
// well.
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, YesCancel, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry };

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual Answer show(BoxKind kind, const std::string& text, Buttons buttons) = 0;
};

}  // namespace hx::platform
