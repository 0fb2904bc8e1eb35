// The uninstall log writer of setup: formats the entries of uninstall.log
// and appends each as one line, on disk before the call returns. The
// changes themselves are made by the recording wrappers (recording_*.h),
// which append through it.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/platform.h"
#include "uninstlog/log_line.h"
#include "util/string_pool.h"

namespace hx::uninstlog {

// The log itself could not be written (a full disk). No failure of the
// platform operation a step words as its own (those are PlatformErrors), so
// that such a step lets it through and the message names the log. Like any
// failure of the installation it ends setup; on the destination page it keeps
// the user there.
class ELogWriteError : public hx::Error {
 public:
  using hx::Error::Error;
};

class THXMakeUninstallLog {
 public:
  // Opens Dir\uninstall.log exclusively, appending to an earlier log, and
  // writes the header; with logDestination also the entry saying that setup
  // created Dir itself. An earlier log's first header gets the extended
  // kind first, so that an older uninstaller refuses the whole log rather
  // than undo part of it. File errors propagate.
  // With keptCopyDir, keptCopyDir\uninstall.log gets every byte the same
  // way: a second log, in a folder only administrators can write, that the
  // Add/Remove Programs entry's uninstaller reads. The caller makes both
  // logs start alike.
  THXMakeUninstallLog(platform::Platform& platform, const std::string& dir,
                      const std::string& productName, const std::string& productVersion,
                      bool logDestination, const std::string& keptCopyDir = {});
  ~THXMakeUninstallLog();

  THXMakeUninstallLog(const THXMakeUninstallLog&) = delete;
  THXMakeUninstallLog& operator=(const THXMakeUninstallLog&) = delete;

  // Appends one entry in a single write at the end of the file; raises
  // ELogWriteError when the write fails.
  void WriteEntry(char kind, const std::string& field1, const std::string& field2 = {},
                  const std::string& field3 = {});
  void WriteEntry(const LogLine& entry);

  // Records a file setup created.
  void AddFile(const std::string& fileName);

  const std::string& LogFileName() const { return logFileName_; }
  // The files this writer recorded as written (created, counted or written
  // over), in log order.
  std::vector<std::string> WrittenFiles() const;
  // Each of them once, whatever the letter case of its entries, in no
  // particular order, without copying the list: an installation of many
  // files would hold it twice. `visit` runs under the writer's lock and must
  // not write to this log.
  void ForEachWrittenFile(const std::function<void(std::string_view path)>& visit) const;

  // When set, destroying the writer deletes its log file; the other, the
  // kept copy.
  bool DeleteOnDestroy = false;
  bool DeleteKeptOnDestroy = false;

 private:
  platform::Platform& platform_;
  std::string logFileName_;
  std::unique_ptr<platform::File> logStream_;
  std::string keptLogFileName_;
  std::unique_ptr<platform::File> keptStream_;
  // Each path once in the pool, in log order in the list.
  util::StringPool writtenPaths_;
  std::vector<std::string_view> writtenFiles_;
  mutable std::mutex logLock_;
};

}  // namespace hx::uninstlog
