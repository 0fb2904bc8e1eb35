/*
 * Turns a Win32 error code into readable text, a standard error code, or an exception carrying
 * both.
 */
#include "win32_error.h"

#include "handles.h"

namespace hx::win32 {

std::string systemMessage(DWORD code) {
  ScopedHandle<LocalMemoryTraits<char*>> buffer;
  // With ALLOCATE_BUFFER the system writes a pointer into the buffer argument, hence the cast; the
  // owner frees that memory on return.
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<char*>(buffer.receive()), 0, nullptr);
  std::string text =
      n && buffer ? std::string(buffer.get(), n) : "System error.  Code: " + std::to_string(code) + ".";
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

std::error_code systemCode(DWORD code) { return {static_cast<int>(code), std::system_category()}; }

void throwError(const std::string& prefix, DWORD code) {
  throw PlatformError(prefix + systemMessage(code), systemCode(code));
}

}  // namespace hx::win32
