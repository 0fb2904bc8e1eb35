// Win32 error codes become text and exceptions here, next to the calls.
#pragma once

#include <string>
#include <system_error>

#include "platform/error.h"
#include "windows_api.h"

namespace hx::win32 {

// The system's text for an error code, without its trailing line break.
std::string systemMessage(DWORD code);

// The code as PlatformError keeps it.
std::error_code systemCode(DWORD code);

// Raises PlatformError with `prefix` and the system's text, keeping the code.
[[noreturn]] void throwError(const std::string& prefix, DWORD code = GetLastError());

}  // namespace hx::win32
