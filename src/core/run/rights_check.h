// Whether this run may write what the product needs before it changes
// anything: the Add/Remove Programs entry below HKEY_LOCAL_MACHINE, and the
// system folder when a product installs runtime packages there. Without it
// (a standard user's run, or an administrator's that was not elevated) the
// entry would be skipped and the packages fail at the end of a long run.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"
#include "run/run_state.h"
#include "util/error.h"

namespace hx::run {

// Setup cannot go on: its text says what it cannot write and what to do.
class MissingRights : public Error {
 public:
  using Error::Error;
};

// The place this run cannot write, as the message names it; nothing when it
// can write every place the product needs.
std::optional<std::string> UnwritablePlace(platform::Platform& platform, const RunState& state);

// Raises MissingRights when UnwritablePlace names one.
void CheckRights(platform::Platform& platform, const RunState& state);

}  // namespace hx::run
