#include "pack/inst_file_stream.h"

#include "platform/error.h"

namespace hx::pack {

TInstFileStream::TInstFileStream(platform::FileSystem& files, const std::string& fileName,
                                 platform::OpenMode mode, bool logIt, ChangeRecorder* log, Target target) {
  using platform::OpenMode;
  const bool replacing = mode == OpenMode::Create && (target == Target::ToldThere ||
                                                      (target == Target::MayBeThere && files.fileExists(fileName)));
  if (replacing && target == Target::MayBeThere && logIt && log) log->Replacing(fileName);
  if (replacing && files.isReadOnly(fileName)) files.setReadOnly(fileName, false);
  const auto share = mode == OpenMode::Read ? platform::Share::DenyWrite : platform::Share::Exclusive;
  file_ = files.open(fileName, mode, share);
  if (logIt) {
    if (!log) throw hx::Error("TInstFileStream: no uninstall log to record \"" + fileName + "\"");
    try {
      log->AddFile(fileName);
    } catch (...) {
      // A file the log cannot name would outlive the uninstaller.
      file_.reset();
      try {
        files.deleteFile(fileName);
      } catch (...) {
      }
      throw;
    }
  }
}

}  // namespace hx::pack
