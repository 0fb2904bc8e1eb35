// The System of a command-line tool: no windows whose messages need pumping,
// no clock text, no instance objects.
#pragma once

#include "platform/system.h"

namespace hx::setupkit {

class ToolSystem : public platform::System {
 public:
  std::string programFile() override { return {}; }
  std::string systemFolder() override { return {}; }
  std::string tempFolder() override { return {}; }
  std::string localDateTimeText() override { return {}; }
  void processMessages() override {}
  void sleep(unsigned) override {}
  std::vector<std::string> topLevelWindowTitles() override { return {}; }
  std::unique_ptr<platform::InstanceLock> createInstanceLock(const std::string&) override { return nullptr; }
  std::optional<std::string> ansiToOem(const std::string&) override { return std::nullopt; }
};

}  // namespace hx::setupkit
