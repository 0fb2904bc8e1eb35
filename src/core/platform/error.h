// The platform's failures: the system's Error, and its kind for what the
// platform itself refused.
#pragma once

#include <string>
#include <system_error>

#include "util/error.h"

namespace hx {

// A failure reported by the platform (a file that cannot be opened, a
// registry write refused); its text is the platform's own, and beside it the
// system's code, so that a caller decides on the code, never on the text:
// `e.code() == std::errc::no_such_file_or_directory` holds for a file that is
// not there under Windows, POSIX and the fakes alike.
class PlatformError : public Error {
 public:
  explicit PlatformError(const std::string& message, std::error_code code = {}) : Error(message), code_(code) {}
  // The system's own code (errno; GetLastError() or a registry call's result
  // under Windows) in the system's category; none (0) where the platform
  // found the fault itself (a name it cannot represent, a short read or write).
  const std::error_code& code() const noexcept { return code_; }

 private:
  std::error_code code_;
};

namespace platform {
using hx::Error;
using hx::PlatformError;
}  // namespace platform

}  // namespace hx
