// kernel32 functions that not every Windows has, looked up rather than
// imported: a program importing one would not start at all on a Windows
// that lacks it. kernel32 is mapped into every process before the program
// runs, so asking for it loads nothing.
#pragma once

#include "windows_api.h"

namespace hx::win32 {

// The function, or nullptr where this Windows has none of that name.
template <typename Fn>
Fn kernelFunction(const char* name) {
  const HMODULE kernel = GetModuleHandleA("kernel32.dll");
  return kernel ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(kernel, name))) : nullptr;
}

}  // namespace hx::win32
