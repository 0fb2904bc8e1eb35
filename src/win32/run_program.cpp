#include "run_program.h"

#include <exception>

#include "dll_search.h"
#include "util/cancelled.h"
#include "win32_message_boxes.h"

namespace hx::win32 {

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
