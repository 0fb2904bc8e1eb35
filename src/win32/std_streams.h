// The standard streams of a console program.
#pragma once

namespace hx::win32 {

// Whether standard output (1) or error (2) is a console, rather than a
// file, a pipe or NUL.
bool StdStreamIsConsole(int stream);

}  // namespace hx::win32
