// Shared pieces of the uninstaller's tests: a log placed beside the program,
// and a machine whose fakes write every change into one ordered event list.
#pragma once

#include <string>
#include <vector>

#include "fakes.h"
#include "uninstall/uUninstall.h"

namespace hx::uninstall::testing {

// Gives the tests a log path, a valid header line and two kinds of machine: Machine, for tests
// that look at the end state, and RecordingMachine, for tests that look at the order of changes.
// The recording fakes note a call and then pass it on to the plain fake, so state and injected
// faults work as usual. The constants are inline so that the test files including this header
// share one object.
inline const std::string kLogPath = "C:\\Dest\\uninstall.log";
// Fields are separated by tabs, and the closing line break lets tests append entries directly. The
// window tests expect this product, version and date in their captions and questions, so a change
// here has to be made there too.
inline const std::string kHeader = ";\tMyLib\t2.0\t12.12.2026 21:23:07\r\n";

// The fakes of one machine, with the log of the installation in C:\Dest.
struct Machine {
  fakes::FakePlatform fake;

  // The window logic looks for the log beside the running program, so this folder has to match the
  // one in kLogPath.
  Machine() { fake.system.program = "C:\\Dest\\uninstall.exe"; }
  void writeLog(const std::string& bytes) { fake.files.addFile(kLogPath, bytes); }
  platform::Platform& platform() { return fake.platform; }
};

// Fakes that also note each change they make, in the order it is made.
class RecordingFiles : public fakes::FakeFileSystem {
 public:
  explicit RecordingFiles(std::vector<std::string>& events) : events_(events) {}
  // The event is noted before the call is passed on, so the list shows attempts: a deletion that
  // then fails is in it as well.
  bool deleteFile(const std::string& path) override {
    events_.push_back("delete file " + path);
    return FakeFileSystem::deleteFile(path);
  }
  bool removeFolder(const std::string& path) override {
    events_.push_back("remove folder " + path);
    return FakeFileSystem::removeFolder(path);
  }
  bool deleteFileAtReboot(const std::string& path) override {
    events_.push_back("delete at reboot " + path);
    return FakeFileSystem::deleteFileAtReboot(path);
  }
  std::unique_ptr<platform::File> open(const std::string& path, platform::OpenMode mode,
                                       platform::Share share) override {
    // Only creating a file counts as a change; opening the log to read it leaves no event.
    if (mode == platform::OpenMode::Create) events_.push_back("create " + path);
    return FakeFileSystem::open(path, mode, share);
  }

 private:
  std::vector<std::string>& events_;
};

class RecordingRegistry : public fakes::FakeRegistry {
 public:
  explicit RecordingRegistry(std::vector<std::string>& events) : events_(events) {}
  // An empty value leaves nothing after the equals sign, as in "write HKCU\Software\Halvex\MyLib
  // [InstallDir]=".
  void writeString(platform::RootKey root, const std::string& path, const std::string& name,
                   const std::string& value) override {
    events_.push_back("write " + rootText(root) + "\\" + path + " [" + name + "]=" + value);
    FakeRegistry::writeString(root, path, name, value);
  }
  bool deleteKeyTree(platform::RootKey root, const std::string& path) override {
    events_.push_back("delete key " + rootText(root) + "\\" + path);
    return FakeRegistry::deleteKeyTree(root, path);
  }

 private:
  static std::string rootText(platform::RootKey root) {
    switch (root) {
      case platform::RootKey::ClassesRoot: return "HKCR";
      case platform::RootKey::CurrentUser: return "HKCU";
      case platform::RootKey::LocalMachine: return "HKLM";
      // Roots without a case of their own share this text, so events cannot tell them apart.
      default: return "HKU";
    }
  }
  std::vector<std::string>& events_;
};

class RecordingShell : public fakes::FakeShell {
 public:
  explicit RecordingShell(std::vector<std::string>& events) : events_(events) {}
  // Writes the same "shell" text as runHiddenAndWait, so the list does not show which of the two
  // was called. Folder, show mode and owner are left out as well.
  bool open(const std::string& file, const std::string& parameters, const std::string& folder,
            platform::ShowWindow show, std::uintptr_t owner) override {
    events_.push_back("shell " + file + " " + parameters);
    return FakeShell::open(file, parameters, folder, show, owner);
  }
  platform::RunResult runHiddenAndWait(const std::string& file, const std::string& parameters,
                                       unsigned timeoutMs) override {
    events_.push_back("shell " + file + " " + parameters);
    return FakeShell::runHiddenAndWait(file, parameters, timeoutMs);
  }

 private:
  std::vector<std::string>& events_;
};

struct RecordingMachine {
  // Must stay the first member: members are initialised in declaration order, and the three
  // recording fakes below keep a reference to this list.
  std::vector<std::string> events;
  RecordingFiles files{events};
  RecordingRegistry registry{events};
  RecordingShell shell{events};
  fakes::FakeMessageBoxes boxes;
  fakes::FakeSystem system;
  platform::Platform platform{files, registry, shell, boxes, system};

  RecordingMachine() { system.program = "C:\\Dest\\uninstall.exe"; }
  // Set-up changes are not part of what a test looks at.
  void writeLog(const std::string& bytes) {
    // Call this last in the set-up, because a change made through the fakes afterwards stays in
    // the list and breaks an exact comparison.
    files.addFile(kLogPath, bytes);
    events.clear();
  }
  // Notes each progress report among the changes as "progress STEP PERCENT".
  void recordProgress(THXUninstall& engine) {
    // The callback holds a pointer to this machine, which therefore has to outlive the engine's
    // run. It replaces a callback set earlier.
    engine.OnProgress = [this](int percent, TUninstallStep step) {
      events.push_back("progress " + std::to_string(step) + " " + std::to_string(percent));
    };
  }
};

}  // namespace hx::uninstall::testing
