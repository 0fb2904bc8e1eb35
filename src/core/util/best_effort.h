// A step whose failure must not stop the work around it: taking a change
// back, cleaning up after a failure that is the one to report.
#pragma once

namespace hx {

// Runs `step`; whatever it raises is dropped. What the step could not do
// then stays, which its callers accept as the lesser harm.
template <class Step>
void BestEffort(Step&& step) noexcept {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace hx
