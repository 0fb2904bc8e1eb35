#include "uninstlog/uMakeUninstallLog.h"

#include <algorithm>

#include "platform/retry.h"
#include "uninstlog/log_entries.h"
#include "uninstlog/uUninstallConst.h"
#include "util/text.h"

namespace hx::uninstlog {
namespace {

// A log that cannot be deleted (held open by a scanner, say) is given about
// a second; setup must still be able to end.
constexpr int kDeleteAttempts = 50;
constexpr unsigned kDeletePauseMs = 20;

// An earlier log's first header gets the extended kind. Same length, so the
// entries behind it stay where they are.
void markEarlierHeader(platform::File& stream) {
  // A newly created log is empty and has no first byte to read.
  if (stream.size() <= 0) return;
  char first = 0;
  stream.seek(0);
  stream.readExact(&first, 1);
  if (first == ukHeader) {
    stream.seek(0);
    stream.write(&ukHeaderExtended, 1);
  }
}

void deleteLog(platform::Platform& platform, const std::string& name) {
  try {
    // A file that is already gone counts as deleted, so the attempts end at once.
    platform::retryBounded(platform.system, kDeleteAttempts, kDeletePauseMs,
                           [&] { return !platform.files.fileExists(name) || platform.files.deleteFile(name); });
  } catch (...) {
    // A destructor must not throw; the log file then stays behind.
  }
}

}  // namespace

THXMakeUninstallLog::THXMakeUninstallLog(platform::Platform& platform, const std::string& dir,
                                         const std::string& productName, const std::string& productVersion,
                                         bool logDestination, const std::string& keptCopyDir)
    : platform_(platform), logFileName_(text::withTrailingBackslash(dir) + "uninstall.log") {
  // If a later step of the constructor throws, the destructor body does not run: the streams are
  // closed by their owners, but neither log is deleted.
  logStream_ = platform_.files.openForAppend(logFileName_, platform::Share::Exclusive);
  markEarlierHeader(*logStream_);
  if (!keptCopyDir.empty()) {
    keptLogFileName_ = text::withTrailingBackslash(keptCopyDir) + "uninstall.log";
    keptStream_ = platform_.files.openForAppend(keptLogFileName_, platform::Share::Exclusive);
    markEarlierHeader(*keptStream_);
  }
  WriteEntry(ukHeaderExtended, productName, productVersion, platform_.system.localDateTimeText());
  if (logDestination) WriteEntry(FolderEntry(dir));
}

THXMakeUninstallLog::~THXMakeUninstallLog() {
  // The streams are open exclusively, so they must be closed before their files can be deleted.
  logStream_.reset();
  keptStream_.reset();
  if (DeleteOnDestroy) deleteLog(platform_, logFileName_);
  if (DeleteKeptOnDestroy && !keptLogFileName_.empty()) deleteLog(platform_, keptLogFileName_);
}

void THXMakeUninstallLog::WriteEntry(char kind, const std::string& field1, const std::string& field2,
                                     const std::string& field3) {
  WriteEntry(LogLine{kind, field1, field2, field3});
}

void THXMakeUninstallLog::WriteEntry(const LogLine& entry) {
  const std::string line = formatLine(entry);
  std::lock_guard<std::mutex> guard(logLock_);
  try {
    logStream_->seekToEnd();
    logStream_->write(line.data(), line.size());
    if (keptStream_) {
      keptStream_->seekToEnd();
      keptStream_->write(line.data(), line.size());
    }
  } catch (const PlatformError& e) {
    throw ELogWriteError(e.what());
  }
  if (entry.kind == ukFile || entry.kind == ukSharedFile || entry.kind == ukFileBackedUp)
    writtenFiles_.push_back(writtenPaths_.add(entry.field1));
}

std::vector<std::string> THXMakeUninstallLog::WrittenFiles() const {
  std::lock_guard<std::mutex> guard(logLock_);
  return std::vector<std::string>(writtenFiles_.begin(), writtenFiles_.end());
}

void THXMakeUninstallLog::ForEachWrittenFile(const std::function<void(std::string_view path)>& visit) const {
  std::lock_guard<std::mutex> guard(logLock_);
  // Sorted without letter case, a file written twice lies beside itself.
  const util::LessNoCase less;
  std::vector<std::string_view> files(writtenFiles_);
  std::sort(files.begin(), files.end(), less);
  for (std::size_t i = 0; i < files.size(); ++i)
    if (i == 0 || less(files[i - 1], files[i])) visit(files[i]);
}

void THXMakeUninstallLog::AddFile(const std::string& fileName) { WriteEntry(FileEntry(fileName)); }

}  // namespace hx::uninstlog
