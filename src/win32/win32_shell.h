// Starting programs and documents with ShellExecuteA.
#pragma once

#include "platform/shell.h"

namespace hx::win32 {

class Win32Shell : public platform::Shell {
 public:
  bool open(const std::string& file, const std::string& parameters, const std::string& folder,
            platform::ShowWindow show, std::uintptr_t owner) override;
};

}  // namespace hx::win32
