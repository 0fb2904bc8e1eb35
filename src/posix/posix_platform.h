// The platform bundle on a POSIX host: the host's files, and for what only
// Windows has (registry, shell, message boxes) services that do nothing.
#pragma once

#include "platform/error.h"
#include "platform/platform.h"
#include "posix_file_system.h"

namespace hx::posix {

// There is no registry here: every key is missing, and writing is refused.
class NoRegistry : public platform::RegistryBackend {
 public:
  bool keyExists(platform::RootKey, const std::string&) override { return false; }
  bool openKey(platform::RootKey, const std::string&, bool) override { return false; }
  bool openKeyReadOnly(platform::RootKey, const std::string&) override { return false; }
  std::optional<std::string> readString(platform::RootKey, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  void writeString(platform::RootKey, const std::string&, const std::string&, const std::string&) override {
    throw PlatformError("There is no registry on this system");
  }
  std::optional<std::uint32_t> readDword(platform::RootKey, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  void writeDword(platform::RootKey, const std::string&, const std::string&, std::uint32_t) override {
    throw PlatformError("There is no registry on this system");
  }
  bool valueExists(platform::RootKey, const std::string&, const std::string&) override { return false; }
  bool deleteValue(platform::RootKey, const std::string&, const std::string&) override { return false; }
  bool deleteKeyTree(platform::RootKey, const std::string&) override { return false; }
  std::vector<std::string> subKeyNames(platform::RootKey, const std::string&) override { return {}; }
};

// Starts nothing: the programs it would start are Windows programs.
class NoShell : public platform::Shell {
 public:
  bool open(const std::string&, const std::string&, const std::string&, platform::ShowWindow,
            std::uintptr_t) override {
    return false;
  }
  platform::RunResult runHiddenAndWait(const std::string&, const std::string&, unsigned) override {
    return platform::RunResult::NotStarted;
  }
  std::unique_ptr<platform::StartedProgram> startProgram(const std::string&, const std::string&) override {
    return nullptr;
  }
};

// Nobody to ask: every box is answered Cancel.
class NoBoxes : public platform::MessageBoxes {
 public:
  platform::Answer show(platform::BoxKind, const std::string&, platform::Buttons) override {
    return platform::Answer::Cancel;
  }
};

// A command-line program's system: no windows whose messages need pumping,
// no clock text, no instance objects, no Program Files, no OEM code page;
// its ANSI code page is the one of the names in packs. Pauses are skipped:
// they wait for a file another program holds for a moment, and without
// share modes nothing holds a file here, so waiting would only delay a
// failure that stays.
class PosixSystem : public platform::System {
 public:
  explicit PosixSystem(int codePage) : codePage_(codePage) {}
  std::string programFile() override { return {}; }
  std::string systemFolder() override { return {}; }
  std::optional<std::string> nativeSystemFolder() override { return std::nullopt; }
  std::string tempFolder() override { return {}; }
  std::string programFilesFolder() override { return {}; }
  std::string commonFilesFolder() override { return {}; }
  std::string userDataFolder() override { return {}; }
  std::string localDateTimeText() override { return {}; }
  std::string localDate() override { return {}; }
  void processMessages() override {}
  void sleep(unsigned) override {}
  std::vector<std::string> topLevelWindowTitles() override { return {}; }
  std::unique_ptr<platform::InstanceLock> createInstanceLock(const std::string&) override { return nullptr; }
  std::optional<std::string> ansiToOem(const std::string&) override { return std::nullopt; }
  int ansiCodePage() override { return codePage_; }

 private:
  int codePage_;
};

struct PosixPlatform {
  explicit PosixPlatform(PosixFileSystem::Options options = {}) : files(options), system(options.codePage) {}
  PosixFileSystem files;
  NoRegistry registry;
  NoShell shell;
  NoBoxes boxes;
  PosixSystem system;
  platform::Platform platform{files, registry, shell, boxes, system};
};

}  // namespace hx::posix
