// The running programs as Windows tells them: a Toolhelp snapshot for the
// list and each program's loaded modules, an open for writing that the
// holder's sharing refuses for a held file, and the Restart Manager
// (rstrtmgr.dll, from the system folder only) for who holds it.
#pragma once

#include "platform/processes.h"

namespace hx::win32 {

class Win32Processes : public platform::Processes {
 public:
  std::vector<platform::ProcessInfo> running() override;
  bool isHeld(const std::string& file) override;
  std::vector<platform::ProcessInfo> restartManagerHolders(const std::vector<std::string>& files) override;
  std::vector<std::string> loadedFiles(unsigned long processId) override;
};

}  // namespace hx::win32
