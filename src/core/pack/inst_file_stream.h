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
  // What the caller knows of the name it creates: nothing; that nothing is
  // there; or that a file is there which the recorder was told of already.
  enum class Target { MayBeThere, NothingThere, ToldThere };
  // `log` is only used when `logIt` is set. The caller who knows spares a
  // look for the file: on a disk whose names are matched without case, a
  // name that is not there costs a look through its whole folder.
  TInstFileStream(platform::FileSystem& files, const std::string& fileName, platform::OpenMode mode,
                  bool logIt, ChangeRecorder* log, Target target = Target::MayBeThere);

  platform::File& file() { return *file_; }
  // Closes now rather than at destruction.
  void close() { file_.reset(); }

 private:
  std::unique_ptr<platform::File> file_;
};

}  // namespace hx::pack
