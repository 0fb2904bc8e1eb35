// The platform's failures: the system's Error, and its kind for what the
// platform itself refused.
#pragma once

#include "util/error.h"

namespace hx {

// A failure reported by the platform (a file that cannot be opened, a
// registry write refused); its text is the platform's own.
class PlatformError : public Error {
 public:
  using Error::Error;
};

namespace platform {
using hx::Error;
using hx::PlatformError;
}  // namespace platform

}  // namespace hx
