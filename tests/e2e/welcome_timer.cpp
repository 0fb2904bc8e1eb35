// Times a setup program from its start to the wizard's Welcome page, on a
// machine prepared as the setup suites prepare it; for bench/one-file-bench.sh.
//   welcome_timer.exe RUNS COMMAND_LINE
// Prints each time in milliseconds and the best; the setup is ended by
// ending the process that shows the wizard, and waited for.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver.h"
#include "setup_driver.h"
#include "setup_folder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: welcome_timer RUNS COMMAND_LINE\n");
    return 2;
  }
  hx::win32::Win32Platform p;
  hx::e2e::prepareMachine(p);
  const int runs = std::atoi(argv[1]);
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    LARGE_INTEGER frequency, start, shown;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    hx::e2e::Process program(argv[2]);
    if (!program.started()) return 1;
    HWND w = hx::e2e::waitForWizardPage("Welcome", 60000);
    QueryPerformanceCounter(&shown);
    if (!w) {
      std::fprintf(stderr, "no Welcome page\n");
      program.kill();
      return 1;
    }
    times.push_back(1000.0 * static_cast<double>(shown.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart));
    DWORD id = 0;
    GetWindowThreadProcessId(w, &id);
    const HANDLE setup = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
    TerminateProcess(setup, 6);
    WaitForSingleObject(setup, 30000);
    CloseHandle(setup);
    program.wait(30000);
    std::printf("%.0f ", times.back());
  }
  std::printf("best %.0f\n", *std::min_element(times.begin(), times.end()));
  return 0;
}
