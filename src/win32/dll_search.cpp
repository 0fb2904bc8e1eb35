/*
 * Tries the process-wide restriction first; the fallback runs both when the function is absent and
 * when the call fails.
 */
#include "dll_search.h"

#include "kernel_function.h"
#include "windows_api.h"

namespace hx::win32 {

bool RestrictDllSearchToSystemFolder() {
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  const auto setDefault = kernelFunction<SetDefaultDllDirectoriesFn>("SetDefaultDllDirectories");
  if (setDefault && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32)) return true;
  SetDllDirectoryA("");
  return false;
}

}  // namespace hx::win32
