// setupkit install: setup's installation from the command line, for build
// agents where no one clicks through a wizard.
#include <iostream>

#include "commands.h"
#include "host.h"
#include "install_run.h"

namespace hx::setupkit {
namespace {

int install(const std::vector<std::string>& args) {
  for (const auto& a : args)
    if (a == "--help" || a == "-h") return std::cout << kInstallHelp, 0;
  auto parsed = ParseInstallArguments(args, std::cerr);
  if (!parsed) return 2;
  Host host;
  if (!host.hasRegistry()) {
    std::cerr << "setupkit install: runs on Windows only (it installs into the registry and the system folder)\n";
    return 2;
  }
  parsed->setupFolder = host.platformPath(parsed->setupFolder);
  parsed->destination = host.platformPath(parsed->destination);
  return RunInstall(host.platform(), *parsed, std::cout, std::cerr);
}

}  // namespace

std::vector<Command> installCommands() {
  return {{"install", "install from a setup folder as setup.exe does, without windows", install}};
}

}  // namespace hx::setupkit
