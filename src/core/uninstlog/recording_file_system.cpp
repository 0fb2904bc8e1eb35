#include "uninstlog/recording_file_system.h"

#include "platform/error.h"
#include "uninstlog/log_entries.h"
#include "uninstlog/uUninstallConst.h"
#include "util/best_effort.h"
#include "util/text.h"

namespace hx::uninstlog {

THXMakeUninstallLog& RecordingFileSystem::log(const char* operation) const {
  if (!log_) throw Error(std::string("Log file does not exist") + operation);
  return *log_;
}

std::vector<std::string> RecordingFileSystem::MissingFolders(const std::string& path) const {
  return files_.missingFolders(path);
}

bool RecordingFileSystem::CreateFolder(const std::string& dir) {
  if (files_.folderExists(dir)) return true;
  auto& writer = log("");
  const auto missing = MissingFolders(dir);
  const bool made = files_.createFolderPath(dir);
  // Folders made before a deeper one failed are setup's too: the uninstaller
  // must find them in the log.
  std::vector<std::string> unrecorded;
  for (const auto& folder : missing)
    if (made || files_.folderExists(folder)) unrecorded.push_back(folder);
  auto removeFolder = [this](const std::string& folder) {
    return [&files = files_, folder] { files.removeFolder(text::withoutTrailingBackslash(folder)); };
  };
  for (std::size_t i = 0; i < unrecorded.size(); ++i) {
    try {
      writer.WriteEntry(FolderEntry(unrecorded[i]));
    } catch (...) {
      // A folder the log cannot name would outlive the uninstaller; the
      // deeper ones go first.
      for (std::size_t j = unrecorded.size(); j-- > i;) BestEffort(removeFolder(unrecorded[j]));
      throw;
    }
    if (journal_) journal_->Add(removeFolder(unrecorded[i]));
  }
  return made;
}

namespace {

// "C:\Borland\Delphi7\Lib\Grid.dcu" -> "C_Borland_Delphi7_Lib_Grid.dcu":
// the name says which file it keeps.
std::string backupName(const std::string& path) {
  std::string name;
  for (char c : path) {
    if (c == ':') continue;
    name += c == '\\' ? '_' : c;
  }
  return name;
}

}  // namespace

bool RecordingFileSystem::copyReplacing(const std::string& source, const std::string& dest) {
  // The copy replaces the file whole: it may go aside by name.
  if (backup_) backup_->MoveAside(dest);
  // Replaced like the unpacker's targets: a read-only file in the way is
  // an earlier copy, not a reason to keep the old version.
  const bool wasReadOnly = files_.fileExists(dest) && files_.isReadOnly(dest);
  if (wasReadOnly) files_.setReadOnly(dest, false);
  if (files_.copyFile(source, dest, false)) {
    if (backup_) backup_->NoteWritten(dest);
    return true;
  }
  if (wasReadOnly) files_.setReadOnly(dest, true);
  // A caller may go on without the copy: the file it was to replace stays.
  if (backup_) backup_->ReturnUnwritten(dest);
  return false;
}

bool RecordingFileSystem::HXCopyFile(const std::string& source, const std::string& dest, bool failIfExists) {
  if (failIfExists) {
    if (!files_.copyFile(source, dest, true)) return false;
    if (backup_) backup_->NoteWritten(dest);
  } else if (!copyReplacing(source, dest)) {
    return false;
  }
  RecordChange(log(" - HXCopyFile"), FileEntry(dest), [&files = files_, dest] { files.deleteFile(dest); }, journal_);
  return true;
}

bool RecordingFileSystem::HXCopySharedFile(const std::string& source, const std::string& dest,
                                           const SharedCount& count) {
  constexpr auto machine = platform::RootKey::LocalMachine;
  auto& writer = log(" - HXCopyFile");
  const bool existed = files_.fileExists(dest);
  // A file this run wrote (counted in the other view a moment ago: a 32-bit
  // and a 64-bit package of one name in one folder) has no earlier owner.
  const bool earlierOwner = existed && !(backup_ && backup_->IsRunsOwn(dest));
  const std::optional<StoredCount> before = ReadSharedCount(count);
  if (!copyReplacing(source, dest)) return false;
  auto& files = files_;
  const auto takeBack = [&files, count, dest, existed, before] {
    if (before)
      WriteSharedCount(count, *before);
    else
      count.registry.deleteValue(machine, kSharedDllsKey, count.name);
    if (!existed) files.deleteFile(dest);
  };
  try {
    if (!count.registry.openKey(machine, kSharedDllsKey, true))
      throw platform::PlatformError("Failed to set data for '" + count.name + "'");
    WriteSharedCount(count, {CountedUp(before, earlierOwner), before && before->asText});
  } catch (...) {
    // Uncounted, the next uninstaller of another product could delete it.
    BestEffort(takeBack);
    throw;
  }
  RecordChange(writer, SharedFileEntry(dest, count.name, count.view64), takeBack, journal_);
  // The log counts down; the count from before the run (none, for a file
  // that was there uncounted) is only known here.
  if (backup_) backup_->AddUndo(takeBack);
  return true;
}

bool RecordingFileSystem::HXCopyFileKeepingEarlier(const std::string& source, const std::string& dest) {
  if (!files_.fileExists(dest)) return HXCopyFile(source, dest, false);
  auto& writer = log(" - HXCopyFile");
  // Before anything of the Backup folder is made: a file that cannot be
  // kept for the run stops it with nothing to take back. Copied, not moved:
  // the Backup folder's copy is made from it below.
  if (backup_) backup_->KeepFile(dest);
  const std::string folder = text::folderPart(writer.LogFileName()) + kBackupFolder;
  if (!CreateFolder(folder)) return false;
  // An earlier installation into the same folder may have kept this file
  // already: each backup keeps its own copy.
  std::string backup = folder + "\\" + backupName(dest);
  for (int n = 2; files_.fileExists(backup); ++n) backup = folder + "\\" + backupName(dest) + "." + std::to_string(n);
  // Recorded before the copy is made: a run killed in between must not
  // leave a copy nobody removes. Without its copy the entry puts nothing
  // back.
  auto& files = files_;
  RecordChange(
      writer, BackedUpFileEntry(dest, backup),
      [&files, dest, backup] {
        if (files.fileExists(backup) && files.copyOverReadOnly(backup, dest)) files.deleteEvenReadOnly(backup);
      },
      journal_);
  if (!files_.copyFile(dest, backup, true)) return false;
  bool copied = false;
  try {
    copied = copyReplacing(source, dest);
  } catch (...) {
    BestEffort([&] { files_.deleteEvenReadOnly(backup); });
    throw;
  }
  if (!copied) {
    BestEffort([&] { files_.deleteEvenReadOnly(backup); });
    return false;
  }
  return true;
}

bool RecordingFileSystem::KeepEarlier(const std::string& fileName) {
  return backup_ && backup_->MoveAside(fileName);
}

void RecordingFileSystem::AddFile(const std::string& fileName) {
  // Whoever created the file takes it back when this raises.
  if (backup_) backup_->NoteWritten(fileName);
  log("").WriteEntry(FileEntry(fileName));
  if (journal_) journal_->Add([&files = files_, fileName] { files.deleteFile(fileName); });
}

void RecordingFileSystem::AddUnchanged(const std::string& fileName) {
  if (backup_) backup_->NoteUnchanged(fileName);
  log("").WriteEntry(FileEntry(fileName));
}

}  // namespace hx::uninstlog
