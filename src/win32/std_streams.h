// The C runtime's standard output and error of a console program.
#pragma once

namespace hx::win32 {

// When standard output or error goes to a file, a pipe or NUL rather than
// a console, the runtime writes it a character at a time: one system call
// each, under Wine a call to its server each. Such a stream gets a buffer
// (C++ streams that flush after each operation still do, in one write).
void BufferRedirectedStdStreams();

}  // namespace hx::win32
