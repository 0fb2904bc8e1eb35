// Trying again for a while: another program (a virus scanner, a second
// writer) often holds a file only for a moment, but a bounded number of
// tries keeps a file that never comes free from hanging the program.
#pragma once

#include "platform/system.h"

namespace hx::platform {

// Calls `attempt` (returning true on success) up to `attempts` times,
// pausing `pauseMs` after every failed try, so that giving up takes about
// attempts * pauseMs; true as soon as one try succeeded.
template <class Attempt>
bool retryBounded(System& system, int attempts, unsigned pauseMs, Attempt&& attempt) {
  for (int n = 1; n <= attempts; ++n) {
    if (attempt()) return true;
    system.sleep(pauseMs);
  }
  return false;
}

}  // namespace hx::platform
