// The top-level handler of both programs' WinMain.
#pragma once

#include <functional>

namespace hx::win32 {

// Restricts the DLL search before anything else of the program runs, then
// runs `program`; a failure that escapes it is shown in an error box and
// ends the program with 1, a Cancel with 0.
int RunProgram(const std::function<int()>& program);

}  // namespace hx::win32
