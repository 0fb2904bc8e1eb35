/*
 * Recognises a console by GetConsoleMode accepting the handle; any number but 2 means standard
 * output.
 */
#include "std_streams.h"

#include "windows_api.h"

namespace hx::win32 {

bool StdStreamIsConsole(int stream) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(stream == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE), &mode) != 0;
}

}  // namespace hx::win32
