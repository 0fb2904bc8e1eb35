// Records what would have been started through the shell.
#pragma once

#include <functional>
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
    unsigned waitMs = 0;  // 0: not waited for
  };
  bool open(const std::string& file, const std::string& parameters, const std::string& folder,
            platform::ShowWindow show, std::uintptr_t owner) override {
    calls.push_back({file, parameters, folder, show, owner, 0});
    return result;
  }
  // A program "runs" by calling onRun, if set, before the wait ends.
  platform::RunResult runHiddenAndWait(const std::string& file, const std::string& parameters,
                                       unsigned timeoutMs) override {
    calls.push_back({file, parameters, "", platform::ShowWindow::Hidden, 0, timeoutMs});
    if (!result) return platform::RunResult::NotStarted;
    if (onRun) onRun(file, parameters);
    return outcome ? outcome(file, parameters, timeoutMs) : runResult;
  }
  // When set, decides each run's result in place of runResult.
  std::function<platform::RunResult(const std::string& file, const std::string& parameters, unsigned timeoutMs)>
      outcome;
  std::function<void(const std::string& file, const std::string& parameters)> onRun;
  platform::RunResult runResult = platform::RunResult::Ended;
  std::vector<Call> calls;
  bool result = true;
};

}  // namespace hx::fakes
