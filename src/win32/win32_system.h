// Program path, folders, clock, message pump, window titles and named
// mutexes of the running Windows system.
#pragma once

#include "platform/system.h"

namespace hx::win32 {

class Win32System : public platform::System {
 public:
  std::string programFile() override;
  std::string systemFolder() override;
  std::optional<std::string> nativeSystemFolder() override;
  std::string tempFolder() override;
  std::string programFilesFolder() override;
  std::string commonFilesFolder() override;
  std::string userDataFolder() override;
  std::string localDateTimeText() override;
  std::string localDate() override;
  void processMessages() override;
  void sleep(unsigned milliseconds) override;
  std::vector<std::string> topLevelWindowTitles() override;
  std::unique_ptr<platform::InstanceLock> createInstanceLock(const std::string& name) override;
  std::optional<std::string> ansiToOem(const std::string& text) override;
  int ansiCodePage() override;
};

}  // namespace hx::win32
