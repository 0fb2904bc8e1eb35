// The file system as setup changes it: each folder it creates and each file
// it copies is recorded in the uninstall log before the call returns.
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "uninstlog/change_journal.h"
#include "uninstlog/uMakeUninstallLog.h"

namespace hx::uninstlog {

class RecordingFileSystem {
 public:
  // `log` may be null: the operations that need it say so; `journal`, when
  // given, also learns how to take each recorded change back.
  RecordingFileSystem(platform::FileSystem& files, THXMakeUninstallLog* log, ChangeJournal* journal = nullptr)
      : files_(files), log_(log), journal_(journal) {}

  // Creates the folder and its missing parents, recording each one created,
  // also those made before a deeper one failed. False when the folder could
  // not be made; an existing folder records nothing.
  bool CreateFolder(const std::string& dir);
  // Copies a file and records the copy. False (nothing recorded) when the
  // copy fails; raises when it succeeded without a log.
  bool HXCopyFile(const std::string& source, const std::string& dest, bool failIfExists);
  // Records a file created by other means (a stream); when the log cannot
  // take it, the creator takes the file back.
  void AddFile(const std::string& fileName);

  // The prefixes of `path` (up to each backslash, and the whole path) that
  // are no folder yet, shortest first.
  std::vector<std::string> MissingFolders(const std::string& path) const;

 private:
  THXMakeUninstallLog& log(const char* operation) const;

  platform::FileSystem& files_;
  THXMakeUninstallLog* log_;
  ChangeJournal* journal_;
};

}  // namespace hx::uninstlog
