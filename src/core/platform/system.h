// What the programs ask of the running system besides files and registry:
// folders, clock, message pump, other windows, single-instance objects.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hx::platform {

// Held while the program runs; releases the named object when destroyed.
class InstanceLock {
 public:
  virtual ~InstanceLock() = default;
  // The object existed already: another holder is running.
  virtual bool alreadyExisted() const = 0;
};

class System {
 public:
  virtual ~System() = default;
  // Full path of the running program file.
  virtual std::string programFile() = 0;
  // With a trailing backslash. The same name (C:\Windows\System32\) for
  // programs of either width: a 32-bit program on 64-bit Windows is led by
  // it to the 32-bit folder, a 64-bit program to the 64-bit one.
  virtual std::string systemFolder() = 0;
  // The 64-bit system folder as this program reaches it without file system
  // redirection (a 32-bit program on 64-bit Windows goes through the
  // Sysnative alias), with a trailing backslash; nothing on a 32-bit Windows.
  // Raises PlatformError when the system cannot tell.
  virtual std::optional<std::string> nativeSystemFolder() = 0;
  // With a trailing backslash, in the ANSI code page (its short name when
  // the long one has characters outside it). Raises PlatformError when it
  // cannot be named there at all.
  virtual std::string tempFolder() = 0;
  // The folder programs are installed in, as this program sees it (a 32-bit
  // program on 64-bit Windows: the one for 32-bit programs), with a trailing
  // backslash. Raises PlatformError when the system cannot tell.
  virtual std::string programFilesFolder() = 0;
  // The Common Files folder below it, as this program sees it, with a
  // trailing backslash: only administrators can write there. Raises
  // PlatformError when the system cannot tell.
  virtual std::string commonFilesFolder() = 0;
  // The running user's own (roaming) application data folder, with a
  // trailing backslash: where a program keeps what belongs to this user
  // alone. Raises PlatformError when the system cannot tell.
  virtual std::string userDataFolder() = 0;
  // The local date and time as the user's locale writes it: short date, a
  // space, long time.
  virtual std::string localDateTimeText() = 0;
  // The local date as YYYYMMDD, the form Add/Remove Programs reads.
  virtual std::string localDate() = 0;
  // Lets pending window messages run.
  virtual void processMessages() = 0;
  virtual void sleep(unsigned milliseconds) = 0;
  virtual std::vector<std::string> topLevelWindowTitles() = 0;
  // nullptr when the object cannot be created at all.
  virtual std::unique_ptr<InstanceLock> createInstanceLock(const std::string& name) = 0;
  // `text`, in the ANSI code page as every text of the programs, in the OEM
  // code page, the one the command interpreter reads batch files in; nothing
  // when a character has no exact equivalent there.
  virtual std::optional<std::string> ansiToOem(const std::string& text) = 0;
  // The number of the ANSI code page every text of the programs is in.
  virtual int ansiCodePage() = 0;
};

}  // namespace hx::platform
