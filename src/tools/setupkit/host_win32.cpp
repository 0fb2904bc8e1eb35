/*
 * Runs the tool on the real Windows services, all held by one Win32Platform, and passes text
 * through unchanged because it is already in the system's code page.
 */
#include "host.h"

#include "platform/error.h"
#include "util/text.h"
#include "std_streams.h"
#include "win32_platform.h"

namespace hx::setupkit {

bool StreamIsTerminal(int stream) { return win32::StdStreamIsConsole(stream); }

struct Host::Services {
  win32::Win32Platform win32;
};

Host::Host(int codePage, bool) {
  // Zero asks for the default and passes; strictNames is ignored here.
  if (codePage != 0) throw hx::Error("--codepage: under Windows names are in the system's ANSI code page");
  services_ = std::make_unique<Services>();
}

Host::~Host() = default;

platform::Platform& Host::platform() { return services_->win32.platform; }

bool Host::hasRegistry() const { return true; }

std::string Host::platformPath(const std::string& argument) {
  std::string path = argument;
  for (char& c : path)
    if (c == '/') c = '\\';
  // D:\out and \out stay as given, while packs\a gets the current folder in front.
  const bool absolute = (!path.empty() && path[0] == '\\') || (path.size() >= 2 && path[1] == ':');
  return absolute ? path : text::withTrailingBackslash(files().currentFolder()) + path;
}

std::string Host::shown(std::string_view text) const { return std::string(text); }

std::string Host::shownPath(std::string_view path) const { return std::string(path); }

}  // namespace hx::setupkit
