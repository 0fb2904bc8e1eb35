// A settable system: program path, folders, clock text, window titles, and
// named instance objects shared by every FakeSystem of the process.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/system.h"

namespace hx::fakes {

class FakeSystem : public platform::System {
 public:
  std::string programFile() override { return program; }
  std::string systemFolder() override { return systemDir; }
  std::string tempFolder() override { return tempDir; }
  std::string localDateTimeText() override { return dateTime; }
  void processMessages() override { ++messagePumps; }
  void sleep(unsigned milliseconds) override { sleptMs += milliseconds; ++sleeps; }
  std::vector<std::string> topLevelWindowTitles() override { return titles; }
  std::unique_ptr<platform::InstanceLock> createInstanceLock(const std::string& name) override;

  std::string program = "C:\\Setup\\setup.exe";
  std::string systemDir = "C:\\WINDOWS\\system32\\";
  std::string tempDir = "C:\\TEMP\\";
  std::string dateTime = "12.12.2026 21:23:07";
  std::vector<std::string> titles;
  bool instanceObjectsFail = false;
  int messagePumps = 0;
  int sleeps = 0;
  unsigned long sleptMs = 0;
  std::shared_ptr<std::multiset<std::string>> instanceNames = std::make_shared<std::multiset<std::string>>();
};

}  // namespace hx::fakes
