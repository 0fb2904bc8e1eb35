// Start-up benchmark's measuring program (Windows): starts a program by its
// full path, waits for a visible top-level window of the given class and
// caption, prints the seconds from just before CreateProcess to the first
// moment it is seen, and ends the program. The poll is a tight loop so that
// its own granularity stays far below the figures compared.
// Usage: startup_probe CLASS CAPTION PROGRAM [ARGS...]
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: startup_probe CLASS CAPTION PROGRAM [ARGS...]\n");
    return 2;
  }
  std::string line = std::string("\"") + argv[3] + "\"";
  for (int i = 4; i < argc; ++i) line += std::string(" \"") + argv[i] + "\"";
  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  QueryPerformanceCounter(&start);
  if (!CreateProcessA(argv[3], line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "cannot start %s: error %lu\n", argv[3], GetLastError());
    return 1;
  }
  int result = 1;
  for (;;) {
    HWND wnd = FindWindowA(argv[1], argv[2]);
    if (wnd && IsWindowVisible(wnd)) {
      DWORD owner = 0;
      GetWindowThreadProcessId(wnd, &owner);
      if (owner == process.dwProcessId) {
        QueryPerformanceCounter(&now);
        std::printf("%.3f\n", static_cast<double>(now.QuadPart - start.QuadPart) / frequency.QuadPart);
        result = 0;
        break;
      }
    }
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
      std::fprintf(stderr, "%s ended before showing its window\n", argv[3]);
      break;
    }
    QueryPerformanceCounter(&now);
    if (now.QuadPart - start.QuadPart > 60 * frequency.QuadPart) {
      std::fprintf(stderr, "no window after 60 s\n");
      break;
    }
    Sleep(0);
  }
  TerminateProcess(process.hProcess, 0);
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return result;
}
