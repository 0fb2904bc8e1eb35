#include "host_platform.h"

#include "tool_system.h"
#include "util/text.h"

#ifdef _WIN32
#include "win32_platform.h"
#else
#include "platform/error.h"
#include "posix_file_system.h"
#endif

namespace hx::setupkit {
namespace {

// Expects the platform's form, with backslashes: "C:\x" and "\x" pass, "x\y" does not.
bool isAbsolute(const std::string& path) {
  return (!path.empty() && path[0] == '\\') || (path.size() >= 2 && path[1] == ':');
}

#ifndef _WIN32
// Away from Windows there is no registry: every key is missing.
class NoRegistry : public platform::RegistryBackend {
 public:
  bool keyExists(platform::RootKey, const std::string&) override { return false; }
  bool openKey(platform::RootKey, const std::string&, bool) override { return false; }
  bool openKeyReadOnly(platform::RootKey, const std::string&) override { return false; }
  std::optional<std::string> readString(platform::RootKey, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  // Lookups can truthfully answer "missing", but a write that quietly did nothing would pass for a
  // success, so this one throws.
  void writeString(platform::RootKey, const std::string&, const std::string&, const std::string&) override {
    throw PlatformError("There is no registry on this system");
  }
  bool valueExists(platform::RootKey, const std::string&, const std::string&) override { return false; }
  bool deleteValue(platform::RootKey, const std::string&, const std::string&) override { return false; }
  bool deleteKeyTree(platform::RootKey, const std::string&) override { return false; }
  std::vector<std::string> subKeyNames(platform::RootKey, const std::string&) override { return {}; }
};

// The tool never starts programs or shows boxes; it only reads.
class NoShell : public platform::Shell {
 public:
  bool open(const std::string&, const std::string&, const std::string&, platform::ShowWindow,
            std::uintptr_t) override {
    return false;
  }
  platform::RunResult runHiddenAndWait(const std::string&, const std::string&, unsigned) override {
    return platform::RunResult::NotStarted;
  }
};

// Every box is answered Cancel, so no question counts as agreed to.
class NoBoxes : public platform::MessageBoxes {
 public:
  platform::Answer show(platform::BoxKind, const std::string&, platform::Buttons) override {
    return platform::Answer::Cancel;
  }
};

#endif

}  // namespace

#ifdef _WIN32
struct HostPlatform::Services {
  win32::Win32Platform win32;
  platform::Platform& platform() { return win32.platform; }
  std::string fromArgument(const std::string& argument) { return argument; }
};
#else
struct HostPlatform::Services {
  posix::PosixFileSystem files;
  NoRegistry registry;
  NoShell shell;
  NoBoxes boxes;
  ToolSystem system;
  // Declared last because members are built in declaration order: the services it is given exist
  // by then.
  platform::Platform bundle{files, registry, shell, boxes, system};
  platform::Platform& platform() { return bundle; }
  std::string fromArgument(const std::string& argument) { return files.fromHost(argument); }
};
#endif

HostPlatform::HostPlatform() : services_(std::make_unique<Services>()) {}
// Defaulted here, where Services is a complete type; unique_ptr cannot delete it from the header's
// forward declaration.
HostPlatform::~HostPlatform() = default;

platform::Platform& HostPlatform::platform() { return services_->platform(); }

bool HostPlatform::hasRegistry() const {
#ifdef _WIN32
  return true;
#else
  return false;
#endif
}

std::string HostPlatform::platformPath(const std::string& argument) {
  // Converted before the test, since isAbsolute knows only backslashes.
  const std::string path = services_->fromArgument(argument);
  if (isAbsolute(path)) return path;
  return text::withTrailingBackslash(services_->platform().files.currentFolder()) + path;
}

}  // namespace hx::setupkit
