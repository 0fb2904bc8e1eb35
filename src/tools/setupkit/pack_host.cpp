/*
 * Gives the pack commands a file system, a system object and path and name conversion for the
 * machine they run on. The platform is chosen at compile time: one of two Services structs is
 * built, both with the same members for PackHost to forward to, so callers need no platform checks
 * of their own.
 */
#include "pack_host.h"

#include "tool_system.h"

#include <filesystem>

#include "platform/error.h"
#include "util/text.h"

#ifdef _WIN32
#include "win32_file_system.h"
#else
#include "util/code_page.h"
#include "posix_file_system.h"
#endif

namespace hx::setupkit {
#ifdef _WIN32
struct PackHost::Services {
  explicit Services(int codePage, bool) {
    // 0 means that no code page was asked for; any other value is refused rather than ignored.
    if (codePage != 0) throw hx::Error("--codepage: under Windows names are in the system's ANSI code page");
  }
  win32::Win32FileSystem files;
  ToolSystem system;
  std::string platformPath(const std::string& argument) {
    // A leading slash or a drive letter leaves the path where it is. Otherwise, with C:\work as
    // the current folder, "out/a.pack" becomes "C:\work\out\a.pack".
    const bool absolute = (!argument.empty() && (argument[0] == '\\' || argument[0] == '/')) ||
                          (argument.size() >= 2 && argument[1] == ':');
    std::string path = argument;
    for (char& c : path)
      if (c == '/') c = '\\';
    return absolute ? path : text::withTrailingBackslash(files.currentFolder()) + path;
  }
  std::string display(const std::string& name) const { return name; }
};
#else
struct PackHost::Services {
  // In the initialisers codePage is the parameter, not the member, so the default of 1252 is
  // worked out for both members.
  Services(int codePage, bool strictNames)
      : files({codePage == 0 ? 1252 : codePage, strictNames}), codePage(codePage == 0 ? 1252 : codePage) {}
  posix::PosixFileSystem files;
  ToolSystem system;
  text::CodePage codePage;
  std::string platformPath(const std::string& argument) {
    // The path need not exist: "a/../b" is shortened as text, without following links, before it
    // is converted.
    return files.fromHost(std::filesystem::absolute(argument).lexically_normal().string());
  }
  std::string display(const std::string& name) const { return codePage.toUtf8(name); }
};
#endif

PackHost::PackHost(int codePage, bool strictNames) : services_(std::make_unique<Services>(codePage, strictNames)) {}
// Defined here because unique_ptr can delete Services only where that type is complete.
PackHost::~PackHost() = default;
platform::FileSystem& PackHost::files() { return services_->files; }
platform::System& PackHost::system() { return services_->system; }
std::string PackHost::platformPath(const std::string& argument) { return services_->platformPath(argument); }
std::string PackHost::display(const std::string& packName) const { return services_->display(packName); }

}  // namespace hx::setupkit
