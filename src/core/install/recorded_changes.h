// The recording wrappers over the run's uninstall log, through which every
// install step makes the changes the uninstaller must undo.
#pragma once

#include "install/install_context.h"
#include "uninstlog/recording_file_system.h"
#include "uninstlog/recording_registry.h"
#include "uninstlog/recording_shell.h"

namespace hx::install {

// The machine's files as the run changes them; the operations that record
// raise when the run has no log yet.
inline uninstlog::RecordingFileSystem RecordedFiles(InstallContext& context) {
  return uninstlog::RecordingFileSystem(context.platform.files, context.state.UninstallLog.get(), nullptr,
                                        RunBackupOf(context));
}

}  // namespace hx::install
