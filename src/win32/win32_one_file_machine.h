// What the one-file setup program asks of Windows: its private temporary
// folder, the lock that marks it in use, and setup.exe started and waited for.
#pragma once

#include "onefile/one_file_setup.h"

namespace hx::win32 {

class Win32OneFileMachine : public onefile::OneFileMachine {
 public:
  bool createPrivateFolder(const std::string& path) override;
  std::string randomName() override;
  std::unique_ptr<onefile::FolderLock> createLock(const std::string& path) override;
  bool lockHeld(const std::string& path) override;
  int runAndWait(const std::string& program, const std::string& arguments) override;
  std::int64_t milliseconds() override;
};

}  // namespace hx::win32
