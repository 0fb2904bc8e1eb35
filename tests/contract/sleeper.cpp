// A program for the shell contract: waits the milliseconds it is given, then
// ends with the exit code that follows them (0 without one).
#include <chrono>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  const int ms = argc > 1 ? std::atoi(argv[1]) : 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  return argc > 2 ? std::atoi(argv[2]) : 0;
}
