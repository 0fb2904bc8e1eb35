// Modal message boxes.
#pragma once

#include <string>

namespace hx::platform {

enum class BoxKind { Error, Warning, Information, Confirmation };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual Answer show(BoxKind kind, const std::string& text, Buttons buttons) = 0;
};

}  // namespace hx::platform
