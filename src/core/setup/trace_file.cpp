#include "setup/trace_file.h"

#include "platform/error.h"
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
  using platform::OpenMode;
  using platform::Share;
  const std::string line = text + "\r\n";
  for (int attempt = 1; attempt <= kOpenAttempts; ++attempt) {
    std::unique_ptr<platform::File> file;
    try {
      file = files_.fileExists(fileName_) ? files_.open(fileName_, OpenMode::ReadWrite, Share::DenyWrite)
                                          : files_.open(fileName_, OpenMode::Create, Share::Exclusive);
    } catch (...) {
      if (attempt < kOpenAttempts) system_.sleep(kOpenPauseMs);
      continue;
    }
    try {
      file->seekToEnd();
      file->write(line.data(), line.size());
    } catch (...) {
      // The trace never makes an installation step fail.
    }
    return;
  }
  enabled_ = false;
}

}  // namespace hx::setup
