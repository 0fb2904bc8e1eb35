// Unpacking one pack below a destination folder, with progress, message
// pumping, cancelling between files and, when asked, recording what it made.
#pragma once

#include <functional>
#include <string>

#include "build_settings.h"
#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/system.h"
#include "pack/change_recorder.h"
#include "util/cancelled.h"

namespace hx::pack {

using ProgressCallback = std::function<void(int percent)>;

struct UnpackServices {
  platform::FileSystem& files;
  platform::System& system;
  // Creates and records folders and files; needed when LogChanges is set.
  ChangeRecorder* log = nullptr;
  std::string headerPassphrase = build::kPackPassphrase;
  // Asked after each message pump; true stops the unpacking there, raising
  // hx::Cancelled (what was written stays).
  std::function<bool()> cancelRequested{};
  // Threads decoding ahead of the files being written; 0: one per core
  // where the pack's files are large enough on average for it to pay, else
  // the calling thread alone. With 1 everything happens on the calling thread.
  unsigned threads = 0;
};

void UnpackArchive(const UnpackServices& services, const std::string& ArchiveName, const std::string& DestFolder,
                   const ProgressCallback& ProgressCallback, int StepIndex, int StepCount, bool LogChanges);

// The percentage reported after a block: nearest integer, ties to even.
int progressPercent(std::int64_t doneBytes, std::int64_t totalBytes, int stepIndex, int stepCount);

}  // namespace hx::pack
