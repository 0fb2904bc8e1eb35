// A command line the program refuses before it changes anything.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace hx {

// Not an Error: nothing was attempted, so no step's rules for what follows a
// failure apply. The program shows or logs text() and ends with its own exit
// code for a bad command line.
class BadCommandLine : public std::runtime_error {
 public:
  BadCommandLine(const std::string& message, std::string usage)
      : std::runtime_error(message), usage_(std::move(usage)) {}
  const std::string& usage() const { return usage_; }
  // What the person who typed the line is told: the fault, then the usage.
  std::string text() const { return std::string(what()) + "\r\n\r\n" + usage_; }

  // The file the line names for the program's messages, when it can be read
  // from a line refused for another reason: text() goes there then.
  const std::optional<std::string>& logFile() const { return logFile_; }
  void setLogFile(std::optional<std::string> file) { logFile_ = std::move(file); }

  // The line asked for no window among its faults (/SILENT or /VERYSILENT):
  // whoever started it reads a log, and a box would wait for nobody.
  bool silent() const { return silent_; }
  void setSilent(bool silent) { silent_ = silent; }

 private:
  std::string usage_;
  std::optional<std::string> logFile_;
  bool silent_ = false;
};

}  // namespace hx
