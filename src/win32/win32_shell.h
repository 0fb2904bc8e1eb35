// Starting programs and documents with ShellExecuteA, waiting for a program with ShellExecuteExA, and
// starting a program file itself with CreateProcessA.
#pragma once

#include "platform/shell.h"

namespace hx::win32 {

class Win32Shell : public platform::Shell {
 public:
  bool open(const std::string& file, const std::string& parameters, const std::string& folder,
            platform::ShowWindow show, std::uintptr_t owner) override;
  platform::RunResult runHiddenAndWait(const std::string& file, const std::string& parameters,
                                       unsigned timeoutMs) override;
  // CreateProcessA with the program as its application name, so that
  // Windows never looks for it anywhere else.
  std::unique_ptr<platform::StartedProgram> startProgram(const std::string& program,
                                                         const std::string& parameters) override;
};

}  // namespace hx::win32
