/*
 * Joins prefix and system text without a separator, so a prefix must bring its own ending.
 */
#include "posix_error.h"

#include <cstring>

namespace hx::posix {

std::string systemMessage(int code) { return std::strerror(code); }

void throwError(const std::string& prefix, int code) {
  throw PlatformError(prefix + systemMessage(code), std::error_code(code, std::system_category()));
}

}  // namespace hx::posix
