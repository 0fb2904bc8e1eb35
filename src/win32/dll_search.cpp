#include "dll_search.h"

#include <exception>

#include "util/cancelled.h"
#include "win32_message_boxes.h"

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

int RunProgram(const std::function<int()>& program) {
  RestrictDllSearchToSystemFolder();
  try {
    return program();
  } catch (const Cancelled&) {
    // The user chose to stop: the program ends as after any Cancel.
    return 0;
  } catch (const std::exception& e) {
    ShowError(nullptr, e.what());
  }
  return 1;
}

}  // namespace hx::win32
