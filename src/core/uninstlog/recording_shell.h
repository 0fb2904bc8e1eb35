// Programs setup runs that change the machine, each run recorded in the
// uninstall log: the environment's help registration tool.
#pragma once

#include <functional>
#include <string>

#include "platform/platform.h"
#include "uninstlog/uMakeUninstallLog.h"

namespace hx::uninstlog {

// Receives the trace lines of the runs (setup's WriteTrace).
using TraceLine = std::function<void(const std::string& text)>;

class RecordingShell {
 public:
  RecordingShell(platform::Platform& platform, THXMakeUninstallLog& log, TraceLine writeTrace = {})
      : platform_(platform), log_(log), writeTrace_(std::move(writeTrace)) {}

  // Runs the help tool hidden on one command file and records it; nothing
  // when either file is missing. Never raises: help that cannot be
  // registered is only missing afterwards.
  void RegisterHelpFiles(const std::string& toolPath, const std::string& commandFile);

 private:
  platform::Platform& platform_;
  THXMakeUninstallLog& log_;
  TraceLine writeTrace_;
};

}  // namespace hx::uninstlog
