// A stand-in for a running IDE, copied as bds.exe into an environment's bin
// folder: it holds the file it is given until it is ended, as an IDE holds
// the packages it has loaded. "open FILE" keeps it open for reading, shared
// with readers only (a holder no module list names), "load FILE" loads it
// as a library (the module list names it). Holding it, it writes C:\HxE2E\holding.txt.
#include "windows_api.h"

#include <cstdio>
#include <cstring>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (__argc < 3) return 2;
  const char* mode = __argv[1];
  const char* file = __argv[2];
  HANDLE held = INVALID_HANDLE_VALUE;
  HMODULE loaded = nullptr;
  if (std::strcmp(mode, "open") == 0)
    held = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  else if (std::strcmp(mode, "load") == 0)
    loaded = LoadLibraryExA(file, nullptr, 0);
  if (held == INVALID_HANDLE_VALUE && !loaded) return 1;
  if (FILE* f = std::fopen("C:\\HxE2E\\holding.txt", "wb")) {
    std::fprintf(f, "%lu %s\r\n", GetCurrentProcessId(), file);
    std::fclose(f);
  }
  // Until the test ends it, answering what is sent to it: the test reads
  // every window's text, and a window of a program that never took its
  // messages (one Wine may make for it) would keep it waiting for good.
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  return 0;
}
