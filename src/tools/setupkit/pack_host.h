// What the pack commands need of the machine they run on: its file system
// with paths as the platform writes them, and names shown as the terminal
// expects them.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/system.h"

namespace hx::setupkit {

class PackHost {
 public:
  // `codePage` is the 8-bit code page of names inside packs (POSIX hosts;
  // Windows uses its own ANSI code page). `strictNames`: refuse host names
  // the code page cannot hold instead of replacing their characters.
  PackHost(int codePage, bool strictNames);
  ~PackHost();

  platform::FileSystem& files();
  platform::System& system();
  // A command-line path as an absolute platform path.
  std::string platformPath(const std::string& argument);
  // A name from a pack as the terminal shows it.
  std::string display(const std::string& packName) const;

 private:
  struct Services;
  std::unique_ptr<Services> services_;
};

}  // namespace hx::setupkit
