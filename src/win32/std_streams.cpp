#include "std_streams.h"

#include <cstdio>

#include "windows_api.h"

namespace hx::win32 {
namespace {

bool isConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

}  // namespace

void BufferRedirectedStdStreams() {
  // Static: the runtime writes them out at exit, after every destructor.
  static char outBuffer[64 * 1024];
  static char errBuffer[4 * 1024];
  if (!isConsole(STD_OUTPUT_HANDLE)) std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
  if (!isConsole(STD_ERROR_HANDLE)) std::setvbuf(stderr, errBuffer, _IOFBF, sizeof errBuffer);
}

}  // namespace hx::win32
