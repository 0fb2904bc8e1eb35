// Records what would have been started through the shell.
#pragma once

#include <functional>
#include <memory>
#include <optional>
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

  // A started program does what onStart does at once and ends with the code
  // it returns; nullopt: it is still running at every wait. Without onStart
  // it ends with 0. `exitAfter`, when set, decides instead at each wait from
  // the milliseconds waited in all. Only what `startable` accepts starts.
  std::unique_ptr<platform::StartedProgram> startProgram(const std::string& program,
                                                         const std::string& parameters) override {
    started.push_back({program, parameters, "", platform::ShowWindow::Normal, 0, 0});
    if (startable && !startable(program)) return nullptr;
    std::optional<std::uint32_t> code = 0;
    if (onStart) code = onStart(program, parameters);
    return std::make_unique<Program>(program, parameters, code, exitAfter, waits);
  }
  std::function<std::optional<std::uint32_t>(const std::string& program, const std::string& parameters)> onStart;
  std::function<std::optional<std::uint32_t>(const std::string& program, const std::string& parameters,
                                             unsigned waitedMs)>
      exitAfter;
  std::function<bool(const std::string& program)> startable;
  std::vector<Call> started;
  // The milliseconds of every wait for a started program, in order.
  std::shared_ptr<std::vector<unsigned>> waits = std::make_shared<std::vector<unsigned>>();
  platform::RunResult runResult = platform::RunResult::Ended;
  std::vector<Call> calls;
  bool result = true;

 private:
  class Program : public platform::StartedProgram {
   public:
    using ExitAfter = std::function<std::optional<std::uint32_t>(const std::string&, const std::string&, unsigned)>;
    Program(std::string program, std::string parameters, std::optional<std::uint32_t> code, ExitAfter exitAfter,
            std::shared_ptr<std::vector<unsigned>> waits)
        : program_(std::move(program)), parameters_(std::move(parameters)), code_(code),
          exitAfter_(std::move(exitAfter)), waits_(std::move(waits)) {}
    std::optional<std::uint32_t> waitForExit(unsigned timeoutMs) override {
      waits_->push_back(timeoutMs);
      waited_ += timeoutMs;
      return exitAfter_ ? exitAfter_(program_, parameters_, waited_) : code_;
    }

   private:
    std::string program_, parameters_;
    std::optional<std::uint32_t> code_;
    ExitAfter exitAfter_;
    std::shared_ptr<std::vector<unsigned>> waits_;
    unsigned waited_ = 0;
  };
};

}  // namespace hx::fakes
