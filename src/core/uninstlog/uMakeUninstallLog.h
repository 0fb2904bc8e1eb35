// The uninstall log writer of setup: every change setup makes to the machine
// passes through it and is on disk as one line of uninstall.log before the
// call that made it returns.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/platform.h"
#include "uninstlog/change_recorder.h"
#include "uninstlog/log_line.h"

namespace hx::uninstlog {

// The log itself could not be written (a full disk): the steps that word
// their own failures let this one through, so that the message names the log.
class ELogWriteError : public hx::PlatformError {
 public:
  using hx::PlatformError::PlatformError;
};

// Receives the writer's trace lines (setup's WriteTrace).
using TraceLine = std::function<void(const std::string& text)>;

class THXMakeUninstallLog : public ChangeRecorder {
 public:
  // Opens Dir\uninstall.log exclusively, appending to an earlier log, and
  // writes the header; with logDestination also the entry saying that setup
  // created Dir itself. File errors propagate.
  THXMakeUninstallLog(platform::Platform& platform, const std::string& dir,
                      const std::string& productName, const std::string& productVersion,
                      bool logDestination, TraceLine writeTrace = {});
  ~THXMakeUninstallLog() override;

  THXMakeUninstallLog(const THXMakeUninstallLog&) = delete;
  THXMakeUninstallLog& operator=(const THXMakeUninstallLog&) = delete;

  // Appends one entry in a single write at the end of the file.
  void WriteEntry(char kind, const std::string& field1, const std::string& field2 = {},
                  const std::string& field3 = {});
  void WriteEntry(const LogLine& entry);

  void AddFile(const std::string& fileName) override;
  bool CreateFolder(const std::string& dir) override;
  std::vector<std::string> MissingFolders(const std::string& path);

  // `registry` has its root key set; on success the key is its current key.
  bool OpenKey(platform::RegistryAccess* registry, const std::string& key, bool canCreate);
  // Writes a string value in the key last given to OpenKey and records
  // either the old text (restore mode; a value that did not exist is
  // recorded as such) or the text added to a list value.
  void WriteStringValue(platform::RegistryAccess* registry, bool keepOldText, const std::string& name,
                        const std::string& value, const std::string& addedText);
  // Never raises: help that cannot be registered is only missing afterwards.
  void RegisterHelpFiles(const std::string& toolPath, const std::string& commandFile);

  const std::string& LogFileName() const { return logFileName_; }
  const std::string& CurrentKey() const { return currentKey_; }

  // When set, destroying the writer deletes its log file.
  bool DeleteOnDestroy = false;

 private:
  platform::Platform& platform_;
  TraceLine writeTrace_;
  std::string logFileName_;
  std::string currentKey_;
  std::unique_ptr<platform::File> logStream_;
  std::mutex logLock_;
};

// Copies a file and records the copy in `uninstallLog`. False (nothing
// recorded) when the copy fails; raises when it succeeded without a log.
bool HXCopyFile(platform::FileSystem& files, THXMakeUninstallLog* uninstallLog, const std::string& source,
                const std::string& dest, bool failIfExists);

}  // namespace hx::uninstlog
