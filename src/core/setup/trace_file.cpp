#include "setup/trace_file.h"

#include "platform/retry.h"
#include "util/text.h"

namespace hx::setup {
namespace {

// Another writer holds the file only for one line; a read-only setup folder
// (a CD, a protected share) never lets go, and must not hang setup.
constexpr int kOpenAttempts = 50;
constexpr unsigned kOpenPauseMs = 20;

}  // namespace

std::string TraceFile::TraceFileName(const std::string& programFile) {
  return text::folderPart(programFile) + "log_" + text::namePart(programFile) + ".txt";
}

TraceFile::TraceFile(platform::FileSystem& files, platform::System& system, std::string traceFileName)
    : files_(files), system_(system), fileName_(std::move(traceFileName)) {}

void TraceFile::DeleteTraceFile() {
  try {
    files_.deleteFile(fileName_);
  } catch (...) {
  }
}

void TraceFile::WriteTrace(const std::string& text) {
  if (!enabled_) return;
  // The setup folder may be anyone's: a link left under the trace's name
  // would have an elevated setup write where it leads.
  if (!files_.dropLink(fileName_)) {
    enabled_ = false;
    return;
  }
  std::unique_ptr<platform::File> file;
  const bool opened = platform::retryBounded(system_, kOpenAttempts, kOpenPauseMs, [&] {
    try {
      file = files_.openForAppend(fileName_, platform::Share::DenyWrite);
      return true;
    } catch (...) {
      return false;
    }
  });
  if (!opened) {
    enabled_ = false;
    return;
  }
  const std::string line = text + "\r\n";
  try {
    file->write(line.data(), line.size());
  } catch (...) {
    // The trace never makes an installation step fail.
  }
}

}  // namespace hx::setup
