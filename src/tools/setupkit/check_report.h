// `setupkit check`: reads a setup folder as setup does and reports what
// setup would offer, or the first message it would stop with.
#pragma once

#include <ostream>
#include <string>

#include "platform/platform.h"

namespace hx::setupkit {

// `setupFolder` ends with a backslash. With `detect`, the registry is the
// machine's and the detected environments are reported. Returns the exit
// code: 0 when setup would go on, 1 when it would stop (the message on err).
// Without `readAgreement` the packs are only looked for: a folder that is
// still being planned has none written yet.
int CheckSetupFolder(platform::Platform& platform, const std::string& setupFolder, bool detect, std::ostream& out,
                     std::ostream& err, bool readAgreement = true);

}  // namespace hx::setupkit
