// Keeps a stranger's DLL out of our programs: setup.exe usually starts from
// a downloads folder, often elevated, where any DLL lying beside it would
// run with the rights of the installer if Windows looked there.
#pragma once

#include <functional>

namespace hx::win32 {

// From now on every DLL loaded by a bare name, by our code or by a system
// DLL on our behalf, is searched for in the system folder only: never in the
// program's folder, the current folder or PATH. False where Windows lacks
// SetDefaultDllDirectories (Windows 7 without update KB2533623); the
// current folder is then at least taken out of the search.
bool RestrictDllSearchToSystemFolder();

// The body of a program's WinMain: restricts the DLL search before anything
// else of the program runs, then runs `program`; a failure that escapes it
// is shown in an error box and ends the program with 1, a Cancel with 0.
int RunProgram(const std::function<int()>& program);

}  // namespace hx::win32
