// Starting programs and documents through the shell's "Open" operation.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace hx::platform {

enum class ShowWindow { Hidden, Normal };

enum class RunResult { Ended, TimedOut, NotStarted };

// A program startProgram started; letting go of it lets the program run on.
class StartedProgram {
 public:
  virtual ~StartedProgram() = default;
  // Its exit code once it has ended, waiting at most `timeoutMs` for that;
  // nothing while it still runs.
  virtual std::optional<std::uint32_t> waitForExit(unsigned timeoutMs) = 0;
};

class Shell {
 public:
  virtual ~Shell() = default;
  // Does not wait; true when the shell reports success. `owner` is an opaque
  // window handle value, 0 for none.
  virtual bool open(const std::string& file, const std::string& parameters,
                    const std::string& folder, ShowWindow show, std::uintptr_t owner = 0) = 0;
  // Starts a program through "Open" with a hidden window, no owner and no
  // working folder, and waits until it ends, at most `timeoutMs`. A program
  // still running then is left to run.
  virtual RunResult runHiddenAndWait(const std::string& file, const std::string& parameters,
                                     unsigned timeoutMs) = 0;
  // Starts the program file `program` itself, a full path (nothing is
  // searched for, no file association is followed), with `parameters` after
  // its quoted path; nullptr when it cannot be started.
  virtual std::unique_ptr<StartedProgram> startProgram(const std::string& program, const std::string& parameters) = 0;
};

}  // namespace hx::platform
