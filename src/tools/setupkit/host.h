// The machine the vendor tool runs on: the platform services, paths from the
// command line in the platform's form, and text shown the way the user's
// system writes it. One implementation per system, chosen by the build:
// host_win32.cpp (the real Windows services) and host_posix.cpp (the host's
// files; no registry, shell or boxes).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace hx::setupkit {

// Whether standard output (1) or error (2) goes to a terminal (a console
// under Windows) rather than a file, a pipe or the null device.
bool StreamIsTerminal(int stream);

class Host {
 public:
  // `codePage`: the 8-bit code page of names inside packs, 0 for the
  // default (POSIX hosts; Windows uses its own ANSI code page and refuses
  // any other). `strictNames`: refuse host names the code page cannot hold
  // instead of replacing their characters.
  explicit Host(int codePage = 0, bool strictNames = false);
  ~Host();

  platform::Platform& platform();
  platform::FileSystem& files() { return platform().files; }
  platform::System& system() { return platform().system; }
  // Whether the registry is the machine's own, so that detection means something.
  bool hasRegistry() const;
  // A command-line path as an absolute platform path; either slash separates.
  std::string platformPath(const std::string& argument);
  // A message as the user's system writes it: on POSIX hosts in UTF-8, the
  // paths and pack names in it with slashes, the system's own texts as they
  // are ("install.exe \x"; see slashedPaths).
  std::string shown(std::string_view text) const;
  // A platform path or pack name on its own (a listing line), likewise: on
  // POSIX hosts every backslash becomes a slash.
  std::string shownPath(std::string_view path) const;

 private:
  struct Services;
  std::unique_ptr<Services> services_;
};

}  // namespace hx::setupkit
