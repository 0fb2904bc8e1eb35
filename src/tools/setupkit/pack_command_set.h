// The four pack commands; each returns the exit code (0 done, 1 failed, 2 usage).
#pragma once

#include <string>
#include <vector>

namespace hx::setupkit {

int packCommand(const std::vector<std::string>& args);
int listCommand(const std::vector<std::string>& args);
int verifyCommand(const std::vector<std::string>& args);
int extractCommand(const std::vector<std::string>& args);

}  // namespace hx::setupkit
