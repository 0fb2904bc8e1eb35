// A stand-in for a program another user plants: started, it appends its own
// path and command line to C:\HxE2E\started.txt, so that a test sees that it
// ran, however it was started, and ends.
#include "windows_api.h"

#include <cstdio>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  char self[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, self, sizeof self);
  if (FILE* f = std::fopen("C:\\HxE2E\\started.txt", "ab")) {
    std::fprintf(f, "%s %s\r\n", self, commandLine ? commandLine : "");
    std::fclose(f);
  }
  return 0;
}
