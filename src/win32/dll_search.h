// Keeps a stranger's DLL out of our programs: setup.exe usually starts from
// a downloads folder, often elevated, where any DLL lying beside it would
// run with the rights of the installer if Windows looked there.
#pragma once

namespace hx::win32 {

// From now on every DLL loaded by a bare name, by our code or by a system
// DLL on our behalf, is searched for in the system folder only: never in the
// program's folder, the current folder or PATH. False where Windows lacks
// SetDefaultDllDirectories (Windows 7 without update KB2533623); the
// current folder is then at least taken out of the search.
bool RestrictDllSearchToSystemFolder();

}  // namespace hx::win32
