// setupkit: the vendor's command-line tool for preparing a setup folder.
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "host.h"

namespace {

// Joins the command groups in the order setup, pack, install. The usage list shows them in that
// order, and main runs the first command whose name matches.
std::vector<hx::setupkit::Command> allCommands() {
  auto commands = hx::setupkit::setupCommands();
  // The returned vector lives until the loop ends, so its commands can be moved out of it.
  for (auto& c : hx::setupkit::packCommands()) commands.push_back(std::move(c));
  for (auto& c : hx::setupkit::installCommands()) commands.push_back(std::move(c));
  return commands;
}

// Written to a file, a pipe or NUL, the runtime puts out standard output and
// error a character at a time: a system call each, under Wine a call to its
// server each, so that printing a report of many lines cost more than the
// work it reports. Such a stream gets a buffer (streams that flush after
// each operation still do, in one write); a terminal keeps what it had.
void bufferRedirectedOutput() {
  // Static: the runtime writes them out at exit, after every destructor.
  static char outBuffer[64 * 1024];
  static char errBuffer[4 * 1024];
  if (!hx::setupkit::StreamIsTerminal(1)) std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
  if (!hx::setupkit::StreamIsTerminal(2)) std::setvbuf(stderr, errBuffer, _IOFBF, sizeof errBuffer);
}

void printUsage(std::ostream& out, const std::vector<hx::setupkit::Command>& commands) {
  out << "usage: setupkit COMMAND [ARGS...]\n"
         "       setupkit COMMAND --help\n\n"
         "commands:\n";
  for (const auto& c : commands) out << "  " << std::left << std::setw(10) << c.name << c.summary << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  bufferRedirectedOutput();
  const auto commands = allCommands();
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    printUsage(std::cerr, commands);
    return 2;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    printUsage(std::cout, commands);
    return 0;
  }
  for (const auto& c : commands)
    if (args[0] == c.name) return c.run({args.begin() + 1, args.end()});
  std::cerr << "setupkit: unknown command \"" << args[0] << "\"\n\n";
  printUsage(std::cerr, commands);
  return 2;
}
