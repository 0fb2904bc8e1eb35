// The platform the vendor tool runs on: the real Windows services under
// Windows, the host's files (and nothing else) elsewhere.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace hx::setupkit {

class HostPlatform {
 public:
  HostPlatform();
  ~HostPlatform();
  platform::Platform& platform();
  // Whether the registry is the machine's own, so that detection means something.
  bool hasRegistry() const;
  // The path as the platform names it, made absolute against the current folder.
  std::string platformPath(const std::string& argument);

 private:
  struct Services;
  std::unique_ptr<Services> services_;
};

}  // namespace hx::setupkit
