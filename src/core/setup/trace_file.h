// Setup's trace: plain lines appended to a file beside the program, so that a
// failed installation can be followed afterwards.
#pragma once

#include <string>

#include "platform/file_system.h"
#include "platform/system.h"

namespace hx::setup {

class TraceFile {
 public:
  // The trace of the program file C:\Setup\setup.exe is C:\Setup\log_setup.exe.txt.
  static std::string TraceFileName(const std::string& programFile);

  TraceFile(platform::FileSystem& files, platform::System& system, std::string traceFileName);

  // Every run starts a fresh trace; a file that cannot be deleted is kept.
  void DeleteTraceFile();
  // Appends text and CR LF. Never fails: a line that cannot be written after
  // about a second of retries is dropped, and tracing stops for the run.
  void WriteTrace(const std::string& text);

  bool Enabled() const { return enabled_; }
  const std::string& FileName() const { return fileName_; }

 private:
  platform::FileSystem& files_;
  platform::System& system_;
  std::string fileName_;
  bool enabled_ = true;
};

}  // namespace hx::setup
