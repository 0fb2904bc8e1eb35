#include "uninstlog/recording_file_system.h"

#include "uninstlog/log_entries.h"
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

bool RecordingFileSystem::HXCopyFile(const std::string& source, const std::string& dest, bool failIfExists) {
  // Replaced like the unpacker's targets: a read-only file in the way is
  // an earlier copy, not a reason to keep the old version.
  const bool wasReadOnly = !failIfExists && files_.fileExists(dest) && files_.isReadOnly(dest);
  if (wasReadOnly) files_.setReadOnly(dest, false);
  if (!files_.copyFile(source, dest, failIfExists)) {
    if (wasReadOnly) files_.setReadOnly(dest, true);
    return false;
  }
  RecordChange(log(" - HXCopyFile"), FileEntry(dest), [&files = files_, dest] { files.deleteFile(dest); }, journal_);
  return true;
}

void RecordingFileSystem::AddFile(const std::string& fileName) {
  // Whoever created the file takes it back when this raises.
  log("").WriteEntry(FileEntry(fileName));
  if (journal_) journal_->Add([&files = files_, fileName] { files.deleteFile(fileName); });
}

}  // namespace hx::uninstlog
