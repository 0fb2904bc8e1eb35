#include "dll_search.h"

#include "windows_api.h"

namespace hx::win32 {

bool RestrictDllSearchToSystemFolder() {
  // Looked up rather than imported: a program importing it would not start
  // at all on a Windows that lacks it. kernel32 is mapped into every process
  // before the program runs, so asking for it loads nothing.
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  const HMODULE kernel = GetModuleHandleA("kernel32.dll");
  const auto setDefault = kernel ? reinterpret_cast<SetDefaultDllDirectoriesFn>(
                                       reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")))
                                 : nullptr;
  if (setDefault && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32)) return true;
  SetDllDirectoryA("");
  return false;
}

}  // namespace hx::win32
