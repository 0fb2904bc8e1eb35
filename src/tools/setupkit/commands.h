// The commands of the vendor tool. Each takes its arguments (after the
// command name) and returns the process exit code; errors go to stderr.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace hx::setupkit {

struct Command {
  const char* name;
  const char* summary;
  std::function<int(const std::vector<std::string>& args)> run;
};

// Each command file contributes its commands here.
std::vector<Command> setupCommands();  // check, log, build, uninstall
std::vector<Command> packCommands();   // pack, list, verify, extract
std::vector<Command> installCommands();  // install

int buildCommand(const std::vector<std::string>& args);

}  // namespace hx::setupkit
