// The one-file setup program from start to end: the setup folder it
// carries unpacked into a private temporary folder, setup.exe started from
// there with the program's own command line, the folder removed again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/message_boxes.h"
#include "platform/system.h"

namespace hx::onefile {

// The program's own failure: its payload is damaged, or it could not
// unpack or start setup. Setup's own codes are 0 to 7 and 3010.
inline constexpr int kOneFileFailed = 9;

// The temporary folders' names: the prefix, then 16 hex digits.
inline constexpr const char* kFolderPrefix = "HxSetup-";
// Held open, without sharing, while a folder's program lives, and by the
// setup it starts: a folder whose lock can be opened is left from a program
// that ended without removing it.
inline constexpr const char* kLockName = "HxSetup.lock";

// Held while the folder is in use.
class FolderLock {
 public:
  virtual ~FolderLock() = default;
};

// What the program asks of Windows besides files, boxes and the clock.
class OneFileMachine {
 public:
  virtual ~OneFileMachine() = default;
  // Creates the folder, whose parent exists, so that only this account, the
  // system and administrators may write in it. False when anything bears
  // the name already, or it cannot be created.
  virtual bool createPrivateFolder(const std::string& path) = 0;
  // 16 hex digits from the system's entropy.
  virtual std::string randomName() = 0;
  // Creates the lock file and holds it, passed on to the programs it starts;
  // nullptr when it cannot be created.
  virtual std::unique_ptr<FolderLock> createLock(const std::string& path) = 0;
  // Someone holds the lock file at `path` open (false when there is none).
  virtual bool lockHeld(const std::string& path) = 0;
  // Starts `program` by its full path with `arguments` as they were typed,
  // waits until it has ended and returns its exit code. Raises hx::Error
  // with the system's reason when it cannot be started.
  virtual int runAndWait(const std::string& program, const std::string& arguments) = 0;
  // Milliseconds from a fixed point, never going back.
  virtual std::int64_t milliseconds() = 0;
};

// The small window shown while unpacking takes longer than a moment.
class UnpackView {
 public:
  virtual ~UnpackView() = default;
  virtual void show(const std::string& productName) = 0;
  virtual void setPercent(int percent) = 0;
  virtual void close() = 0;
};

struct OneFileServices {
  platform::FileSystem& files;
  platform::System& system;
  platform::MessageBoxes& boxes;
  OneFileMachine& machine;
  UnpackView& view;
};

// How long unpacking runs before the window appears.
inline constexpr std::int64_t kViewDelayMs = 400;

// Runs the program with `arguments`, the command line after its own name
// exactly as it was typed; returns setup's exit code, or kOneFileFailed
// after a box with the reason (none when the line holds /VERYSILENT).
int RunOneFileSetup(const OneFileServices& services, const std::string& arguments);

// Removes folders left in the temporary folder by programs that ended
// without removing them (killed, or a file still held at the end).
void RemoveLeftFolders(const OneFileServices& services);

// The line holds /VERYSILENT (or -VERYSILENT, in any case).
bool AsksVerySilent(const std::string& arguments);

}  // namespace hx::onefile
