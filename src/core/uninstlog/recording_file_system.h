// The file system as setup changes it: each folder it creates and each file
// it copies is recorded in the uninstall log before the call returns.
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/registry.h"
#include "uninstlog/change_journal.h"
#include "uninstlog/run_backup.h"
#include "uninstlog/shared_count.h"
#include "uninstlog/uMakeUninstallLog.h"

namespace hx::uninstlog {

class RecordingFileSystem {
 public:
  // `log` may be null: the operations that need it say so; `journal`, when
  // given, also learns how to take each recorded change back; `backup`, when
  // given, keeps each file written over and each count changed, so that the
  // run can be taken back.
  RecordingFileSystem(platform::FileSystem& files, THXMakeUninstallLog* log, ChangeJournal* journal = nullptr,
                      RunBackup* backup = nullptr)
      : files_(files), log_(log), journal_(journal), backup_(backup) {}

  // Creates the folder and its missing parents, recording each one created,
  // also those made before a deeper one failed. False when the folder could
  // not be made; an existing folder records nothing.
  bool CreateFolder(const std::string& dir);
  // Copies a file and records the copy. False (nothing recorded) when the
  // copy fails; raises when it succeeded without a log.
  bool HXCopyFile(const std::string& source, const std::string& dest, bool failIfExists);
  // Copies a file into a shared folder (the system folders) and counts it in
  // SharedDLLs (see CountedUp). False (nothing counted or recorded) when the
  // copy fails; a count that cannot be read raises before the copy.
  bool HXCopySharedFile(const std::string& source, const std::string& dest, const SharedCount& count);
  // Copies a file into a folder of another program (an IDE's own folders):
  // a file already there is first copied into the Backup folder beside the
  // log and recorded with its copy, so that the uninstaller puts it back; a
  // new one is recorded as HXCopyFile records it. False when the backup or
  // the copy fails (the earlier file is then as it was).
  bool HXCopyFileKeepingEarlier(const std::string& source, const std::string& dest);
  // Records a file created by other means (a stream); when the log cannot
  // take it, the creator takes the file back.
  void AddFile(const std::string& fileName);
  // Records a file that was there already with the bytes setup would have
  // written, and stays as it was: the uninstaller removes it with the
  // others, but taking the run back leaves it.
  void AddUnchanged(const std::string& fileName);
  // Before a file that is there is replaced whole by other means (deleted,
  // or created anew) and never read again: keeps it for taking the run back,
  // moved aside where it can be, so that it may be gone from its name when
  // this returns (see RunBackup::MoveAside): true then.
  bool KeepEarlier(const std::string& fileName);

  // The prefixes of `path` (up to each backslash, and the whole path) that
  // are no folder yet, shortest first.
  std::vector<std::string> MissingFolders(const std::string& path) const;

 private:
  THXMakeUninstallLog& log(const char* operation) const;
  // Copies over `dest`, a read-only file in the way included.
  bool copyReplacing(const std::string& source, const std::string& dest);

  platform::FileSystem& files_;
  THXMakeUninstallLog* log_;
  ChangeJournal* journal_;
  RunBackup* backup_;
};

}  // namespace hx::uninstlog
