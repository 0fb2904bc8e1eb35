// Starting programs and documents through the shell's "Open" operation.
#pragma once

#include <cstdint>
#include <string>

namespace hx::platform {

enum class ShowWindow { Hidden, Normal };

enum class RunResult { Ended, TimedOut, NotStarted };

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
};

}  // namespace hx::platform
