// Records the boxes shown and answers them from a queue (default: Ok / Yes,
// Cancel to an offer to retry, so that a test never loops).
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/message_boxes.h"

namespace hx::fakes {

class FakeMessageBoxes : public platform::MessageBoxes {
 public:
  struct Shown {
    platform::BoxKind kind;
    std::string text;
    platform::Buttons buttons;
  };
  platform::Answer show(platform::BoxKind kind, const std::string& text, platform::Buttons buttons) override {
    shown.push_back({kind, text, buttons});
    if (onShown) onShown(shown.back());
    if (!answers.empty()) {
      auto a = answers.front();
      answers.pop_front();
      return a;
    }
    if (buttons == platform::Buttons::RetryCancel) return platform::Answer::Cancel;
    return buttons == platform::Buttons::YesNo || buttons == platform::Buttons::YesNoCancel ||
                   buttons == platform::Buttons::YesCancel
               ? platform::Answer::Yes
               : platform::Answer::Ok;
  }
  std::vector<Shown> shown;
  std::deque<platform::Answer> answers;
  // What the person in front of the box does before answering it.
  std::function<void(const Shown&)> onShown;
};

}  // namespace hx::fakes
