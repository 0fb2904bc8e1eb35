// errno becomes text and exceptions here, next to the calls.
#pragma once

#include <cerrno>
#include <string>

#include "platform/error.h"

namespace hx::posix {

// The system's text for an error number.
std::string systemMessage(int code);

// Raises PlatformError with `prefix` and the system's text, keeping the code.
[[noreturn]] void throwError(const std::string& prefix, int code = errno);

}  // namespace hx::posix
