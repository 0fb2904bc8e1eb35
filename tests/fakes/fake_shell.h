// Records what would have been started through the shell.
#pragma once

#include <string>
#include <vector>

#include "platform/shell.h"

namespace hx::fakes {

class FakeShell : public platform::Shell {
 public:
  struct Call {
    std::string file, parameters, folder;
    platform::ShowWindow show;
    std::uintptr_t owner;
  };
  bool open(const std::string& file, const std::string& parameters, const std::string& folder,
            platform::ShowWindow show, std::uintptr_t owner) override {
    calls.push_back({file, parameters, folder, show, owner});
    return result;
  }
  std::vector<Call> calls;
  bool result = true;
};

}  // namespace hx::fakes
