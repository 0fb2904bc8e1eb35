// The file stream of the unpacker: creating a file clears a read-only
// attribute first, and created files can be recorded in the uninstall log.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"
#include "pack/change_recorder.h"

namespace hx::pack {

class TInstFileStream {
 public:
  // `log` is only used when `logIt` is set.
  TInstFileStream(platform::FileSystem& files, const std::string& fileName, platform::OpenMode mode,
                  bool logIt, ChangeRecorder* log);

  platform::File& file() { return *file_; }
  // Closes now rather than at destruction.
  void close() { file_.reset(); }

 private:
  std::unique_ptr<platform::File> file_;
};

}  // namespace hx::pack
